/*
 * Copies the active aircraft's state into public fields and derives its vertical speed and
 * acceleration from the previous copy. FixedUpdate gathers the values, the shorter SetAircraft
 * adds the engine's step time and the longer one stores them, after which OnSnapshot runs. The
 * start values of -999 mark that there is no previous copy, so the first rates are 0.
 */
#include "core/state_manager.h"

#include "core/level.h"
#include "core/master.h"
#include "engine/scene/time.h"

void StateManager::Awake() { ActiveStateManager = this; }

void StateManager::Start() { setEnabled(true); }

// Clears the shared reference only if it still points here, so a newer manager keeps its place.
void StateManager::OnDestroy() { ActiveStateManager.ResetIf(this); }

void StateManager::FixedUpdate() {
    Level* level = Level::ActiveLevel.get();
    if (!level || Master::GameState != eGameState::PLAYING || Master::Paused()) return;
    Aircraft* a = level->ActiveAircraft.get();
    engine::GameObject* go = level->ActiveAircraft.gameObject();
    if (!a || !go) return;
    // A fraction of the initial load, 0.25 for 1500 left of 6000; an initial load of 0 gives 0.
    const float fuel = a->InitialFuel > 0 ? a->FuelLeft / a->InitialFuel : 0.0f;
    SetAircraft(level->ILSState, a->Vertical, go->transform().position(), go->transform().eulerAngles(),
                a->Velocita, a->Altitude, fuel, level->LevelTime);
    if (OnSnapshot) OnSnapshot(*this);
}

void StateManager::SetAircraft(int ilsState, bool vertical, const engine::Vector3& position,
                               const engine::Vector3& eulerAngles, float speed, float altitude, float fuelLeft,
                               float levelTime) {
    SetAircraft(ilsState, vertical, position, eulerAngles, speed, altitude, fuelLeft, levelTime,
                engine::Time::deltaTime());
}

void StateManager::SetAircraft(int ilsState, bool vertical, const engine::Vector3& position,
                               const engine::Vector3& eulerAngles, float speed, float altitude, float fuelLeft,
                               float levelTime, float stepTime) {
    lastAircraftPosition = AircraftPosition = position;
    AircraftEulerAngles = eulerAngles;
    ILSState = ilsState;
    Speed = speed;
    Altitude = altitude;
    FuelLeft = fuelLeft;
    LevelTime = levelTime;
    // A zero step (never in a physics step) leaves the rates as they were rather than dividing by 0.
    if (lastYPosition == -999.0f) VerticalSpeed = 0;
    else if (stepTime > 0) VerticalSpeed = (position.y - lastYPosition) / stepTime;
    // Stored after the rate is taken: 100 to 101 in 0.02 s gives 50, while storing first would
    // give 0.
    lastYPosition = position.y;
    if (lastSpeed == -999.0f) DeltaSpeed = 0;
    else if (stepTime > 0) DeltaSpeed = (speed - lastSpeed) / stepTime;
    lastSpeed = speed;
    Vertical = vertical;
}
