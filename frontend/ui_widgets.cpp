/*
 * Drives the small shared widgets from the engine's component callbacks. The typewriter and the
 * panel fade work alike: a start call stamps the real-time clock and raises a flag, Update turns
 * the elapsed time into a fraction clamped to 0..1, and the flag drops when it reaches 1. A key
 * event enters at OnKey, which asks SelectNextControl for the next control and then moves the
 * selection itself. The two touch-area components measure their sprite once, in Start. Components
 * they depend on may be absent, and the step that needs one is then skipped.
 */
#include "frontend/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/base/localization.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/widget.h"

namespace {
// One flag and not a count: two starts followed by a single stop leave it false.
bool indicatorShown = false;
}

std::string TypewriterPrefix(const std::string& text, std::size_t n) {
    n = std::min(n, text.size());
    std::string prefix = text.substr(0, n);
    // More "[" than "]" means the cut fell inside a tag. For "[b]Hi" and n = 2 the prefix is "[b";
    // the search from byte 2 finds the bracket there and "[b]" is returned whole.
    const auto opens = std::count(prefix.begin(), prefix.end(), '[');
    const auto closes = std::count(prefix.begin(), prefix.end(), ']');
    if (opens <= closes) {
        // never cut a UTF-8 sequence in half
        while (!prefix.empty() && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
            // The byte tested is the first one left out. While it is a continuation byte
            // (10xxxxxx), its character has begun inside the prefix, so the prefix backs up to the
            // lead byte.
            prefix.pop_back();
            --n;
        }
        return prefix;
    }
    const std::size_t close = text.find(']', n);
    if (close == std::string::npos) return "";
    return text.substr(0, close + 1);
}

// --- UILabelWriter -------------------------------------------------------------------------------

void UILabelWriter::Awake() {
    if (!label) label = gameObject().GetComponent<engine::UILabel>();
}

void UILabelWriter::OnEnable() {
    // Runs at each enabling, so switching the object off and on types the line again, replacing a
    // text set by hand when a key is given.
    if (!LocalizationKey.empty()) setText(engine::Localization::Get(LocalizationKey), true);
}

void UILabelWriter::setText(const std::string& text, bool animate) {
    text_ = text;
    if (engine::UILabel* l = label.get(); wrapPrevent && l) text_ = l->Wrap(text_);
    // The length is taken after wrapping and in bytes: 80 bytes at 40 a second give 2 s, and
    // accented letters count for more than one. A rate of 0 or less is treated as 1.
    timeToAnimate = static_cast<float>(text_.size()) / static_cast<float>(std::max(1, charPerSecond));
    if (!animate || text_.empty()) {
        animation_ = false;  // a text still typing stops: this one shows at once
        if (engine::UILabel* l = label.get()) l->setText(text_);
        return;
    }
    animation_ = true;
    timeStart_ = engine::Time::realtimeAsDouble();
    if (engine::UILabel* l = label.get()) l->setText("");
}

void UILabelWriter::Update() {
    if (!animation_) return;
    engine::UILabel* l = label.get();
    const double elapsed = engine::Time::realtimeAsDouble() - timeStart_;
    // With 80 bytes over 2 s, 0.5 s gives p = 0.25 and a prefix of 20 bytes. A duration of 0
    // finishes at once instead of dividing by it.
    const float p = timeToAnimate > 0 ? std::clamp(static_cast<float>(elapsed / timeToAnimate), 0.0f, 1.0f) : 1.0f;
    if (p >= 1.0f) {
        animation_ = false;
        if (l) l->setText(text_);
        return;
    }
    if (l) l->setText(TypewriterPrefix(text_, static_cast<std::size_t>(p * static_cast<float>(text_.size()))));
}

// --- UIButtonKeysE -------------------------------------------------------------------------------

namespace {

engine::GameObject* Neighbour(const engine::UIKeyNavigation& n, engine::UIKey key) {
    switch (key) {
        case engine::UIKey::Up: return n.onUp.get();
        case engine::UIKey::Down: return n.onDown.get();
        case engine::UIKey::Left: return n.onLeft.get();
        case engine::UIKey::Right: return n.onRight.get();
        default: return nullptr;
    }
}

}  // namespace

engine::GameObject* UIButtonKeysE::SelectNextControl(UIButtonKeysE& from, const engine::UIKeyEvent& ev) {
    using engine::UIKey;
    if (ev.key == UIKey::Tab) {
        const UIKey order[2][4] = {{UIKey::Right, UIKey::Down, UIKey::Up, UIKey::Left},
                                   {UIKey::Left, UIKey::Up, UIKey::Down, UIKey::Right}};
        for (UIKey k : order[ev.shift ? 1 : 0])
            if (engine::GameObject* t = Neighbour(from, k)) return t;
        return nullptr;
    }
    // Other keys stop here, so MessageOnKey hears only of directions that have no neighbour.
    if (ev.key != UIKey::Up && ev.key != UIKey::Down && ev.key != UIKey::Left && ev.key != UIKey::Right) return nullptr;
    engine::GameObject* target = Neighbour(from, ev.key);
    if (!target) {
        if (engine::GameObject* m = from.MessageOnKey.get()) m->SendMessage(from.MessageName, static_cast<int>(ev.key));
        return nullptr;
    }
    // Blocked neighbours are skipped along the same direction; a ring of them all blocked ends.
    for (int hops = 0; target && hops < 64; ++hops) {
        if (IsUsable(target)) return target;
        // A blocked neighbour without this component has no references to follow, so the search
        // ends there.
        auto* next = target->GetComponent<UIButtonKeysE>();
        if (!next) return nullptr;
        target = Neighbour(*next, ev.key);
    }
    return nullptr;
}

