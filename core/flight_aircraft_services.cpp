/*
 * Answers the aircraft code's questions about the running game from Master, the active level, the
 * input and state managers, the world and the navigation. Those objects are fetched at each call
 * rather than kept, so a level change needs no rewiring here. When one is missing, the getters
 * return a neutral value or an empty optional and the commands do nothing. Positions are converted
 * between engine::Vector3 and fm::Vec3 on the way through.
 */
#include "core/flight_aircraft_services.h"

#include "cockpit/gui_hud.h"
#include "cockpit/input_manager.h"
#include "core/camera_smooth.h"
#include "core/level.h"
#include "core/level_aircraft.h"
#include "core/master.h"
#include "core/state_manager.h"
#include "engine/base/random.h"
#include "engine/scene/time.h"
#include "terrain/dw_world_manager.h"
#include "world/dw_navigation.h"

bool FlightAircraftServices::IsIntro() const { return Master::GameState == eGameState::INTRO; }
bool FlightAircraftServices::IsPlaying() const { return Master::GameState == eGameState::PLAYING; }
bool FlightAircraftServices::IsPaused() const { return Master::Paused(); }
// LevelLoadTime must be a reading of this same engine clock for the difference to mean anything.
float FlightAircraftServices::TimeSinceLevelLoad() const { return engine::Time::time() - LevelLoadTime; }
bool FlightAircraftServices::InputKeyboard() const { return Master::InputKeyboard; }
bool FlightAircraftServices::RemoteControlled() const { return Master::RemoteControlled; }
float FlightAircraftServices::Sensitivity() const { return Master::Sensitivity(); }

bool FlightAircraftServices::ControlModeSimulation() const {
    StateManager* sm = StateManager::ActiveStateManager.get();
    return sm && sm->ControlModeSimulation;
}

float FlightAircraftServices::Potenza() const {
    InputManager* im = InputManager::ActiveInputManager.get();
    return im ? im->Potenza : 0.0f;
}

float FlightAircraftServices::Rudder() const {
    InputManager* im = InputManager::ActiveInputManager.get();
    return im ? im->Rudder : 0.0f;
}

// Empty, not 0, without an input manager, so the caller can tell a missing control from one at
// zero. Flaps does the same, while Potenza and Rudder fall back to a plain 0.
std::optional<float> FlightAircraftServices::Airbrake() const {
    InputManager* im = InputManager::ActiveInputManager.get();
    if (!im) return std::nullopt;
    return im->Airbrake;
}

std::optional<float> FlightAircraftServices::Flaps() const {
    InputManager* im = InputManager::ActiveInputManager.get();
    if (!im) return std::nullopt;
    return im->Flaps;
}

PilotRequests FlightAircraftServices::TakePilotRequests() {
    InputManager* im = InputManager::ActiveInputManager.get();
    return im ? im->TakePilotRequests() : PilotRequests{};
}

fm::Vec3 FlightAircraftServices::PitchYaw() const {
    InputManager* im = InputManager::ActiveInputManager.get();
    if (!im) return {};
    return fm::Vec3{im->PitchYaw.x, im->PitchYaw.y, im->PitchYaw.z};
}

float FlightAircraftServices::AxisHorizontal() const {
    InputManager* im = InputManager::ActiveInputManager.get();
    return im ? im->StickHorizontal : 0.0f;
}

float FlightAircraftServices::AxisVertical() const {
    InputManager* im = InputManager::ActiveInputManager.get();
    return im ? im->StickVertical : 0.0f;
}

// 0 also stands for "no level", so it does not prove that a view is active.
int FlightAircraftServices::CameraView() const {
    Level* level = Level::ActiveLevel.get();
    return level ? level->CameraView : 0;
}

void FlightAircraftServices::SetCameraView(int view) {
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    // The view input is reset while CameraView still holds the old view. The new number is stored
    // before SetView runs, and the GUI is switched on last, whichever view was chosen.
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->ResetView(true);
    level->CameraView = view;
    level->SetView(view);
    level->SetGUIEnabled(true);
}

void FlightAircraftServices::ToggleCameraOrbit() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* group = level ? level->CameraGroup.get() : nullptr;
    // Without a camera group, or with one that has no CameraSmooth, the request is dropped.
    if (auto* chase = group ? group->GetComponent<CameraSmooth>() : nullptr) chase->ToggleRotation();
}

void FlightAircraftServices::RefreshFuelGauges() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* gui = level ? level->Gui.get() : nullptr;
    // Without a GUI the snapshot is left alone too, since this returns before it is written.
    if (!gui) return;
    // the gauges read the flight's snapshot: it takes the new fuel now, not at the next step
    StateManager* sm = StateManager::ActiveStateManager.get();
    // The snapshot holds a fraction of the initial fuel: 300 left of 1200 gives 0.25. The test on
    // InitialFuel prevents a division by zero. This has to come before the loop, or the gauges
    // would redraw the old value.
    if (const ::Aircraft* a = level->ActiveAircraft.get(); sm && a && a->InitialFuel > 0)
        sm->FuelLeft = a->FuelLeft / a->InitialFuel;
    for (GUIFuel* gauge : gui->GetComponentsInChildren<GUIFuel>(true)) gauge->UpdateImmediate();
}

std::optional<float> FlightAircraftServices::GroundHitHeight(const fm::Vec3& origin, float maxDistance) const {
    float h = 0;
    // A miss gives an empty result, so a returned height of 0 is a real hit at sea-level zero and
    // not the initial value of `h`.
    if (!LevelAircraft::GroundRay(engine::Vector3(origin.x, origin.y, origin.z), maxDistance, 0x8000, h))
        return std::nullopt;
    return h;
}

std::optional<fm::Vec3> FlightAircraftServices::WorldPositionFromCoords(float latitude, float longitude) const {
    const DW_WorldManager* world = DW_WorldManager::instance();
    if (!world) return std::nullopt;
    const engine::Vector3 p = world->WorldPositionFromCoords(latitude, longitude);
    // Only x and z are answered; the height is zeroed, so a caller must not read it as the
    // ground's. CarrierPosition, by contrast, keeps its y.
    return fm::Vec3{p.x, 0.0f, p.z};
}

std::optional<fm::Vec3> FlightAircraftServices::CarrierPosition() const {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
    if (!carrier) return std::nullopt;
    const engine::Vector3 p = carrier->transform().position();
    return fm::Vec3{p.x, p.y, p.z};
}

// The landing guidance while the carrier is the target and one of its markers is current.
std::optional<float> FlightAircraftServices::CarrierGuidanceHeading() const {
    DW_NavigationManager* nav = DW_NavigationManager::instance.get();
    // All three conditions are needed: Heading is shared navigation state, and without the "CAR"
    // test an airport's heading would be returned as the carrier's.
    if (!nav || !nav->CurrentILS() || nav->CurrentIdent() != "CAR") return std::nullopt;
    return nav->NavigationState.Heading;
}

float FlightAircraftServices::RandomValue() { return engine::Random::Value(); }
