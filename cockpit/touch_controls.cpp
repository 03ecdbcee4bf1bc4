/*
 * Turns touches on sliders, levers and switches into values and messages, and gives each control
 * its own dimming and highlight. Every set-up finds its widgets by object name before it calls the
 * base set-up, because that one immediately calls the virtual setAlpha and setIsControlEnabled.
 * Returning sliders then move towards ReleasePosition in UpdateControl while they are not pressed.
 * Switches react to OnClick, some only after checking aircraft state and speed, and announce a
 * change with OnSwitch. Widgets are looked up once and tested before use, so a control without
 * some part just skips it.
 */
#include "cockpit/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "cockpit/cockpit_host.h"
#include "cockpit/input_manager.h"
#include "engine/base/log.h"
#include "engine/scene/time.h"

using engine::Color;
using engine::GameObject;
using engine::UIWidget;

namespace {

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

UIWidget* WidgetOf(GameObject* g) { return g ? g->GetComponent<UIWidget>() : nullptr; }

// Sets the whole colour, not just the alpha, so an ordinary fade also wipes out a red tint left by
// a highlight.
void SetWidgetAlpha(UIWidget* w, float a) {
    if (w) w->setColor(Color(1, 1, 1, a));
}

float AircraftSpeed() {
    FlightTelemetry t;
    // Without telemetry the speed counts as zero, which passes the speed limits of the gear and
    // vertical switches.
    return CockpitHost::Current().Telemetry(t) ? t.speed : 0.0f;
}

}  // namespace

// --- sliders ------------------------------------------------------------------------------------

void SingleControlManager_Slider::FindWidgets() {
    // A slider assigned beforehand is kept; the other widgets are looked up afresh.
    if (!slider) slider = gameObject().GetComponentInChildren<engine::UISlider>(true);
    backgroundWidget = getBoundWidget();
    foregroundWidget = WidgetOf(FindChild("Foreground"));
    GameObject* thumb = FindChild("Thumb");
    thumbWidget = WidgetOf(thumb);
    if (thumb) {
        // Only direct children of the thumb are considered, so arrows nested deeper are not found.
        for (engine::Transform* c : thumb->transform().children()) {
            if (c->gameObject().name() == "up") upEvidenceWidget = &c->gameObject();
            if (c->gameObject().name() == "down") downEvidenceWidget = &c->gameObject();
        }
    }
}

void SingleControlManager_Slider::SetupControl() {
    FindWidgets();
    if (GameObject* up = upEvidenceWidget.get()) {
        // The rest position is the base for the pulse offsets; adding them to the current position
        // instead would make the arrow drift away.
        upOriginalPosition = up->transform().localPosition();
        ShowWidgets(up, false);
    }
    if (GameObject* down = downEvidenceWidget.get()) {
        downOriginalPosition = down->transform().localPosition();
        ShowWidgets(down, false);
    }
    SingleControlManager::SetupControl();
}

void SingleControlManager_Slider::setIsControlEnabled(bool on) {
    SingleControlManager::setIsControlEnabled(on);
    // The auto-return slider watches this flag and jumps to its release position when it goes off.
    if (engine::UISlider* s = slider.get()) s->setEnabled(on);
}

void SingleControlManager_Slider::setAlpha(float a) {
    SetWidgetAlpha(backgroundWidget.get(), a);
    SetWidgetAlpha(foregroundWidget.get(), a);
    SetWidgetAlpha(thumbWidget.get(), a);
}

void SingleControlManager_Slider::showEvidenceVerb(const std::string& verb) {
    // Any verb reddens the thumb, while only "up" and "down" bring out an arrow.
    if (UIWidget* t = thumbWidget.get()) t->setColor(Color(1, 0, 0, 1));
    if (verb == "up") ShowWidgets(upEvidenceWidget.get(), true);
    if (verb == "down") ShowWidgets(downEvidenceWidget.get(), true);
}

