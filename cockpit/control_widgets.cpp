/*
 * Connects the on-screen levers, switches and buttons to the active input manager, the hub that
 * keyboard and other sources also change. A lever's change callback records a request; for
 * throttle, airbrake and rudder, Update then eases the hub towards it frame by frame. Each of
 * these remembers the last value it wrote, and a different value in the hub means that another
 * source has taken over, so the widget gives way. Flaps, gear, wings and vertical mode pass a
 * single request and afterwards follow the hub's state. A missing hub is tolerated throughout.
 */
#include "cockpit/control_widgets.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/engines.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/input_manager.h"
#include "engine/base/log.h"
#include "engine/scene/time.h"

using engine::GameObject;

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Thousandths, halves to the even neighbour.
float Thousandths(float v) { return std::nearbyint(1000.0f * v) / 1000.0f; }

// Looked up afresh on each call and may be null, so callers test it each time and do not keep it.
InputManager* Hub() { return InputManager::ActiveInputManager.get(); }

bool Paused() { return CockpitHost::Current().Paused(); }

// The true argument includes inactive children, so the lever is found even when the set is hidden.
engine::UISlider* FindSlider(engine::Component& c) { return c.gameObject().GetComponentInChildren<engine::UISlider>(true); }

// Sets a lever without treating it as the pilot's move.
void SetQuietly(engine::UISlider* s, bool& syncing, float v) {
    if (!s) return;
    syncing = true;
    s->setValue(v);
    syncing = false;
}

}  // namespace

// --- throttle -----------------------------------------------------------------------------------

GUI_ThrottleSlider_Widget::GUI_ThrottleSlider_Widget() { OnMessage("Start", [this] { setByCurrentState(); }); }

void GUI_ThrottleSlider_Widget::Awake() {
    slider = FindSlider(*this);
    // The listener is added in Awake, so it is in place before the Start message sets the lever
    // for the first time.
    if (engine::UISlider* s = slider.get()) s->onChange.Add([this] { OnSliderChange(); });
}

// Squaring makes the low end of the lever finer: a position of 0.5 asks for 0.25 and 0.1 asks for
// 0.01. Rounding to thousandths gives a fixed target that Update can reach exactly.
float GUI_ThrottleSlider_Widget::RequestFor(float v, bool exponential) { return Thousandths(exponential ? v * v : v); }

float GUI_ThrottleSlider_Widget::PositionFor(float p, bool exponential) {
    return exponential ? 1 - (1 - p) * (1 - p) : p;
}

// Drops any request in progress and takes over the hub's value. Without an aircraft the
// exponential curve is assumed; without a hub the last Potenza is kept.
void GUI_ThrottleSlider_Widget::setByCurrentState() {
    InputManager* im = Hub();
    Aircraft* a = CockpitHost::Current().ActiveAircraft();
    ExponentialAction = a ? a->ExponentialThrottle : true;
    if (im) Potenza = im->Potenza;
    shown_ = Potenza;
    driving_ = false;
    SetQuietly(slider.get(), syncing_, PositionFor(Potenza, ExponentialAction));
}

void GUI_ThrottleSlider_Widget::OnSliderChange() {
    if (syncing_ || !slider) return;
    Potenza = RequestFor(slider->value(), ExponentialAction);
    if (InputManager* im = Hub()) {
        // The hub's value is noted only when a drive begins. Noting it again on every move of the
        // finger would hide a change made by another source in between.
        if (!driving_) written_ = im->Potenza;
        driving_ = true;
    }
}

void GUI_ThrottleSlider_Widget::Update() {
    InputManager* im = Hub();
    if (!im || Paused()) return;
    if (driving_) {
        // The exact comparison works because written_ is read back from the hub after each write,
        // so an untouched value is bit for bit the same.
        if (im->Potenza != written_) {  // another source moved the lever: show it
            setByCurrentState();
            return;
        }
        if (im->Potenza == Potenza) {
            driving_ = false;
            shown_ = Potenza;
            return;
        }
        const float d = Potenza - im->Potenza;
        // Each frame covers a share of the remaining distance: at a dt of 0.02 that is 4%, so from
        // 0 towards 1 the first step gives 0.04. Below 0.01 the target itself is written, since
        // easing alone would only creep towards it and the drive would not end.
        im->setPotenza(std::fabs(d) < 0.01f ? Potenza : im->Potenza + d * Clamp01(2 * engine::Time::deltaTime()));
        written_ = shown_ = im->Potenza;
    } else if (im->Potenza != shown_) {
        setByCurrentState();
    }
}

