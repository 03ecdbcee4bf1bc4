/*
 * Turns the messages a control receives (hover, select, press, drag, click, key) into stored
 * state, widget looks and callbacks. Constructors register the handlers, which end in SetState,
 * setValue, Click or OnKey. Where a delegate list runs, the state is already stored and the
 * class's static `current` points at the control for the length of the run. Positions are compared
 * in root space, with x to the right and y up, and converted to a widget's own space when its
 * rectangle matters.
 */
#include "engine/ui/controls.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

namespace engine {

namespace {

// Inverts the local-to-root matrix, so every scale on the way up must be non-zero for the result
// to be finite.
Vector2 ToLocal(const Transform& t, Vector2 rootPoint) {
    glm::vec4 v = glm::inverse(UIRoot::MatrixToRoot(t)) * glm::vec4(rootPoint.x, rootPoint.y, 0, 1);
    return {v.x, v.y};
}

// Uses the middle of the widget's rectangle, since the transform's origin need not lie there: a
// rectangle at 0,0 of 100 by 20 gives the local point 50,10. Without a widget the origin itself
// counts.
Vector2 CenterOf(const GameObject& obj) {
    glm::mat4 m = UIRoot::MatrixToRoot(obj.transform());
    Vector2 c{0, 0};
    if (const auto* w = obj.GetComponent<UIWidget>()) {
        Rect r = w->localRect();
        c = {r.x + r.width / 2, r.y + r.height / 2};
    }
    glm::vec4 v = m * glm::vec4(c.x, c.y, 0, 1);
    return {v.x, v.y};
}

}  // namespace

// --- UIButton -----------------------------------------------------------------------------------

UIButton::UIButton() {
    OnMessage("OnHover", [this](const MessageArg& a) {
        if (const bool* on = MessageAs<bool>(a)) {
            hovered_ = *on;
            // A held button keeps its pressed look; the flag is stored all the same, because the
            // release below reads it to choose between Hover and Normal.
            if (isEnabled() && !pressedDown_) SetState(hovered_ || focused_ ? State::Hover : State::Normal);
        }
    });
    // The key and controller focus shows as the hover look; a tap or click selects too, without it.
    OnMessage("OnSelect", [this](const MessageArg& a) {
        if (const bool* on = MessageAs<bool>(a)) {
            focused_ = *on && UIRoot::controlScheme() == UIControlScheme::Controller;
            if (isEnabled() && !pressedDown_) SetState(hovered_ || focused_ ? State::Hover : State::Normal);
        }
    });
    OnMessage("OnPress", [this](const MessageArg& a) {
        if (const bool* down = MessageAs<bool>(a)) {
            // Stored before the enabled check, so that a release arriving while the button is
            // disabled still clears the flag. A flag left set would block the hover and focus
            // looks later.
            pressedDown_ = *down;
            if (!isEnabled()) return;
            SetState(*down ? State::Pressed : hovered_ || focused_ ? State::Hover : State::Normal);
        }
    });
    OnMessage("OnClick", [this] { Click(); });
}

UIWidget* UIButton::TargetWidget() const {
    GameObject* obj = tweenTarget ? tweenTarget.get() : &gameObject();
    return obj->GetComponent<UIWidget>();
}

// Reads the widget's colour once and keeps it. The first call has to come before any tint is
// applied, or the tint would be taken for the normal colour.
Color UIButton::defaultColor() {
    if (!haveDefault_) {
        if (UIWidget* w = TargetWidget()) default_ = w->color();
        haveDefault_ = true;
    }
    return default_;
}

void UIButton::setDefaultColor(const Color& c) {
    default_ = c;
    haveDefault_ = true;
    // Applies the current state again: the new colour shows at once in Normal, while the other
    // states keep their own colours.
    SetState(state_);
}

void UIButton::Awake() {
    defaultColor();
    // SetState never writes an empty sprite name, so without this stored name a hover or pressed
    // sprite would have nothing to change back to.
    if (auto* s = dynamic_cast<UISprite*>(TargetWidget()); s && normalSprite.empty()) normalSprite = s->spriteName;
}

void UIButton::OnEnable() { SetState(isEnabled() ? State::Normal : State::Disabled); }

void UIButton::OnDisable() {
    // Forgets the pointer and focus flags, so a press cut short by disabling does not carry over
    // to the next enable.
    hovered_ = pressedDown_ = focused_ = false;
    SetState(State::Disabled);
}

bool UIButton::isEnabled() const {
    if (!enabled()) return false;
    const auto* c = gameObject().GetComponent<UICollider>();
    return !c || c->enabled();
}

void UIButton::setIsEnabled(bool on) {
    if (auto* c = gameObject().GetComponent<UICollider>()) c->setEnabled(on);
    if (on && !enabled()) setEnabled(true);
    // Chosen after both switches above, because isEnabled() reads the component as well as the
    // collider.
    SetState(isEnabled() ? (hovered_ || focused_ ? State::Hover : State::Normal) : State::Disabled);
}

void UIButton::SetState(State s) {
    state_ = s;
    UIWidget* w = TargetWidget();
    if (!w) return;
    // Fetched before setColor for the sake of the very first call, which captures the untouched
    // colour here.
    Color base = defaultColor();
    Color c = s == State::Hover ? hover : s == State::Pressed ? pressed : s == State::Disabled ? disabledColor : base;
    w->setColor(c);
    if (auto* sprite = dynamic_cast<UISprite*>(w)) {
        const std::string& name = s == State::Hover      ? hoverSprite
                                  : s == State::Pressed  ? pressedSprite
                                  : s == State::Disabled ? disabledSprite
                                                         : normalSprite;
        // A state without a sprite goes back to the normal one instead of keeping the last: with
        // only pressedSprite set, moving from Pressed to Hover restores normalSprite. If both
        // names are empty the sprite stays as it is.
        if (!name.empty()) sprite->spriteName = name;
        else if (!normalSprite.empty()) sprite->spriteName = normalSprite;
    }
}

void UIButton::Click() {
    if (!isEnabled()) return;
    // Saved and put back because a handler may click another button, which sets `current` for its
    // own run.
    UIButton* prev = current;
    current = this;
    onClick.Execute();
    current = prev;
}

// --- UIProgressBar / UISlider -------------------------------------------------------------------

UIWidget* UIProgressBar::Background() const {
    GameObject* obj = backgroundWidget ? backgroundWidget.get() : &gameObject();
    return obj->GetComponent<UIWidget>();
}

void UIProgressBar::setValue(float v) {
    // NaN would pass through the clamp and differ from every stored value, itself included, so
    // onChange would run on each call.
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (numberOfSteps > 1) {
        float n = static_cast<float>(numberOfSteps - 1);
        // With 5 steps n is 4, so 0.6 becomes round(2.4) / 4 = 0.5.
        v = std::round(v * n) / n;
    }
    // Compared after snapping, so dragging within one step stays silent. It also ends the
    // recursion when an onChange handler sets the same value again.
    if (v == value_) return;
    value_ = v;
    ForceUpdate();
    UIProgressBar* prev = current;
    current = this;
    onChange.Execute();
    current = prev;
}

void UIProgressBar::ForceUpdate() {
    const bool horizontal = fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    const bool inverted = fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
    UIWidget* bg = Background();
    if (GameObject* fgObj = foregroundWidget.get()) {
        if (auto* sprite = fgObj->GetComponent<UISprite>(); sprite && sprite->type == UISprite::Type::Filled) {
            sprite->fillAmount = value_;
            sprite->fillDirection = horizontal ? UISprite::FillDirection::Horizontal : UISprite::FillDirection::Vertical;
            sprite->invert = inverted;
        } else if (auto* w = fgObj->GetComponent<UIWidget>(); w && bg) {
            if (horizontal) w->setWidth(bg->width() * value_);
            else w->setHeight(bg->height() * value_);
        }
    }
    if (GameObject* th = thumb.get(); th && bg) {
        Rect r = bg->localRect();
        // The rectangle is measured from its left and bottom edges, so inverted directions count
        // from the far end: RightToLeft at 0.25 over x = -100, width 200 puts the thumb at -100 +
        // 200 * 0.75 = 50.
        float t = inverted ? 1.0f - value_ : value_;
        Vector2 local = horizontal ? Vector2{r.x + r.width * t, r.y + r.height / 2}
                                   : Vector2{r.x + r.width / 2, r.y + r.height * t};
        glm::vec4 root = UIRoot::MatrixToRoot(bg->transform()) * glm::vec4(local.x, local.y, 0, 1);
        Transform* parent = th->transform().parent();
        // The local position is relative to the thumb's parent, so the root point is converted
        // into that parent's space; directly under the root, or with no parent, it is used as it
        // is. The thumb's own z is kept.
        Vector2 p = parent && !parent->gameObject().GetComponent<UIRoot>() ? ToLocal(*parent, {root.x, root.y})
                                                                          : Vector2{root.x, root.y};
        th->transform().setLocalPosition({p.x, p.y, th->transform().localPosition().z});
    }
}

UISlider::UISlider() {
    OnMessage("OnPress", [this](const MessageArg& a) {
        const bool* down = MessageAs<bool>(a);
        if (down && *down && enabled()) setValue(ValueAt(UIRoot::eventPosition()));
    });
    OnMessage("OnDrag", [this] {
        if (enabled()) setValue(ValueAt(UIRoot::eventPosition()));
    });
}

// Reverses the thumb placement in ForceUpdate: over x = -100, width 200, a pointer at local x 50
// gives 0.75 for LeftToRight and 0.25 for RightToLeft. A rectangle without extent gives 0 rather
// than a division by zero, and a pointer beyond either end is clamped. With no background the
// current value comes back.
float UISlider::ValueAt(Vector2 uiPosition) const {
    UIWidget* bg = Background();
    if (!bg) return value_;
    Vector2 local = ToLocal(bg->transform(), uiPosition);
    Rect r = bg->localRect();
    float t = value_;
    switch (fillDirection) {
        case FillDirection::LeftToRight: t = r.width > 0 ? (local.x - r.x) / r.width : 0; break;
        case FillDirection::RightToLeft: t = r.width > 0 ? 1 - (local.x - r.x) / r.width : 0; break;
        case FillDirection::BottomToTop: t = r.height > 0 ? (local.y - r.y) / r.height : 0; break;
        case FillDirection::TopToBottom: t = r.height > 0 ? 1 - (local.y - r.y) / r.height : 0; break;
    }
    return std::clamp(t, 0.0f, 1.0f);
}

// --- UIToggle -----------------------------------------------------------------------------------

UIToggle::UIToggle() {
    OnMessage("OnClick", [this] {
        if (!enabled()) return;
        // Clicking the toggle that is on would leave its group with none on. This guards clicks
        // only; setValue(false) from code still switches it off.
        if (group != 0 && value_ && !optionCanBeNone) return;
        setValue(!value_);
    });
}

// Switching on turns off the others of the group under the same UIRoot, or under the topmost
// object if there is no root. Those calls pass false and so skip the group search, which keeps the
// recursion one level deep. Their onChange runs before this toggle's, when this value is already
// stored.
void UIToggle::setValue(bool v) {
    if (v == value_) return;
    value_ = v;
    if (v && group != 0) {
        UIRoot* root = UIRoot::Find(gameObject());
        GameObject* top = root ? &root->gameObject() : &gameObject().transform().root().gameObject();
        for (UIToggle* t : top->GetComponentsInChildren<UIToggle>(true))
            if (t != this && t->group == group) t->setValue(false);
    }
    Show();
    UIToggle* prev = current;
    current = this;
    onChange.Execute();
    current = prev;
}

void UIToggle::Show() {
    if (GameObject* s = activeSprite.get())
        for (UIWidget* w : s->GetComponents<UIWidget>()) w->setEnabled(value_);
}

// --- UIKeyNavigation ----------------------------------------------------------------------------

UIKeyNavigation::UIKeyNavigation() {
    OnMessage("OnKey", [this](const MessageArg& a) {
        if (const auto* ev = MessageAs<UIKeyEvent>(a)) OnKey(*ev);
    });
}

bool UIKeyNavigation::IsUsable(const GameObject* obj) {
    if (!obj || !obj->activeInHierarchy()) return false;
    const auto* b = obj->GetComponent<UIButton>();
    return !b || b->isEnabled();
}

// Scores each usable control by its distance along `dir` plus twice its distance sideways; the
// lowest wins and a tie keeps the first found. Going right, a control at 100,0 scores 100 and
// beats a closer one at 60,40, which scores 60 + 2 * 40 = 140. Returns null when nothing lies that
// way.
GameObject* UIKeyNavigation::Nearest(Vector2 dir) const {
    UIRoot* root = UIRoot::Find(gameObject());
    GameObject* top = root ? &root->gameObject() : &gameObject().transform().root().gameObject();
    Vector2 from = CenterOf(gameObject());
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (UIKeyNavigation* n : top->GetComponentsInChildren<UIKeyNavigation>()) {
        if (n == this || !n->enabled() || !IsUsable(&n->gameObject())) continue;
        Vector2 d = CenterOf(n->gameObject()) - from;
        float along = glm::dot(d, dir);
        // Drops controls behind, level with or on top of this one.
        if (along <= 0.5f) continue;
        // The 2D cross product gives the sideways distance directly because `dir` has length 1.
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        float score = along + 2.0f * across;  // prefer controls straight ahead
        if (score < bestScore) {
            bestScore = score;
            best = &n->gameObject();
        }
    }
    return best;
}

GameObject* UIKeyNavigation::GetTarget(UIKey key) const {
    const Ref<GameObject>* explicitRef = nullptr;
    Vector2 dir{0, 0};
    switch (key) {
        case UIKey::Up: explicitRef = &onUp; dir = {0, 1}; break;
        case UIKey::Down: explicitRef = &onDown; dir = {0, -1}; break;
        case UIKey::Left: explicitRef = &onLeft; dir = {-1, 0}; break;
        case UIKey::Right: explicitRef = &onRight; dir = {1, 0}; break;
        default: return nullptr;
    }
    // An explicit link is final: if its target is not usable the key selects nothing, and Nearest
    // is not tried.
    if (GameObject* t = explicitRef->get()) return IsUsable(t) ? t : nullptr;
    return Nearest(dir);
}

void UIKeyNavigation::OnKey(const UIKeyEvent& ev) {
    if (!isActiveAndEnabled()) return;
    GameObject* target = nullptr;
    switch (ev.key) {
        case UIKey::Up:
        case UIKey::Down:
        case UIKey::Left:
        case UIKey::Right: target = GetTarget(ev.key); break;
        case UIKey::Tab: {
            // Tab tries right, then down; with Shift it tries left, then up. The first direction
            // that has a target wins.
            const UIKey order[2][2] = {{UIKey::Right, UIKey::Down}, {UIKey::Left, UIKey::Up}};
            for (UIKey k : order[ev.shift ? 1 : 0])
                if ((target = GetTarget(k))) break;
            break;
        }
        case UIKey::Return:
        case UIKey::Space:
            // The same message a pointer click sends, so a button or toggle on this object reacts
            // through its own handler. Returning here leaves the selection alone.
            gameObject().SendMessage("OnClick");
            gameObject().SendMessage("OnSubmit");
            return;
        default: return;
    }
    if (target) UIRoot::setSelectedObject(target);
}

}  // namespace engine