void SingleControlManager_Slider::setEvidence(float e, const std::string&) {
    SetWidgetAlpha(backgroundWidget.get(), 1);
    SetWidgetAlpha(foregroundWidget.get(), 1);
    // Green and blue run from 0.5 to 1, so the thumb pulses between light red and white.
    if (UIWidget* t = thumbWidget.get()) t->setColor(Color(1, 0.5f * e + 0.5f, 0.5f * e + 0.5f, 1));
    // Both arrows are moved whatever the verb is; the one not asked for stays invisible because
    // its widgets are disabled.
    if (GameObject* up = upEvidenceWidget.get()) {
        for (UIWidget* w : up->GetComponents<UIWidget>()) w->setAlpha(e);
        up->transform().setLocalPosition(upOriginalPosition + engine::Vector3(0, e * evidenceArrowMoveAmount, 0));
    }
    if (GameObject* down = downEvidenceWidget.get()) {
        for (UIWidget* w : down->GetComponents<UIWidget>()) w->setAlpha(e);
        down->transform().setLocalPosition(downOriginalPosition - engine::Vector3(0, e * evidenceArrowMoveAmount, 0));
    }
}

// Puts colour and arrow positions back, since the pulse can stop at any level.
void SingleControlManager_Slider::hideEvidenceVerb(const std::string&) {
    if (UIWidget* t = thumbWidget.get()) t->setColor(Color::White());
    if (GameObject* up = upEvidenceWidget.get()) {
        ShowWidgets(up, false);
        up->transform().setLocalPosition(upOriginalPosition);
    }
    if (GameObject* down = downEvidenceWidget.get()) {
        ShowWidgets(down, false);
        down->transform().setLocalPosition(downOriginalPosition);
    }
}

void SingleControlManager_Slider::SpringTowards(float to, float rate, bool snap) {
    engine::UISlider* s = slider.get();
    if (!s || s->value() == to) return;
    // Moves by a share of the remaining distance: from 1 to 0 at rate 5 with a 0.02 s frame gives
    // 0.9. The clamp keeps a long frame from passing the goal.
    float v = s->value() + (to - s->value()) * Clamp01(engine::Time::deltaTime() * rate);
    // With snap the value lands exactly on the goal and the early return above ends the motion;
    // without it the slider only creeps closer.
    if (snap && std::fabs(v - to) < 0.01f) v = to;
    s->setValue(v);
}

void SingleControlManager_SliderAutoReturn::UpdateControl() {
    SingleControlManager_Slider::UpdateControl();
    // The base update returns early on a pause, but only from itself, so the test is needed again
    // here.
    if (CockpitHost::Current().Paused()) return;
    engine::UISlider* s = slider.get();
    if (!s) return;
    // A disabled slider goes home in one step and reports it with OnSliderChange, so listeners do
    // not keep acting on the old value.
    if (!s->enabled() && s->value() != ReleasePosition) {
        s->setValue(ReleasePosition);
        gameObject().SendMessage("OnSliderChange");
    }
    if (!isCurrentlyPressed) SpringTowards(ReleasePosition, ReturnVelocity, true);
}

float SingleControlManager_SliderZoneAutoReturn::Value() const {
    const engine::UISlider* s = slider.get();
    return s ? s->value() : 0.0f;
}

void SingleControlManager_SliderZoneAutoReturn::SetValue(float v) {
    if (engine::UISlider* s = slider.get()) s->setValue(v);
}

float SingleControlManager_SliderZoneAutoReturn::PrimaryZoneValue() const {
    // Maps the stretch from ReleasePosition to 1 onto 0 to 1. With a release position of 0.25, a
    // value of 0.625 reads 0.5 and anything below 0.25 reads 0. ReleasePosition must be less than
    // 1.
    return Clamp01((Value() - ReleasePosition) / (1 - ReleasePosition));
}

void SingleControlManager_SliderZoneAutoReturn::SetPrimaryZoneValue(float x) {
    // The inverse of PrimaryZoneValue: 0.5 becomes 0.625 for the same release position. A negative
    // x reaches into the lower zone, down to a slider value of 0.
    SetValue(Clamp01(ReleasePosition + (1 - ReleasePosition) * x));
}

float SingleControlManager_SliderZoneAutoReturn::SecondaryZoneValue() const {
    // Grows downwards from the release position: at 0.25 it is 0, at 0.125 it is 0.5 and at 0 it
    // is 1. Higher values also read 0. ReleasePosition must be above zero because it divides.
    return 1 - Clamp01(Value() / ReleasePosition);
}