// --- airbrake -----------------------------------------------------------------------------------

GUI_BrakeSlider_Widget::GUI_BrakeSlider_Widget() { OnMessage("Start", [this] { Sync(); }); }

void GUI_BrakeSlider_Widget::Awake() {
    slider = FindSlider(*this);
    if (engine::UISlider* s = slider.get()) s->onChange.Add([this] { OnSliderChange(); });
}

void GUI_BrakeSlider_Widget::Sync() {
    InputManager* im = Hub();
    if (im) requestedAirBrakeValue = im->Airbrake;
    shown_ = requestedAirBrakeValue;
    driving_ = false;
    // The square root undoes the squaring in OnSliderChange: a brake of 0.25 puts the lever at
    // 0.5. The clamp keeps a negative value away from the root.
    SetQuietly(slider.get(), syncing_, std::sqrt(Clamp01(requestedAirBrakeValue)));
}

void GUI_BrakeSlider_Widget::OnSliderChange() {
    if (syncing_ || !slider) return;
    requestedAirBrakeValue = Thousandths(slider->value() * slider->value());
    if (InputManager* im = Hub()) {
        // As with the throttle, the starting value is noted once for each drive, so that Update
        // can recognise another source.
        if (!driving_) written_ = im->Airbrake;
        driving_ = true;
    }
}

// Runs while paused too: the brake is a lever on the ground as well.
void GUI_BrakeSlider_Widget::Update() {
    InputManager* im = Hub();
    if (!im) return;
    if (driving_) {
        if (im->Airbrake != written_) {
            Sync();
            return;
        }
        if (im->Airbrake == requestedAirBrakeValue) {
            driving_ = false;
            shown_ = requestedAirBrakeValue;
            return;
        }
        const float d = requestedAirBrakeValue - im->Airbrake;
        // Much quicker than the throttle: at a dt of 0.02 a frame covers 20% of the rest, and from
        // 0.1 upwards the whole of it.
        im->setAirbrake(std::fabs(d) < 0.01f ? requestedAirBrakeValue
                                             : im->Airbrake + d * Clamp01(engine::Time::deltaTime() / 0.1f));
        written_ = shown_ = im->Airbrake;
    } else if (im->Airbrake != shown_) {
        Sync();
    }
}

// --- flaps --------------------------------------------------------------------------------------

GUI_FlapsSlider_Widget::GUI_FlapsSlider_Widget() {}

void GUI_FlapsSlider_Widget::Awake() {
    slider = FindSlider(*this);
    if (engine::UISlider* s = slider.get()) s->onChange.Add([this] { OnSlideChange(); });
}

// The lever works upside down: the top is flaps up and the bottom is 40 degrees. A position of
// 0.75 gives a = 0.25 and so 10 degrees. The limits lie between the detents, so a small error in
// the slider's value does not change the angle.
float GUI_FlapsSlider_Widget::AngleFor(float position) {
    const float a = 1 - position;
    if (a < 0.1f) return 0;
    if (a < 0.375f) return 10;  // between the first two detents: the nearer flap
    if (a < 0.625f) return 15;
    if (a < 0.785f) return 25;
    return 40;
}

// The exact comparisons suit the whole-number angles that AngleFor returns. Any other angle falls
// through to 0, the detent of 40 degrees.
float GUI_FlapsSlider_Widget::PositionFor(float angle) {
    if (angle == 0) return 1;
    if (angle == 10) return 0.75f;
    if (angle == 15) return 0.5f;
    if (angle == 25) return 0.25f;
    return 0;
}

