#include "cockpit/input_manager.h"

#include <algorithm>
#include <cmath>

#include "core/level.h"
#include "core/master.h"
#include "core/state_manager.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/time.h"

namespace {
constexpr float kRad2Deg = 57.29578f;

Aircraft* ActiveAircraft() {
    Level* level = Level::ActiveLevel.get();
    return level ? level->ActiveAircraft.get() : nullptr;
}
}  // namespace

void InputManager::Awake() { ActiveInputManager = this; }

void InputManager::OnDestroy() { ActiveInputManager.ResetIf(this); }

bool InputManager::SimpleMode() const {
    StateManager* sm = StateManager::ActiveStateManager.get();
    return !(sm && sm->ControlModeFull);
}

void InputManager::setPotenza(float value) {
    Potenza = value;
    if (ActiveAircraft() && SimpleMode()) {
        // In the simple mode the airbrake follows the throttle.
        if (value >= 0.4f) setAirbrake(0.0f);
        else if (value >= 0.1f) setAirbrake(0.5f);
        else setAirbrake(1.0f);
    }
}

void InputManager::setAirbrake(float value) {
    Airbrake = value;
    if (Aircraft* a = ActiveAircraft()) a->AirBrake = value;
}

void InputManager::setFlaps(float value) {
    Flaps = value;
    if (Aircraft* a = ActiveAircraft()) a->SetFlaps(value);
}

// The cameras of the current view get the pan once the camera components exist.
void InputManager::setPanAngle(float x, float y) {
    PanAngle[0] = x;
    PanAngle[1] = y;
}

void InputManager::setZoom(float z) { Zoom = z; }

void InputManager::InitializeInputGUI(int startGearState, float startThrottle) {
    if (StateManager* sm = StateManager::ActiveStateManager.get()) sm->Vertical = false;
    setAirbrake(0);
    setFlaps(0);
    Rudder = 0;
    StatoLandingGear = static_cast<eGearState>(startGearState);
    setPotenza(startThrottle);
    if (Aircraft* a = ActiveAircraft()) a->SetFlaps(Flaps);
}

void InputManager::SetCalibration() {
    const engine::Acceleration a = engine::Input::GetAcceleration();
    OffsetPitch = std::atan2(a.y, -a.z) * kRad2Deg;
    engine::Prefs::SetFloat("OffsetPitch", OffsetPitch);
}

void InputManager::AnimLandingGearDown() {
    FlagGearDw = true;
    if (SimpleMode()) SetFlapTo(40);
}

void InputManager::AnimLandingGearUp() {
    if (Aircraft* a = ActiveAircraft()) a->SetLandingGearUp();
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

// The control panel's vertical switch comes with the control sets.
void InputManager::ForceVertical() { SetVertical(true); }

void InputManager::SetLancio() {
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    Aircraft* a = level->ActiveAircraft.get();
    if (!a || a->Stato != LANCIOPRONTO) return;
    a->Lancio();
    level->Shake();
}

// The navigation manager picks radar targets; it arrives with the world navigation.
void InputManager::NextRadarTarget() {}

void InputManager::SetPaused() {
    if (Level* level = Level::ActiveLevel.get()) level->SetPaused();
}

void InputManager::SetResumed() {
    if (Level* level = Level::ActiveLevel.get()) level->SetResumed();
}

void InputManager::SetClientResumed() { Master::SetPaused(false); }

void InputManager::SetViewBase() {
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    level->CameraView = 0;
    Master::SetCameraView(0);
    level->SetView(0);
    level->SetGUIEnabled(true);
}

void InputManager::SetViewChanged() {
    ResetView();
    if (Level* level = Level::ActiveLevel.get()) level->NextCameraView();
}

// The look-around components (chase, touch orbit, cockpit look) reset themselves once they exist.
void InputManager::ResetView(bool) {}

engine::GameObject* InputManager::FindGO(engine::GameObject* container, const std::string& name) {
    return Level::FindGO(container, name);
}

void InputManager::ApplyTilt(float ax, float ay, float az, float s) {
    RealPitch = std::atan2(ay, -az) * kRad2Deg;
    RealYaw = ax * -90.0f;
    Pitch = (RealPitch - OffsetPitch) * (0.4f * s + 0.8f);
    Yaw = RealYaw * (0.4f * s + 1.0f);
    PitchYaw = engine::Vector3(Pitch, 0.0f, Yaw);
    YawNoSens = std::clamp(RealYaw, -89.0f, 89.0f);
}

void InputManager::FixedUpdate() {
    if (Master::GameState != eGameState::PLAYING || Master::Paused()) return;
    const engine::Acceleration acc = engine::Input::GetAcceleration();
    ApplyTilt(acc.x, acc.y, acc.z, Master::Sensitivity());

    Aircraft* a = ActiveAircraft();
    if (a) {
        StatoAereo = a->Stato;
        StatoLandingGear = a->LandingGearState;
        StatoWings = a->WingsState;
    }
    if (FlagGearDw) {
        if (a) a->SetLandingGearDown();
        FlagGearDw = false;
    }
    if (flapSetting) {
        if (std::fabs(Flaps - flapTo) < 1.0f) {
            setFlaps(flapTo);
            flapSetting = false;
        } else {
            const float k = std::min(1.0f, std::max(0.0f, engine::Time::deltaTime()));
            setFlaps(Flaps + (flapTo - Flaps) * k);
        }
    }
}