void SingleControlManager_SliderZoneAutoReturn::CopyState(const SingleControlManager_SliderZoneAutoReturn& other) {
    SetValue(other.Value());
}

void SingleControlManager_SliderZoneAutoReturn::UpdateControl() {
    SingleControlManager_Slider::UpdateControl();
    if (CockpitHost::Current().Paused() || !slider) return;
    const float v = Value();
    // While held in the lower zone, this slider drives its partners. The small margin keeps a
    // slider resting at the release position from counting as pulled down.
    if (isCurrentlyPressed && v < ReleasePosition - 0.001f) {
        for (const auto& l : linkedSlider)
            if (SingleControlManager_SliderZoneAutoReturn* other = l.get()) {
                other->SetValue(v);
                // Stops the partner's own spring, which would otherwise pull against the value
                // copied here because the partner is not being pressed.
                other->linked = true;
            }
        // Remembers that partners are held, so they are let go once, on release or on return to
        // the upper zone, and then spring back by themselves.
        haveLinked = true;
    } else if (haveLinked) {
        for (const auto& l : linkedSlider)
            if (SingleControlManager_SliderZoneAutoReturn* other = l.get()) other->linked = false;
        haveLinked = false;
    }
    // Only the lower zone springs back; a value above the release position stays where the finger
    // left it.
    if (!isCurrentlyPressed && v < ReleasePosition && !linked) SpringTowards(ReleasePosition, ReturnVelocity, false);
}

// --- gear switch with the brake lever -----------------------------------------------------------

SingleControlManager_Slider_And_Switch::SingleControlManager_Slider_And_Switch() {
    OnMessage("OnClick", [this] { OnSwitchClick(); });
}

void SingleControlManager_Slider_And_Switch::RevealWidget() {
    backgroundWidget = WidgetOf(FindChild("Background"));
    GameObject* s = FindChild("Slider");
    sliderWidget = WidgetOf(s);
    slider = s ? s->GetComponent<engine::UISlider>() : nullptr;
    thumbWidget = WidgetOf(FindChild("Thumb"));
    checkmarkWidget = WidgetOf(FindChild("Checkmark"));
    gearEvidenceWidget = FindChild("gearEvidence");
    // Cleared first, so a repeated lookup that finds no arrow does not keep the previous one.
    brakeEvidenceWidget = nullptr;
    if (UIWidget* t = thumbWidget.get())
        for (engine::Transform* c : t->transform().children())
            if (c->gameObject().name() == "brakeEvidence") brakeEvidenceWidget = &c->gameObject();
    if (GameObject* b = brakeEvidenceWidget.get()) brakeEvidenceOriginalPosition = b->transform().localPosition();
}

// The shown picture takes the tap.
void SingleControlManager_Slider_And_Switch::SetChecked(bool value) {
    // Allows the state to be set before set-up has found the pictures.
    if (!backgroundWidget || !checkmarkWidget) RevealWidget();
    if (UIWidget* c = checkmarkWidget.get()) {
        c->setEnabled(value);
        // Both conditions count: the hidden picture must not catch taps, and a disabled control
        // must have neither collider on.
        if (auto* col = c->gameObject().GetComponent<engine::UICollider>()) col->setEnabled(value && !controlsDisabled_);
    }
    if (UIWidget* b = backgroundWidget.get()) {
        b->setEnabled(!value);
        if (auto* col = b->gameObject().GetComponent<engine::UICollider>()) col->setEnabled(!value && !controlsDisabled_);
    }
    checked_ = value;
}

void SingleControlManager_Slider_And_Switch::SetupControl() {
    RevealWidget();
    ShowWidgets(gearEvidenceWidget.get(), false);
    ShowWidgets(brakeEvidenceWidget.get(), false);
    // The colliders set here are provisional. The base set-up stores startDisabled and calls
    // setIsControlEnabled, which runs SetChecked again with the final flag.
    SetChecked(startChecked);
    SingleControlManager::SetupControl();
}