// The detent the hub is at or moving to.
void GUI_FlapsSlider_Widget::Sync() {
    InputManager* im = Hub();
    if (!im) return;
    // While the flaps move, their goal is used and not the current angle, which passes through
    // values that have no detent.
    requestedFlapsAngle = im->flapSetting ? im->flapTo : im->Flaps;
    shown_ = requestedFlapsAngle;
    SetQuietly(slider.get(), syncing_, PositionFor(requestedFlapsAngle));
}

void GUI_FlapsSlider_Widget::OnSlideChange() {
    if (syncing_ || !slider) return;
    requestedFlapsAngle = AngleFor(slider->value());
    // Setting shown_ here keeps Update from taking the pilot's own request for a change from
    // elsewhere and moving the lever again.
    shown_ = requestedFlapsAngle;
    if (InputManager* im = Hub()) im->SetFlapTo(requestedFlapsAngle);
}

void GUI_FlapsSlider_Widget::Update() {
    InputManager* im = Hub();
    if (!im || Paused()) return;
    if ((im->flapSetting ? im->flapTo : im->Flaps) != shown_) Sync();
}

// --- rudder lever -------------------------------------------------------------------------------

GUI_RudderSlider_Widget::GUI_RudderSlider_Widget() {}

void GUI_RudderSlider_Widget::Awake() {
    slider = FindSlider(*this);
    if (engine::UISlider* s = slider.get()) s->onChange.Add([this] { OnSliderChange(); });
}

void GUI_RudderSlider_Widget::setByCurrentState() {
    // Maps the hub's -1..1 to the lever's 0..1, so a centred rudder of 0 gives 0.5.
    if (InputManager* im = Hub()) rudder = (im->Rudder + 1) / 2;
    driving_ = false;
    SetQuietly(slider.get(), syncing_, rudder);
}

void GUI_RudderSlider_Widget::OnSliderChange() {
    if (syncing_ || !slider) return;
    rudder = slider->value();
    if (InputManager* im = Hub()) {
        if (!driving_) written_ = im->Rudder;
        driving_ = true;
    }
}

void GUI_RudderSlider_Widget::Update() {
    InputManager* im = Hub();
    // Unlike the throttle, an idle rudder lever does not follow the hub: when the keys move the
    // rudder, the lever stays where it is.
    if (!im || Paused() || !driving_) return;
    if (im->Rudder != written_) {  // the rudder keys took over
        driving_ = false;
        return;
    }
    // The reverse of the mapping in setByCurrentState: a lever at 0.75 asks for a rudder of 0.5.
    const float t = 2 * rudder - 1;
    float r = im->Rudder + (t - im->Rudder) * Clamp01(3 * engine::Time::deltaTime());
    if (std::fabs(t - r) < 0.001f) r = t;
    im->setRudder(r);
    // The value passed in is remembered, not read back, so this relies on setRudder storing it
    // unchanged; otherwise the next frame would look like a takeover and end the drive.
    written_ = r;
    if (r == t) driving_ = false;
}

// --- rudder buttons -----------------------------------------------------------------------------

GUI_Rudder_Widget::GUI_Rudder_Widget() {
    OnMessage("OnPress", [this](const engine::MessageArg& a) {
        // A message whose argument is not a bool is ignored.
        if (const bool* down = engine::MessageAs<bool>(a)) OnPress(*down);
    });
}

void GUI_Rudder_Widget::Start() {
    targetValue = 0;
    driving_ = false;
}

void GUI_Rudder_Widget::OnPress(bool pressed) {
    // Repeats are dropped because the next step adds to a sum; a press counted twice would leave
    // targetValue off centre after the release.
    if (pressed == pressed_) return;  // a release never comes without its press
    pressed_ = pressed;
    // A release takes back just what its press added, so targetValue returns to 0 and the rudder
    // eases to the centre.
    targetValue += pressed ? Value : -Value;
    InputManager* im = Hub();
    if (im && !driving_) written_ = im->Rudder;
    driving_ = true;
}

