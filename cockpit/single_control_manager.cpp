/*
 * Places a control on the screen and runs its fading and highlight from frame to frame. Set-up
 * works out scale and position from the screen, the anchor control and the safe area, then chooses
 * the first show state and the touch switch. After that UpdateControl moves showState between
 * Solid, Dynamics, Sustain and Evidence and steers currentAlpha towards currentAlphaTarget,
 * passing the result to the virtual setAlpha. Presses only change the state and the target, so
 * their effect on screen comes with later updates. Position follows relativeTo recursively, so
 * those links must not form a loop.
 */
#include "cockpit/single_control_manager.h"

#include <algorithm>
#include <cmath>

#include "cockpit/cockpit_host.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/render/screen.h"
#include "engine/scene/time.h"
#include "engine/ui/ui.h"

using engine::GameObject;
using engine::UIWidget;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Depth-first search that does not test obj itself. With duplicate names the first in this order
// wins, so a match deep under an early child beats a direct child that comes later.
GameObject* FindByName(GameObject& obj, const std::string& name) {
    for (engine::Transform* child : obj.transform().children()) {
        GameObject& c = child->gameObject();
        if (c.name() == name) return &c;
        if (GameObject* found = FindByName(c, name)) return found;
    }
    return nullptr;
}
}  // namespace

void ShowWidgets(GameObject* obj, bool shown) {
    if (!obj) return;
    for (UIWidget* w : obj->GetComponentsInChildren<UIWidget>(true)) w->setEnabled(shown);
}

void TintWidgets(GameObject* obj, const engine::Color& c) {
    if (!obj) return;
    for (UIWidget* w : obj->GetComponentsInChildren<UIWidget>(true)) w->setColor(c);
}

void FadeWidgets(GameObject* obj, float a) {
    if (!obj) return;
    for (UIWidget* w : obj->GetComponentsInChildren<UIWidget>(true)) w->setAlpha(a);
}

// The 5 % inset applies only when the reported safe width covers the whole screen. 2000 x 1000
// with safe width 2000 gives 1900 x 1000; with safe width 1800 it gives 1800 x 1000. A 1920 x 1080
// screen is just under the threshold and keeps its width.
Vector2 SafeAreaConf::GetSafeSize(float w, float h, float safeWidth) {
    const float sw = std::min(safeWidth, w);
    if (h > 0 && w / h > ASPECT_THRESHOLD && sw == w) return {CUSTOM_SAFE_SCALE * w, h};
    return {sw, h};
}

Vector3 SafeAreaConf::GetSafeScale(float w, float h, float safeWidth, float safeHeight) {
    // Shrinks linearly with the height lost: h 1000 and safeHeight 800 give 2 - 1.25 = 0.75. A
    // safe height of zero counts as no loss.
    float s = safeHeight > 0 ? 2 - h / safeHeight : 1;
    if (h > 0 && w / h > ASPECT_THRESHOLD && safeWidth >= w && safeHeight >= h) s = CUSTOM_SAFE_SCALE;
    return {s, s, 1};
}

SingleControlManager::SingleControlManager() {
    OnMessage("OnPress", [this](const engine::MessageArg& a) {
        // A message whose payload does not read as a bool is ignored and the press state stays as
        // it was.
        if (const bool* down = engine::MessageAs<bool>(a)) OnPress(*down);
    });
}

GameObject* SingleControlManager::FindChild(const std::string& name) const { return FindByName(gameObject(), name); }

Vector2 SingleControlManager::ScreenPixels() const {
    if (const engine::UIRoot* root = engine::UIRoot::Find(gameObject()))
        return {float(root->screenWidth()), float(root->screenHeight())};
    return {float(engine::Screen::width()), float(engine::Screen::height())};
}

// --- layout -------------------------------------------------------------------------------------

UIWidget* SingleControlManager::getBoundWidget() {
    // The bound widget is the rectangle that sizes and anchors are measured on. Without a usable
    // Background, the first widget found among the children stands in, and callers must still
    // expect null.
    if (GameObject* bg = FindChild("Background"))
        if (UIWidget* w = bg->GetComponent<UIWidget>()) return w;
    return gameObject().GetComponentInChildren<UIWidget>(true);
}