void SingleControlManager_Slider_And_Switch::setAlpha(float a) {
    SetWidgetAlpha(backgroundWidget.get(), a);
    SetWidgetAlpha(sliderWidget.get(), a);
    SetWidgetAlpha(thumbWidget.get(), a);
    SetWidgetAlpha(checkmarkWidget.get(), a);
}

void SingleControlManager_Slider_And_Switch::showEvidenceVerb(const std::string& verb) {
    // Fading stands still during a highlight, so a dimmed control has to be brought to full here.
    setAlpha(1);
    ShowWidgets(gearEvidenceWidget.get(), verb == "gear");
    ShowWidgets(brakeEvidenceWidget.get(), verb == "brakedown");
}

void SingleControlManager_Slider_And_Switch::setEvidence(float e, const std::string& verb) {
    // "brake" pulses the lever's thumb alone; "brakedown" adds the arrow moving down. Level 0 is
    // pure red and level 1 white.
    if (verb == "brake" || verb == "brakedown") {
        if (UIWidget* t = thumbWidget.get()) t->setColor(Color(1, e, e, 1));
    }
    if (verb == "brakedown")
        if (GameObject* b = brakeEvidenceWidget.get()) {
            FadeWidgets(b, e);
            b->transform().setLocalPosition(brakeEvidenceOriginalPosition - engine::Vector3(0, e * evidenceArrowMoveAmount, 0));
        }
    if (verb == "gear") TintWidgets(gearEvidenceWidget.get(), Color(1, 1, 1, e));
}

void SingleControlManager_Slider_And_Switch::hideEvidenceVerb(const std::string&) {
    ShowWidgets(gearEvidenceWidget.get(), false);
    if (GameObject* b = brakeEvidenceWidget.get()) {
        ShowWidgets(b, false);
        b->transform().setLocalPosition(brakeEvidenceOriginalPosition);
    }
    if (UIWidget* t = thumbWidget.get()) t->setColor(Color::White());
}

void SingleControlManager_Slider_And_Switch::OnSwitchClick() {
    // The new state is in place before OnSwitch goes out, so a receiver reading it sees the result
    // of the tap.
    SetChecked(!checked_);
    gameObject().SendMessage("OnSwitch");
}

// The lever keeps its own state; only the control and its pictures stop taking taps.
void SingleControlManager_Slider_And_Switch::setIsControlEnabled(bool on) {
    SingleControlManager::setIsControlEnabled(on);
    // Passes the unchanged state just to recompute both colliders from controlsDisabled_, which
    // must already hold the new value.
    SetChecked(checked_);
}

void SingleControlManager_Slider_And_Switch::UpdateControl() {
    SingleControlManager::UpdateControl();
    if (CockpitHost::Current().Paused() || !AutoReturn || isCurrentlyPressed) return;
    engine::UISlider* s = slider.get();
    if (!s || s->value() == ReleasePosition) return;
    // The same easing as SpringTowards with snap: ReturnVelocity 4 and a 0.05 s frame cover a
    // fifth of the way, and the last hundredth is closed in one step.
    float v = s->value() + (ReleasePosition - s->value()) * Clamp01(engine::Time::deltaTime() * ReturnVelocity);
    if (std::fabs(v - ReleasePosition) < 0.01f) v = ReleasePosition;
    s->setValue(v);
}

// --- switches -----------------------------------------------------------------------------------

SingleControlManager_SwitchBase::SingleControlManager_SwitchBase() {
    OnMessage("OnClick", [this] { OnSwitchClick(); });
    OnMessage("OnDragEnd", [this] { OnDragEnd(); });
}

void SingleControlManager_SwitchBase::RevealWidget() {
    backgroundWidget = WidgetOf(FindChild("Background"));
    checkmarkWidget = WidgetOf(FindChild("Checkmark"));
}

void SingleControlManager_SwitchBase::SetChecked(bool value) {
    if (!backgroundWidget || !checkmarkWidget) RevealWidget();
    // Checkmark is the picture for on and Background the one for off, so exactly one of them is
    // enabled when both exist.
    if (UIWidget* c = checkmarkWidget.get()) c->setEnabled(value);
    if (UIWidget* b = backgroundWidget.get()) b->setEnabled(!value);
    checked_ = value;
}