void UIButtonKeysE::OnKey(const engine::UIKeyEvent& ev) {
    if (!isActiveAndEnabled()) return;
    if (ev.key == engine::UIKey::Return || ev.key == engine::UIKey::Space) {
        gameObject().SendMessage("OnClick");
        return;
    }
    // A ring can lead back to this button when the others are blocked; the selection then stays as
    // it is.
    if (engine::GameObject* t = SelectNextControl(*this, ev); t && t != &gameObject()) engine::UIRoot::setSelectedObject(t);
}

// --- TweenFont -----------------------------------------------------------------------------------

void TweenFont::setAlpha(float v) {
    value_ = v;
    if (auto* l = gameObject().GetComponent<engine::UILabel>()) {
        // FontStart shows only up to 0.01, so the switch comes right at the start of a forward
        // tween and not halfway.
        engine::UIFont* f = v > 0.01f ? FontEnd : FontStart;
        if (f) l->setFont(f);
    }
}

// --- PanelSimpleFade -----------------------------------------------------------------------------

void PanelSimpleFade::Awake() {
    panel_ = gameObject().GetComponent<engine::UIPanel>();
    if (engine::UIPanel* p = panel_.get()) p->alpha = inverse ? 0.0f : 1.0f;
    OnMessage("StartFade", [this] { StartFade(); });
    // Comes last, so the alpha and the message handler are in place first. Once the object is
    // activated again, OnEnable starts the fade if autoStart is set.
    if (inverse) gameObject().SetActive(false);
}

void PanelSimpleFade::OnEnable() {
    if (autoStart) StartFade();
}

void PanelSimpleFade::StartFade() {
    if (engine::UIPanel* p = panel_.get()) p->alpha = inverse ? 0.0f : 1.0f;
    started_ = true;
    startTime_ = engine::Time::realtimeAsDouble();
}

void PanelSimpleFade::Update() {
    if (!started_) return;
    const float x = std::clamp(static_cast<float>((engine::Time::realtimeAsDouble() - startTime_) / std::max(1e-6f, timeToFade)),
                               0.0f, 1.0f);
    if (engine::UIPanel* p = panel_.get()) p->alpha = inverse ? x : 1.0f - x;
    if (x < 1.0f) return;
    // Cleared before the message goes out, so a receiver may call StartFade from its handler and
    // the new fade keeps running.
    started_ = false;
    if (engine::GameObject* t = AtEndTargetObject.get(); t && !AtEndTargetMessage.empty()) t->SendMessage(AtEndTargetMessage);
}

// --- ButtonResize --------------------------------------------------------------------------------

void ButtonResize::Start() {
    auto* c = gameObject().GetComponent<engine::UICollider>();
    auto* s = gameObject().GetComponent<engine::UISprite>();
    if (!c || !s) return;
    Larghezza = s->width();
    if (Larghezza <= 0) return;
    c->size.x = Larghezza;
    // The sprite's left edge is the origin: a width of 200 puts the centre at 100 and covers 0 to
    // 200.
    c->center.x = Larghezza / 2;
}

void ButtonResizeFullScreen::Start() {
    auto* c = gameObject().GetComponent<engine::UICollider>();
    auto* s = gameObject().GetComponent<engine::UISprite>();
    if (!c || !s) return;
    // The sprite is centred on the origin, so twice its right edge is the full width: 480 gives
    // 960.
    Larghezza = 2 * s->localRect().xMax();
    if (Larghezza <= 0) return;
    c->size.x = Larghezza;
    c->center.x = 0;
}

// --- DHelper, MenuUtils --------------------------------------------------------------------------

std::string DHelper::GetStarsSpriteName(float stars) {
    // Must stay in descending order, since the first step reached wins: 4.6 misses 4.75 and gets
    // "stars_45". Anything below 1 falls through to "stars_00".
    static const std::pair<float, const char*> steps[] = {{4.75f, "stars_50"}, {4.5f, "stars_45"}, {4.0f, "stars_40"},
                                                          {3.5f, "stars_35"},  {3.0f, "stars_30"}, {2.5f, "stars_25"},
                                                          {2.0f, "stars_20"},  {1.5f, "stars_15"}, {1.0f, "stars_10"}};
    for (const auto& [from, name] : steps)
        if (stars >= from) return name;
    return "stars_00";
}

void MenuUtils::StartActivityIndicator() { indicatorShown = true; }
void MenuUtils::StopActivityIndicator() { indicatorShown = false; }
bool MenuUtils::ActivityIndicatorShown() { return indicatorShown; }