// One step a frame, whichever button's widget runs first.
void GUI_Rudder_Widget::Update() {
    InputManager* im = Hub();
    if (!im || Paused() || !driving_) return;
    // A second step in the same frame would move the rudder twice as fast, so the frame number is
    // kept and checked.
    if (steppedFrame_ == engine::Time::frameCount()) return;
    steppedFrame_ = engine::Time::frameCount();
    if (im->Rudder != written_) {
        // When another source moves the rudder, a held button carries on from the new value, while
        // a rudder that was only returning to the centre is left to that source.
        driving_ = targetValue != 0;
        written_ = im->Rudder;
        if (!driving_) return;
    }
    // At a dt of 0.02 a frame covers 2% of the rest, a third of the rudder lever's rate, so a
    // short tap gives a small deflection.
    float r = im->Rudder + (targetValue - im->Rudder) * Clamp01(engine::Time::deltaTime());
    if (std::fabs(targetValue - r) < 0.001f) r = targetValue;
    im->setRudder(r);
    written_ = r;
    // The drive goes on at full deflection while a button is held, and ends only once the rudder
    // is back at 0.
    if (r == targetValue && targetValue == 0) driving_ = false;
}

// --- gear ---------------------------------------------------------------------------------------

GUI_Gear_Widget::GUI_Gear_Widget() { OnMessage("OnSwitch", [this] { OnSwitch(); }); }

void GUI_Gear_Widget::Awake() {
    if (!control_switch) control_switch = gameObject().GetComponent<SingleControlManager_SwitchGear>();
}

void GUI_Gear_Widget::Start() {
    InputManager* im = Hub();
    const bool down = im && im->StatoLandingGear == DOWN;
    if (SingleControlManager_SwitchGear* s = control_switch.get()) s->SetChecked(down);
    ShowWidgets(GearDown.get(), down);
    ShowWidgets(GearMoving.get(), false);
}

void GUI_Gear_Widget::OnEnable() {
    InputManager* im = Hub();
    SingleControlManager_SwitchGear* s = control_switch.get();
    // Gear on its way down counts as checked, so the switch shows where the gear is going. A
    // control that is not yet initialised is left alone; Start sets it.
    if (im && s && s->Inizialized) s->SetChecked(im->StatoLandingGear == TODOWN || im->StatoLandingGear == DOWN);
}

void GUI_Gear_Widget::OnSwitch() {
    isGearMoving = true;
    ShowWidgets(GearDown.get(), false);
    ShowWidgets(GearMoving.get(), true);
    // The moving display runs on this timer and not on the hub's state. Another tap starts the
    // time again.
    timeWhenFinishGearChanging = engine::Time::time() + kMovingTime;
    if (SingleControlManager_SwitchGear* s = control_switch.get()) s->ForceShow = true;
    InputManager* im = Hub();
    if (!im) return;
    // Anything but UP asks for the gear to be raised, so a tap while it is coming down turns it
    // back.
    if (im->StatoLandingGear != UP) im->AnimLandingGearUp();
    else im->AnimLandingGearDown();
}

void GUI_Gear_Widget::Update() {
    if (Paused()) return;
    InputManager* im = Hub();
    SingleControlManager_SwitchGear* s = control_switch.get();
    const float now = engine::Time::time();
    if (isGearMoving) {
        if (now > timeWhenFinishGearChanging) {
            isGearMoving = false;
            if (s && CockpitHost::Current().LevelActive()) s->ForceShow = false;
            ShowWidgets(GearMoving.get(), false);
            // The green lamps light only if the hub has reached DOWN by the time the timer ends;
            // after raising, both groups stay dark.
            ShowWidgets(GearDown.get(), im && im->StatoLandingGear == DOWN);
        } else if (GameObject* g = GearMoving.get()) {
            // The remainder runs from 0.25 down to 0 four times a second, and the sine turns it
            // into a quarter wave: full brightness fading to nothing, then a jump back. With 0.125
            // left in a cycle the alpha is about 0.71.
            const float a = std::fabs(std::sin(2 * kPi * std::fmod(timeWhenFinishGearChanging - now, 0.25f)));
            FadeWidgets(g, a);
        }
        return;
    }
    // The keys move the gear through the hub: the switch shows where it goes.
    if (im && s) {
        const bool down = im->StatoLandingGear == TODOWN || im->StatoLandingGear == DOWN;
        // SetChecked is called only on a difference, so the switch is not set again every frame.
        if (s->Checked() != down) s->SetChecked(down);
        if (GameObject* g = GearDown.get())
            if (auto* w = g->GetComponent<engine::UIWidget>(); w && w->enabled() != (im->StatoLandingGear == DOWN))
                ShowWidgets(g, im->StatoLandingGear == DOWN);
    }
}

