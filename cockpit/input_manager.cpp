/*
 * Stores control values at once, while gear, hook and launch presses collect in pending_ until
 * TakePilotRequests hands them over and clears them. FixedUpdate works only while the flight is
 * playing and not paused: it computes the tilt steering, copies the aircraft's state back, turns
 * the gear-down flag into a request and eases the flaps. In the simple mode the throttle also
 * drives the airbrake, and the gear drives the flaps. Wings, vertical mode, views and pause go
 * straight to the active aircraft or the cockpit host.
 */
#include "cockpit/input_manager.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_models.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/control_widgets.h"
#include "cockpit/touch_controls.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/time.h"
#include "world/dw_navigation.h"

namespace {
constexpr float kRad2Deg = 57.29578f;

Aircraft* ActiveAircraft() { return CockpitHost::Current().ActiveAircraft(); }
}  // namespace

void InputManager::Awake() { ActiveInputManager = this; }

void InputManager::OnDestroy() { ActiveInputManager.ResetIf(this); }

bool InputManager::SimpleMode() const { return !CockpitHost::Current().ControlModeFull(); }

void InputManager::setPotenza(float value) {
    Potenza = value;
    // Without an active aircraft only the throttle is stored. With one, a throttle of 0.25 sets
    // the airbrake to 0.5, and 0.05 sets it to 1.
    if (ActiveAircraft() && SimpleMode()) {
        // In the simple mode the airbrake follows the throttle.
        if (value >= 0.4f) setAirbrake(0.0f);
        else if (value >= 0.1f) setAirbrake(0.5f);
        else setAirbrake(1.0f);
    }
}

void InputManager::setAirbrake(float value) { Airbrake = value; }

void InputManager::setFlaps(float value) { Flaps = value; }

void InputManager::setStick(float horizontal, float vertical) {
    StickHorizontal = horizontal;
    StickVertical = vertical;
}

void InputManager::setPanAngle(float x, float y) {
    PanAngle[0] = x;
    PanAngle[1] = y;
    CockpitHost::Current().PanView(x, y);
}

void InputManager::setZoom(float z) {
    Zoom = z;
    CockpitHost::Current().ZoomView(z);
}

void InputManager::InitializeInputGUI(int startGearState, float startThrottle) {
    CockpitHost::Current().ClearVerticalMode();
    setAirbrake(0);
    setFlaps(0);
    flapSetting = false;
    Rudder = 0;
    setStick(0, 0);
    StatoLandingGear = static_cast<eGearState>(startGearState);
    // A gear flag or request left from before would otherwise reach the aircraft on its first
    // step.
    FlagGearDw = false;
    pending_ = {};
    // The throttle goes last because in the simple mode it also sets the airbrake: a start at 0
    // has to end with the airbrake at 1, which the reset to 0 above would wipe out if it came
    // later.
    setPotenza(startThrottle);
}

// Makes the present pitch attitude the zero that ApplyTilt measures from, and stores it. For y
// -0.5 and z -0.866 the angle is atan2(-0.5, 0.866), about -30 degrees, the same as the field's
// initial value.
void InputManager::SetCalibration() {
    const engine::Acceleration a = engine::Input::GetAcceleration();
    OffsetPitch = std::atan2(a.y, -a.z) * kRad2Deg;
    engine::Prefs::SetFloat("OffsetPitch", OffsetPitch);
}

// Gear down is only flagged here and becomes a request in FixedUpdate, while gear up is requested
// at once. Each of the two withdraws the other, so the later press wins.
void InputManager::AnimLandingGearDown() {
    FlagGearDw = true;
    pending_.gearUp = false;
    if (SimpleMode()) SetFlapTo(40);
}

void InputManager::AnimLandingGearUp() {
    FlagGearDw = false;
    pending_.gearDown = false;
    pending_.gearUp = true;
    if (SimpleMode()) SetFlapTo(0);
}

void InputManager::SetFlapTo(float degrees) {
    flapTo = degrees;
    flapSetting = true;
}

void InputManager::AnimWingsDown() {
    if (Aircraft* a = ActiveAircraft()) a->AnimWingsDown();
}

void InputManager::AnimWingsUp() {
    if (Aircraft* a = ActiveAircraft()) a->AnimWingsUp();
}

void InputManager::SetVertical(bool value) {
    if (Aircraft* a = ActiveAircraft()) a->SetVertical(value);
}

// A mission's switch to vertical mode shows on the panel's switch without it announcing a tap.
void InputManager::ForceVertical() {
    if (ControlPanelManager* panel = ControlPanelManager::instance.get())
        if (engine::GameObject* g = panel->ControlsVertical.get())
            if (auto* s = g->GetComponent<SingleControlManager_SwitchVertical>()) s->SetChecked(true);
    // The aircraft is switched even when there is no panel or no switch to show it.
    SetVertical(true);
}