void SingleControlManager_SwitchBase::Toggle() {
    SetChecked(!checked_);
    gameObject().SendMessage("OnSwitch");
}

void SingleControlManager_SwitchBase::OnSwitchClick() { Toggle(); }

void SingleControlManager_SwitchBase::SetupControl() {
    RevealWidget();
    SetChecked(startChecked);
    SingleControlManager::SetupControl();
}

void SingleControlManager_SwitchBase::setAlpha(float a) {
    SetWidgetAlpha(backgroundWidget.get(), a);
    SetWidgetAlpha(checkmarkWidget.get(), a);
}

void SingleControlManager_SwitchBase::setEvidence(float e, const std::string&) {
    // Both pictures are tinted, so the pulse shows in either switch position.
    for (UIWidget* w : {backgroundWidget.get(), checkmarkWidget.get()})
        if (w) w->setColor(Color(1, e, e, 1));
}

void SingleControlManager_SwitchGear::RevealWidget() {
    SingleControlManager_SwitchBase::RevealWidget();
    gearEvidenceWidget = FindChild("gearEvidence");
    speedEvidenceWidget = FindChild("speedEvidence");
}

void SingleControlManager_SwitchGear::OnSwitchClick() {
    if (ControlsDisabled()) return;
    const CockpitHost& host = CockpitHost::Current();
    InputManager* im = InputManager::ActiveInputManager.get();
    // Without an input manager the switch assumes flight with the gear up and at rest, which lets
    // a tap through these checks.
    const eAereoState state = im ? im->StatoAereo : INVOLO;
    const eGearState gear = im ? im->StatoLandingGear : UP;
    // A gear between its end positions refuses a new command until it has arrived.
    const bool still = gear == UP || gear == DOWN;
    // Outside a running level the full rules below apply, whatever the control mode is.
    if (host.LevelActive() && !host.ControlModeFull()) {
        if (state == INVOLO && still) Toggle();
        return;  // the simple mode refuses without a warning
    }
    if (state == INVOLO) {
        const float s = AircraftSpeed();
        // The speed limit holds only for switching on. A checked switch may be turned off at any
        // speed, and the tutorial lets an unchecked one through when too fast.
        if (s < kMaxLoweringSpeed || Checked()) {
            if (still) {
                Toggle();
                return;
            }
        } else if (host.InTutorial() && still) {
            Toggle();
            return;
        }
    }
    // Reached in the full mode when the aircraft is not in flight, the gear is moving, or the
    // speed is too high.
    Refuse();
}

void SingleControlManager_SwitchGear::Refuse() {
    if (GameObject* w = speedEvidenceWidget.get()) {
        ShowWidgets(w, true);
        // UpdateControl counts these seconds down. A further refusal starts them again, and the
        // sound plays even without a warning widget.
        timeleft = 2;
    }
    PlaySound();
}

void SingleControlManager_SwitchGear::UpdateControl() {
    SingleControlManager_SwitchBase::UpdateControl();
    GameObject* w = speedEvidenceWidget.get();
    if (!w || CockpitHost::Current().Paused()) return;
    auto* widget = w->GetComponent<UIWidget>();
    // The widget's enabled flag doubles as the running mark of the timer, and a pause freezes the
    // remaining time.
    if (widget && widget->enabled()) {
        if (timeleft < 0) ShowWidgets(w, false);
        timeleft -= engine::Time::deltaTime();
    }
}

void SingleControlManager_SwitchGear::showEvidenceVerb(const std::string& verb) {
    ShowWidgets(gearEvidenceWidget.get(), verb == "gear");
}

void SingleControlManager_SwitchGear::setEvidence(float e, const std::string& verb) {
    if (verb == "gear") {
        if (GameObject* g = gearEvidenceWidget.get()) TintWidgets(g, Color(1, e, e, 1));
        // For "gear" the separate marker pulses while the switch itself is held at full white;
        // other verbs tint the switch.
        setAlpha(1);
    } else {
        SingleControlManager_SwitchBase::setEvidence(e, verb);
    }
}

void SingleControlManager_SwitchGear::hideEvidenceVerb(const std::string&) { ShowWidgets(gearEvidenceWidget.get(), false); }