Vector2 SingleControlManager::getTargetSize() {
    UIWidget* bound = getBoundWidget();
    // A control tied to another one takes that chain's ratio and ignores its own height fractions.
    if (SingleControlManager* p = ProportionalHeight.get()) {
        const float r = p->getScaleRatio();
        return bound ? Vector2{bound->width() * r, bound->height() * r} : Vector2{r, r};
    }
    const float h = (CockpitHost::Current().IsTablet() ? tabletHeight : phoneHeight) * WIDGET_CAMERA_HEIGHT;
    // The width follows the widget's proportions: 200 x 100 at a fraction of 0.3 becomes 460.8 x
    // 230.4 units.
    if (!bound || bound->height() <= 0) return {1, h};
    return {bound->width() * h / bound->height(), h};
}

float SingleControlManager::getScaleRatio() {
    SingleControlManager* last = this;
    // Follows the links to the last control, whose height settles the ratio for the whole chain.
    // The guard ends the walk after 32 steps, so a ring of links cannot hang the game.
    for (int guard = 0; last->ProportionalHeight.get() && guard < 32; ++guard) last = last->ProportionalHeight.get();
    UIWidget* bound = last->getBoundWidget();
    if (!bound || bound->height() <= 0) return 1;
    // The last control sizes itself by height.
    const float h = (CockpitHost::Current().IsTablet() ? last->tabletHeight : last->phoneHeight) * WIDGET_CAMERA_HEIGHT;
    // A bound widget 128 high with a fraction of 0.5 gives 384 / 128 = 3.
    return h / bound->height();
}

Vector2 SingleControlManager::getSizeForLocalcoordinate() { return getTargetSize() * getScaleRatio(); }

Vector3 SingleControlManager::getTargetPos() {
    const Vector2 px = ScreenPixels();
    const Vector2 safe = SafeAreaConf::GetSafeSize(px.x, px.y, px.x);
    const float H = WIDGET_CAMERA_HEIGHT;
    // The height stays 768 and the width comes from the safe proportions: 1900 x 1000 gives 1459.2
    // units.
    const float W = safe.y > 0 ? H * safe.x / safe.y : H;
    Vector3 anchor{0, 0, 0};
    // This case must come first: the two Between values lie past the end of the nine-entry tables
    // below. Such a control is logged and anchored at the centre.
    if (side == Side::BetweenOrizontal || side == Side::BetweenVertical) {
        LOG_ERROR(gameObject().name() << ": Between need RelativeFrom");
    } else if (SingleControlManager* rel = relativeTo.get()) {
        const Vector2 half = rel->getTargetSize() * 0.5f;
        Vector3 c = rel->getTargetPos();
        // The other control's position is that of its pivot, so it is moved to the rectangle's
        // centre before a side is picked. A pivot on the left edge shifts it right by half the
        // width; a central pivot needs no shift.
        const engine::Pivot pv = rel->getBoundWidget() ? rel->getBoundWidget()->pivot() : engine::Pivot::Center;
        const Vector2 po = engine::PivotOffset(pv);
        if (po.x == 0) c.x += half.x;
        else if (po.x == 1) c.x -= half.x;
        if (po.y == 0) c.y += half.y;
        else if (po.y == 1) c.y -= half.y;
        // Both tables are indexed by Side and must keep its order. TopRight of a 200 x 100 control
        // centred at the origin gives (100, 50).
        static const float kx[] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};
        static const float ky[] = {-1, 0, 1, 1, 1, 0, -1, -1, 0};
        const int i = static_cast<int>(side);
        anchor = {c.x + kx[i] * half.x, c.y + ky[i] * half.y, c.z};
    } else {
        // Same order as above, but as fractions of the full screen: BottomRight on a 1459.2 wide
        // layout is (729.6, -384).
        static const float kx[] = {-0.5f, -0.5f, -0.5f, 0, 0.5f, 0.5f, 0.5f, 0, 0};
        static const float ky[] = {-0.5f, 0, 0.5f, 0.5f, 0.5f, 0, -0.5f, -0.5f, 0};
        const int i = static_cast<int>(side);
        anchor = {kx[i] * W, ky[i] * H, 0};
    }
    const Vector2 offset = CockpitHost::Current().IsTablet() ? tabletPosition : phonePosition;
    // The offset grows with the control: 10 units at a ratio of 3 move it by 30.
    const float r = getScaleRatio();
    return {anchor.x + r * offset.x, anchor.y + r * offset.y, anchor.z};
}

