// The widgets that connect the on-screen controls to the input hub, and the control panel.
//
// One owner per control: the hub holds throttle, airbrake, flaps, rudder and the gear, wings and
// vertical requests. A widget writes to the hub only after the pilot touched its control, and
// only until the hub has reached what the touch asked for; the keys, the pad and the timeline
// reach the hub through the input bridge, and a control then shows the hub's value again. So a
// widget never pulls the hub back to an old position of its own.
#pragma once

#include <string>
#include <vector>

#include "aircraft/aircraft_states.h"
#include "cockpit/touch_controls.h"

class Engine;

// Throttle lever. Exponential law (throttle = position squared, finer at low power) when the
// aircraft asks for it, else linear.
class GUI_ThrottleSlider_Widget : public engine::Component {
public:
    bool ExponentialAction = true;
    float Potenza = 0;  // requested throttle
    engine::Ref<engine::UISlider> slider;

    GUI_ThrottleSlider_Widget();
    // The throttle a lever position asks for, in thousandths (halves to even).
    static float RequestFor(float position, bool exponential);
    // The lever position that shows a throttle.
    static float PositionFor(float throttle, bool exponential);
    void setByCurrentState();
    void OnSliderChange();
    void Awake() override;
    void Start() override { setByCurrentState(); }
    void Update() override;

private:
    bool driving_ = false, syncing_ = false;
    float written_ = 0, shown_ = -1;
};

// Airbrake lever: airbrake = position squared.
class GUI_BrakeSlider_Widget : public engine::Component {
public:
    float requestedAirBrakeValue = 0;
    engine::Ref<engine::UISlider> slider;

    GUI_BrakeSlider_Widget();
    void OnSliderChange();
    void Awake() override;
    void Start() override { Sync(); }
    void Update() override;

private:
    void Sync();
    bool driving_ = false, syncing_ = false;
    float written_ = 0, shown_ = -1;
};

// Flaps lever with five detents: position 1 = 0 degrees, 0.75 = 10, 0.5 = 15, 0.25 = 25, 0 = 40.
// The hub moves the flaps to the detent at its own pace.
class GUI_FlapsSlider_Widget : public engine::Component {
public:
    float requestedFlapsAngle = 0;
    engine::Ref<engine::UISlider> slider;

    GUI_FlapsSlider_Widget();
    static float AngleFor(float position);
    static float PositionFor(float angle);
    void OnSlideChange();
    void Awake() override;
    void OnEnable() override { Sync(); }
    void Update() override;

private:
    void Sync();
    bool syncing_ = false;
    float shown_ = -1;
};

// Rudder lever: position 0..1 is rudder -1..1.
class GUI_RudderSlider_Widget : public engine::Component {
public:
    float rudder = 0.5f;
    engine::Ref<engine::UISlider> slider;

    GUI_RudderSlider_Widget();
    void setByCurrentState();
    void OnSliderChange();
    void Awake() override;
    void Start() override { setByCurrentState(); }
    void Update() override;

private:
    bool driving_ = false, syncing_ = false;
    float written_ = 0;
};

// Rudder buttons: +1 for the right one, -1 for the left; holding both cancels out.
class GUI_Rudder_Widget : public engine::Component {
public:
    float Value = 1;
    static inline float targetValue = 0;

    GUI_Rudder_Widget();
    void OnPress(bool pressed);
    void Start() override;
    void Update() override;

private:
    bool pressed_ = false;
    static inline bool driving_ = false;
    static inline float written_ = 0;
    static inline long long steppedFrame_ = -1;
};

// Landing-gear switch: the gear takes 5 s to move, the widget shows it moving for 7 s.
class GUI_Gear_Widget : public engine::Component {
public:
    static constexpr float kMovingTime = 7;
    engine::Ref<engine::GameObject> GearMoving, GearDown;
    bool isGearMoving = false;
    float timeWhenFinishGearChanging = 0;
    engine::Ref<SingleControlManager_SwitchGear> control_switch;

    GUI_Gear_Widget();
    void OnSwitch();
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
};

// The gear switch of the gear-and-brake control: it turns itself back when the gear may not move
// (on the ground, on the deck, or while it moves), and follows the gear otherwise.
class GUI_Gear_WithBrake_Widget : public engine::Component {
public:
    bool isGearMoving = false;
    float timeWhenFinishGearChanging = 0;
    engine::Ref<SingleControlManager_Slider_And_Switch> control_switch;

    GUI_Gear_WithBrake_Widget();
    void OnSwitch();
    void Awake() override;
    void Start() override { Sync(); }
    void OnEnable() override { Sync(); }
    void Update() override;

private:
    void Sync();
};

// The vertical and wing switches show the aircraft's mode: when it changes by another source
// (the keys, the pad, a mission) the switch follows, so that its next tap asks for the other mode.
class GUI_Vertical_Widget : public engine::Component {
public:
    engine::Ref<SingleControlManager_SwitchVertical> control_switch;
    GUI_Vertical_Widget();
    void OnSwitch();
    void Awake() override;
    void Start() override { Sync(); }
    void OnEnable() override { Sync(); }
    void Update() override;

private:
    void Sync();
    bool seen_ = false;
};

class GUI_Wings_Widget : public engine::Component {
public:
    engine::Ref<SingleControlManager_SwitchWings> control_switch;
    GUI_Wings_Widget();
    void OnSwitch();
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void Sync();
    eGearState seen_ = UP;
};

// The engine fire switch and the fuel switch: each turn sets one engine of the active aircraft on
// fire (or out again), or makes it run badly (or well again). An index past the aircraft's engines
// reaches its last one, so the default second engine is the only engine of a single-engine aircraft.
class GUI_EngineSwitch : public engine::Component {
public:
    int engineIndex = 1;
    GUI_EngineSwitch();
    void OnSwitch();
};

class GUI_FuelSwitch : public engine::Component {
public:
    int engineIndex = 1;
    GUI_FuelSwitch();
    void OnSwitch();
};

// The engine a switch with `engineIndex` acts on; null without an aircraft or engines.
Engine* SwitchedEngine(int engineIndex);

// Groups the optional parts of a control set so that the level and the flight can show and hide
// them, and carries the launch and radar buttons' handlers. The head-up display parts are the
// instruments' own groups (flight_hud.h), which show and hide themselves by view and quality.
class ControlPanelManager : public engine::Component {
public:
    using Part = std::vector<engine::Ref<engine::GameObject>>;
    Part HUD, HUDLevels, HUDNumbers, Radar;
    engine::Ref<engine::GameObject> LaunchButton, ControlsWings, ControlsVertical, ControlsRocket;
    static inline engine::Ref<ControlPanelManager> instance;

    static void SetPartActive(const Part& part, bool active);
    void LaunchClick();
    void RadarClick();

    void Awake() override { instance = this; }
    void OnEnable() override { instance = this; }
    void OnDestroy() override { instance.ResetIf(this); }
    // The launch button shows while the aircraft is held ready on the catapult.
    void Update() override;
};