void SingleControlManager_SwitchVertical::SetupControl() {
    RevealWidget();
    // The first state comes from the host's vertical mode rather than startChecked, which is why
    // the common switch set-up is bypassed.
    SetChecked(CockpitHost::Current().VerticalMode());
    SingleControlManager::SetupControl();
}

void SingleControlManager_SwitchVertical::OnSwitchClick() {
    InputManager* im = InputManager::ActiveInputManager.get();
    const eAereoState st = im ? im->StatoAereo : INVOLO;
    const bool allowedState = st == INVOLO || st == ATERRA || st == INPONTE || st == ATTERRATOBASE ||
                              st == ATTERRATOHANGAR || st == APPONTATO;
    const float s = AircraftSpeed();
    // Above the speed limit only a checked switch gets through, so vertical mode can be left but
    // not entered.
    if (allowedState && (s < kMaxSpeed || Checked())) {
        // At high speed the result is forced to off; below the limit it is a plain toggle.
        SetChecked(s < kMaxSpeed && !Checked());
        gameObject().SendMessage("OnSwitch");
        return;
    }
    PlaySound();
}

void SingleControlManager_SwitchWings::OnSwitchClick() {
    InputManager* im = InputManager::ActiveInputManager.get();
    const eGearState w = im ? im->StatoWings : UP;
    // Taps are ignored without a sound while the wings are between their end positions.
    if (w == UP || w == DOWN) Toggle();
}

// --- buttons, pictures, radar -------------------------------------------------------------------

void SingleControlManager_Button::SetupControl() {
    if (GameObject* bg = FindChild("Background")) backgroundWidget = bg->GetComponent<engine::UIButton>();
    SingleControlManager::SetupControl();
}

void SingleControlManager_Button::setIsControlEnabled(bool on) {
    SingleControlManager::setIsControlEnabled(on);
    if (engine::UIButton* b = backgroundWidget.get()) b->setIsEnabled(on);
}

void SingleControlManager_Sprite::SetupControl() {
    if (GameObject* bg = FindChild("Background")) backgroundWidget = bg->GetComponent<engine::UISprite>();
    SingleControlManager::SetupControl();
}

void SingleControlManager_Sprite::setAlpha(float a) {
    engine::UISprite* s = backgroundWidget.get();
    // A sprite assigned from an object with another name is left undimmed.
    if (s && s->gameObject().name() == "Background") s->setColor(Color(1, 1, 1, a));
}

void SingleControlManager_Radar::SetupControl() {
    background = WidgetOf(FindChild("Background"));
    if (GameObject* pivot = FindChild("targetPivot"))
        for (engine::Transform* c : pivot->transform().children())
            if (c->gameObject().name() == "PointTo") pointTo = WidgetOf(&c->gameObject());
    targetOrientation = WidgetOf(FindChild("TargetOrientation"));
    targetName = WidgetOf(FindChild("TargetName"));
    targetDistance = WidgetOf(FindChild("TargetDistance"));
    SingleControlManager::SetupControl();
}

void SingleControlManager_Radar::showEvidenceVerb(const std::string& verb) {
    UIWidget* part = nullptr;
    if (verb == "Radar") part = background.get();
    else if (verb == "PointTo") part = pointTo.get();
    else if (verb == "TargetOrientation") part = targetOrientation.get();
    else if (verb == "TargetName") part = targetName.get();
    else if (verb == "TargetDistance") part = targetDistance.get();
    else LOG_ERROR(gameObject().name() << ": no radar part for the highlight '" << verb << "'");
    // An unknown verb highlights nothing rather than whatever the last highlight left behind.
    evidenceTarget = part;
    // Saved before the first pulse, because setEvidence overwrites the whole colour and
    // hideEvidenceVerb has to restore it.
    if (part) originalColor = part->color();
}

void SingleControlManager_Radar::setEvidence(float e, const std::string&) {
    if (UIWidget* w = evidenceTarget.get()) w->setColor(Color(1, e, e, 1));
}

void SingleControlManager_Radar::hideEvidenceVerb(const std::string&) {
    if (UIWidget* w = evidenceTarget.get()) w->setColor(originalColor);
}