GUI_Gear_WithBrake_Widget::GUI_Gear_WithBrake_Widget() { OnMessage("OnSwitch", [this] { OnSwitch(); }); }

void GUI_Gear_WithBrake_Widget::Awake() {
    if (!control_switch) control_switch = gameObject().GetComponent<SingleControlManager_Slider_And_Switch>();
}

void GUI_Gear_WithBrake_Widget::Sync() {
    InputManager* im = Hub();
    SingleControlManager_Slider_And_Switch* s = control_switch.get();
    if (im && s && s->Inizialized) s->SetChecked(im->StatoLandingGear == DOWN);
}

void GUI_Gear_WithBrake_Widget::OnSwitch() {
    LOG_DEBUG("Switch");
    InputManager* im = Hub();
    SingleControlManager_Slider_And_Switch* s = control_switch.get();
    if (!im || !s) return;
    // The tap has already flipped the switch when this runs, so a refused one is flipped back.
    // Gear moves are accepted only while StatoAereo is INVOLO and no earlier move is still being
    // timed.
    if (im->StatoAereo != INVOLO || isGearMoving) {
        s->SetChecked(!s->Checked());
        return;
    }
    isGearMoving = true;
    timeWhenFinishGearChanging = engine::Time::time() + GUI_Gear_Widget::kMovingTime;
    s->ForceShow = true;
    if (im->StatoLandingGear != UP) im->AnimLandingGearUp();
    else im->AnimLandingGearDown();
}

void GUI_Gear_WithBrake_Widget::Update() {
    if (Paused()) return;
    SingleControlManager_Slider_And_Switch* s = control_switch.get();
    if (isGearMoving) {
        if (engine::Time::time() > timeWhenFinishGearChanging) {
            isGearMoving = false;
            if (s) s->ForceShow = false;
        }
        // While the timer runs, the hub's state is not copied to the switch; that resumes on the
        // frame after it ends.
        return;
    }
    // the keys move the gear through the hub: the switch shows where it goes
    InputManager* im = Hub();
    if (!im || !s || !s->Inizialized) return;
    const bool down = im->StatoLandingGear == TODOWN || im->StatoLandingGear == DOWN;
    if (s->Checked() != down) s->SetChecked(down);
}

// --- vertical mode and wings --------------------------------------------------------------------

GUI_Vertical_Widget::GUI_Vertical_Widget() { OnMessage("OnSwitch", [this] { OnSwitch(); }); }

void GUI_Vertical_Widget::Awake() {
    if (!control_switch) control_switch = gameObject().GetComponent<SingleControlManager_SwitchVertical>();
}

void GUI_Vertical_Widget::Sync() {
    // The mode is remembered even when the control is not ready, so Update next reacts to a later
    // change.
    seen_ = CockpitHost::Current().VerticalMode();
    SingleControlManager_SwitchVertical* s = control_switch.get();
    if (s && s->Inizialized) s->SetChecked(seen_);
}

// Only a change of the mode moves the switch, so a tap's own change is not undone before the
// aircraft has taken it.
void GUI_Vertical_Widget::Update() {
    if (Paused() || CockpitHost::Current().VerticalMode() == seen_) return;
    Sync();
}

void GUI_Vertical_Widget::OnSwitch() {
    InputManager* im = Hub();
    // The switch has changed before the message arrives, so its new checked state is the mode to
    // ask for.
    if (im && control_switch) im->SetVertical(control_switch->Checked());
}