void SingleControlManager::SetupPositionAndScale() {
    // Recorded before the early return, so a control that manages its own layout does not look
    // outdated to UpdateControl in each frame.
    laidOutFor_ = ScreenPixels();
    if (!manageSizeAndPos) return;
    const float r = getScaleRatio();
    transform().setLocalScale({r, r, 1});
    Vector3 p = getTargetPos();
    // When the bound widget sits on a child object, the root is moved back by the child's scaled
    // offset so that the widget itself lands on the target. An offset of 10 at ratio 3 shifts the
    // root by -30. managePos switches only this correction; the position is set either way.
    if (managePos)
        if (UIWidget* bound = getBoundWidget(); bound && &bound->gameObject() != &gameObject()) {
            const Vector3 b = bound->transform().localPosition();
            p = Vector3(p.x - r * b.x, p.y - r * b.y, p.z);
        }
    transform().setLocalPosition(p);
}

// --- set-up and show states ---------------------------------------------------------------------

void SingleControlManager::SetupShowState() {
    if (ForceShow) {
        showState = ShowState::Solid;
        currentAlpha = currentAlphaTarget = 1;
    } else {
        showState = ShowState::Dynamics;
        // Value and target start equal, so there is no fade when the control first appears.
        currentAlpha = currentAlphaTarget = alphaOffAmount;
    }
    setAlpha(currentAlpha);
    // The flag is stored before the virtual call because the gear and brake control reads it while
    // resetting its colliders.
    controlsDisabled_ = startDisabled;
    setIsControlEnabled(!startDisabled);
}

void SingleControlManager::SetupControl() {
    SetupPositionAndScale();
    SetupShowState();
    // Keeps a later OnEnable from running set-up again and resetting alpha, show state and touch
    // input.
    Inizialized = true;
}

void SingleControlManager::EnsureSetup() {
    if (!Inizialized) SetupControl();
}

void SingleControlManager::SetControlsDisabled(bool value) {
    controlsDisabled_ = value;
    setIsControlEnabled(!value);
}

void SingleControlManager::setIsControlEnabled(bool on) {
    if (auto* c = gameObject().GetComponent<engine::UICollider>()) c->setEnabled(on);
}

void SingleControlManager::UpdateControl() {
    if (CockpitHost::Current().Paused()) return;
    // A desktop window can change size: the layout follows it.
    if (Inizialized && ScreenPixels() != laidOutFor_) SetupPositionAndScale();
    const float now = engine::Time::time();
    // ForceShow is picked up here, at once when switched on and by fading when switched off. A
    // running highlight is left alone; StopEvidence looks at ForceShow when it ends.
    if (ForceShow && showState == ShowState::Dynamics) {
        currentAlpha = currentAlphaTarget = 1;
        setAlpha(1);
        showState = ShowState::Solid;
    } else if (showState == ShowState::Solid && !ForceShow) {
        showState = ShowState::Dynamics;
        currentAlphaTarget = alphaOffAmount;
    } else if (showState == ShowState::Sustain && now > sustainEndTime) {
        showState = ShowState::Dynamics;
        currentAlphaTarget = alphaOffAmount;
    }
    if (showState == ShowState::Evidence) {
        // The level climbs from 0 to 1 along a quarter sine and then drops back: with a period of
        // 0.25 s, 0.3 s after the start is phase 0.2 and level 0.31. The period must not be zero.
        const float phase = std::fmod(now - timeOfLastEvidenceStart, timeForPulseOnEvidence) / timeForPulseOnEvidence;
        setEvidence(std::fabs(std::sin(phase * kPi / 2)), evidenceVerb);
        if (!evidenceNeverEnd && now - timeOfLastEvidenceStart > timeDurationOfEvidence) StopEvidence();
        // Fading is skipped during a highlight, so the pulse is not overwritten.
        return;
    }
    if (currentAlpha != currentAlphaTarget) {
        const float T = currentAlphaTarget > currentAlpha ? timeForAlphaIn : timeForAlphaOut;
        // Covers a share of the remaining gap in each frame: from 0.3 to 1 with T 0.1 and a 0.02 s
        // frame adds 0.14. The clamp stops a long frame from overshooting, and a zero T jumps. The
        // gap only shrinks, hence the snap below 0.01.
        currentAlpha += (currentAlphaTarget - currentAlpha) * Clamp01(T > 0 ? engine::Time::deltaTime() / T : 1);
        if (std::fabs(currentAlpha - currentAlphaTarget) < 0.01f) currentAlpha = currentAlphaTarget;
        setAlpha(currentAlpha);
    }
}