// The aircraft takes the request at its next step: the catapult shot when held ready on it, the
// take-off rockets on the transports; the rocket button goes once pressed.
void InputManager::SetLancio() {
    Aircraft* a = ActiveAircraft();
    if (!a) return;
    pending_.launch = true;
    // The launch request above stands for any aircraft; this test only limits the hiding of the
    // rocket button.
    if (!dynamic_cast<RocketTransport*>(a) || CockpitHost::Current().RemoteControlled()) return;
    if (ControlPanelManager* panel = ControlPanelManager::instance.get())
        if (engine::GameObject* g = panel->ControlsRocket.get()) g->SetActive(false);
}

// Two presses before the aircraft's next step cancel out, as on the real switch.
void InputManager::ToggleHook() {
    if (ActiveAircraft()) pending_.hookToggle = !pending_.hookToggle;
}

PilotRequests InputManager::TakePilotRequests() {
    const PilotRequests r = pending_;
    pending_ = {};
    return r;
}

// The weekly challenge keeps its one target.
void InputManager::NextRadarTarget() {
    CockpitHost& host = CockpitHost::Current();
    if (!host.Playing() || host.SelectedPlayBoxId() == "0604") return;
    if (DW_NavigationManager* nav = DW_NavigationManager::instance.get()) nav->NextTargetTag();
}

void InputManager::SetPaused() { CockpitHost::Current().Pause(); }

void InputManager::SetResumed() { CockpitHost::Current().Resume(); }

void InputManager::SetClientResumed() { CockpitHost::Current().ClientResume(); }

void InputManager::SetViewBase() { CockpitHost::Current().ViewBase(); }

void InputManager::SetViewChanged() {
    ResetView();
    CockpitHost::Current().NextView();
}

void InputManager::ResetView(bool) { CockpitHost::Current().ResetLook(); }

// Searches depth first, starting with the container itself, and skips inactive branches, so a name
// below a hidden object is not found. Of several objects with the same name, the first in child
// order is returned.
engine::GameObject* InputManager::FindGO(engine::GameObject* container, const std::string& name) {
    if (!container || !container->activeInHierarchy()) return nullptr;
    if (container->name() == name) return container;
    for (engine::Transform* child : container->transform().children())
        if (engine::GameObject* found = FindGO(&child->gameObject(), name)) return found;
    return nullptr;
}

void InputManager::ApplyTilt(float ax, float ay, float az, float s) {
    RealPitch = std::atan2(ay, -az) * kRad2Deg;
    RealYaw = ax * -90.0f;
    // The sensitivity scales pitch by 0.8 to 1.2 and yaw by 1.0 to 1.4. With ax 0.5 and s 0.5,
    // RealYaw is -45 and Yaw is -45 * 1.2 = -54.
    Pitch = (RealPitch - OffsetPitch) * (0.4f * s + 0.8f);
    Yaw = RealYaw * (0.4f * s + 1.0f);
    PitchYaw = engine::Vector3(Pitch, 0.0f, Yaw);
    // A jolt can push ax past 1 and RealYaw past 90 degrees; this copy stops at 89 on either side,
    // while Yaw has no limit.
    YawNoSens = std::clamp(RealYaw, -89.0f, 89.0f);
}

void InputManager::FixedUpdate() {
    const CockpitHost& host = CockpitHost::Current();
    if (!host.Playing() || host.Paused()) return;
    const engine::Acceleration acc = engine::Input::GetAcceleration();
    ApplyTilt(acc.x, acc.y, acc.z, host.Sensitivity());

    if (Aircraft* a = ActiveAircraft()) {
        StatoAereo = a->Stato;
        StatoLandingGear = a->LandingGearState;
        StatoWings = a->WingsState;
    }
    // The gear request waits for this step; the aircraft takes it at its own step.
    if (FlagGearDw) {
        pending_.gearDown = true;
        FlagGearDw = false;
    }
    if (flapSetting) {
        // Easing alone only creeps towards the target, so the last degree is taken in one jump,
        // which also ends the movement.
        if (std::fabs(Flaps - flapTo) < 1.0f) {
            setFlaps(flapTo);
            flapSetting = false;
        } else {
            // Each step closes a share of the remaining gap equal to the step time. From 0 towards
            // 40 with a step of 0.02 s, the first move is 0.8 degrees. Holding the share within 0
            // to 1 keeps a long step from overshooting.
            const float k = std::min(1.0f, std::max(0.0f, engine::Time::deltaTime()));
            setFlaps(Flaps + (flapTo - Flaps) * k);
        }
    }
}