GUI_Wings_Widget::GUI_Wings_Widget() { OnMessage("OnSwitch", [this] { OnSwitch(); }); }

void GUI_Wings_Widget::Awake() {
    if (!control_switch) control_switch = gameObject().GetComponent<SingleControlManager_SwitchWings>();
}

void GUI_Wings_Widget::Start() {
    // Start does not read the wings but sets them: they begin UP in the hub, and seen_ and the
    // switch are made to agree.
    if (InputManager* im = Hub()) im->setStatoWings(UP);
    seen_ = UP;
    if (control_switch) control_switch->SetChecked(false);
}

// Checked while swept or sweeping back, also when the set is shown again over swept wings.
void GUI_Wings_Widget::Sync() {
    InputManager* im = Hub();
    seen_ = im ? im->StatoWings : UP;
    SingleControlManager_SwitchWings* s = control_switch.get();
    if (s && s->Inizialized) s->SetChecked(seen_ == DOWN || seen_ == TODOWN);
}

void GUI_Wings_Widget::OnEnable() { Sync(); }

void GUI_Wings_Widget::Update() {
    InputManager* im = Hub();
    if (!im || Paused() || im->StatoWings == seen_) return;
    Sync();
}

void GUI_Wings_Widget::OnSwitch() {
    InputManager* im = Hub();
    if (!im) return;
    // Only the two end positions accept a request; a tap while the wings are moving asks nothing
    // of the hub.
    if (im->StatoWings == DOWN) im->AnimWingsUp();
    else if (im->StatoWings == UP) im->AnimWingsDown();
}

// --- control panel ------------------------------------------------------------------------------

void ControlPanelManager::SetPartActive(const Part& part, bool active) {
    // References that have become null are skipped, and SetActive is called only where the state
    // really changes.
    for (const auto& r : part)
        if (GameObject* g = r.get(); g && g->activeSelf() != active) g->SetActive(active);
}

void ControlPanelManager::LaunchClick() {
    if (InputManager* im = Hub()) im->SetLancio();
}

void ControlPanelManager::RadarClick() {
    if (InputManager* im = Hub()) im->NextRadarTarget();
}

void ControlPanelManager::Update() {
    GameObject* launch = LaunchButton.get();
    InputManager* im = Hub();
    if (!launch || !im) return;
    // This runs on the set's panel, not on the button, so it can bring back a button that it has
    // made inactive.
    const bool ready = im->StatoAereo == LANCIOPRONTO;
    if (launch->activeSelf() != ready) launch->SetActive(ready);
}

// ---- engine switches ----

Engine* SwitchedEngine(int engineIndex) {
    const Aircraft* a = CockpitHost::Current().ActiveAircraft();
    const EnginesManager* m = a ? a->goEngineManager : nullptr;
    // The count is checked before the clamp, because std::clamp needs its upper bound not below
    // the lower one, and an empty manager would give -1.
    if (!m || m->Count() == 0) {
        LOG_WARN("engine switch: the aircraft has no engines");
        return nullptr;
    }
    // An index past the end picks the last engine: 3 on an aircraft with two engines becomes 1.
    return m->Item(std::clamp(engineIndex, 0, m->Count() - 1));
}

GUI_EngineSwitch::GUI_EngineSwitch() { OnMessage("OnSwitch", [this] { OnSwitch(); }); }

void GUI_EngineSwitch::OnSwitch() {
    // The switch's checked state is not read, so each OnSwitch message makes the same call on the
    // chosen engine.
    if (Engine* e = SwitchedEngine(engineIndex)) e->FireEngine();
}

GUI_FuelSwitch::GUI_FuelSwitch() { OnMessage("OnSwitch", [this] { OnSwitch(); }); }

void GUI_FuelSwitch::OnSwitch() {
    // Picks its engine in the same way as the fire switch; with no engine found, the tap only
    // leaves the logged warning.
    if (Engine* e = SwitchedEngine(engineIndex)) e->BrokeEngine();
}