void SingleControlManager::OnPress(bool pressed) {
    // Recorded in every state, since StopEvidence and the returning sliders rely on it.
    isCurrentlyPressed = pressed;
    if (showState != ShowState::Dynamics && showState != ShowState::Sustain) return;
    if (pressed) {
        showState = ShowState::Dynamics;
        currentAlphaTarget = 1;
    } else {
        // The target stays at 1, so even a quick tap finishes fading in before the sustain time
        // runs out.
        showState = ShowState::Sustain;
        sustainEndTime = engine::Time::time() + sustainTime;
    }
}

// --- highlight ----------------------------------------------------------------------------------

void SingleControlManager::Evidence(const std::string& verb) {
    if (showState == ShowState::Evidence) {
        // Repeating the same verb keeps the pulse running instead of restarting its phase.
        if (verb == evidenceVerb) return;
        // The old part must be hidden before its reference is overwritten by the new verb.
        StopEvidence();
    }
    evidenceVerb = verb;
    showState = ShowState::Evidence;
    timeOfLastEvidenceStart = engine::Time::time();
    showEvidenceVerb(verb);
    setEvidence(0, verb);
}

void SingleControlManager::StopEvidence() {
    if (showState != ShowState::Evidence) return;
    hideEvidenceVerb(evidenceVerb);
    if (ForceShow) {
        currentAlpha = currentAlphaTarget = 1;
        setAlpha(1);
        showState = ShowState::Solid;
    } else {
        showState = ShowState::Dynamics;
        // Just below 1 on purpose: if the control is still pressed the target is 1, and an equal
        // value would make UpdateControl skip the setAlpha that brings the normal look back.
        currentAlpha = 0.99f;
        currentAlphaTarget = isCurrentlyPressed ? 1 : alphaOffAmount;
    }
}

void SingleControlManager::showEvidenceVerb(const std::string& verb) {
    GameObject* target = FindChild(verb);
    // Stored even when null, which turns the later pulse and hide calls into no-ops.
    evidenceSpriteTarget = target;
    isClickEvidence = verb.rfind("click", 0) == 0;
    if (!target) {
        LOG_ERROR(gameObject().name() << " ha un problema con l'evidenza '" << verb
                                      << "', non è stato trovato l'oggetto corrispondente al verbo");
        return;
    }
    // Hiding only disables the widgets, so the object stays active after its first highlight.
    target->SetActive(true);
    ShowWidgets(target, true);
}

void SingleControlManager::setEvidence(float e, const std::string&) {
    GameObject* target = evidenceSpriteTarget.get();
    if (!target) return;
    auto* sprite = target->GetComponent<engine::UISprite>();
    if (!sprite) return;
    if (!isClickEvidence) {
        sprite->setAlpha(e);
        return;
    }
    // The two thresholds overlap to mimic a tap: at 0.2 the finger is hidden, at 0.5 it is shown
    // lifted, at 0.8 it is shown pressed.
    sprite->setEnabled(e > 0.3f);
    setSpriteForClickSimulation(*sprite, e < 0.6f);
}

void SingleControlManager::hideEvidenceVerb(const std::string&) { ShowWidgets(evidenceSpriteTarget.get(), false); }

void SingleControlManager::setSpriteForClickSimulation(engine::UISprite& sprite, bool lifted) {
    sprite.spriteName = lifted ? fingerUpSpriteName : fingerdownSpriteName;
    const float size = lifted ? 192.0f : 128.0f;
    if (sprite.width() != size) sprite.setSize(size, size);
}

void SingleControlManager::PlaySound() {
    if (auto* s = gameObject().GetComponent<engine::AudioSource>(); s && s->clip) s->Play();
}
