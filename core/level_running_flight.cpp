/*
 * Connects the aircraft and carrier components to the running game by forwarding their calls to
 * the active level and to Master. Level::ActiveLevel is read afresh on each call that needs it,
 * and without a level those calls do nothing or give null or false. The class keeps no state of
 * its own, so the replay and input flags set here are Master's shared ones.
 */
#include "core/level_running_flight.h"

#include "aircraft/aircraft.h"
#include "core/aircraft_item.h"
#include "core/level.h"
#include "core/level_step_refuel.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/tanker.h"
#include "core/trajectory.h"
#include "engine/scene/game_object.h"

Aircraft* LevelRunningFlight::PlayerAircraft() const {
    Level* level = Level::ActiveLevel.get();
    return level ? level->ActiveAircraft.get() : nullptr;
}

bool LevelRunningFlight::PlayerMayUseCarrier() const {
    Level* level = Level::ActiveLevel.get();
    return level && level->AircraftItem && level->AircraftItem->CarrierEnabled;
}

bool LevelRunningFlight::IsReplay() const { return Master::Replay; }

void LevelRunningFlight::StartNewFlight() { Master::Replay = false; }

void LevelRunningFlight::ForceMobileInput() {
    Master::InputKeyboard = false;
    Master::IsMobile = true;
}

// Without a selected box the aircraft keeps its values; a box without an aircraft item still sets
// the fuel but leaves hasExternalTanks alone.
void LevelRunningFlight::LoadFromPlayBox(Aircraft& aircraft) const {
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    if (!box) return;
    aircraft.InitialFuel = box->InitialFuel();
    if (AircraftItemPtr item = box->AircraftItem()) aircraft.hasExternalTanks = item->HasSettingFuelTanks();
}

// The wrapper drops the event's arguments and reads Master::Paused() when the event fires. Keep
// the returned token, as RemovePausedChanged needs it.
int LevelRunningFlight::AddPausedChanged(std::function<void(bool paused)> handler) {
    return Master::AddPausedChanged([h = std::move(handler)](const void*, const EventArgs&) { h(Master::Paused()); });
}

void LevelRunningFlight::RemovePausedChanged(int token) { Master::RemovePausedChanged(token); }

void LevelRunningFlight::Shake() {
    if (Level* l = Level::ActiveLevel.get()) l->Shake();
}

void LevelRunningFlight::ShowShadow(bool shown) {
    Level* level = Level::ActiveLevel.get();
    if (engine::GameObject* shadow = level ? level->Shadow.get() : nullptr) shadow->SetActive(shown);
}

void LevelRunningFlight::SetLandingFigures(float speed, float verticalSpeed) {
    if (Level* l = Level::ActiveLevel.get()) {
        l->LandingSpeed = speed;
        l->LandingVerticalSpeed = verticalSpeed;
    }
}

void LevelRunningFlight::SailCarrier(engine::GameObject& carrier, float cruiseSpeed) {
    carrier.AddComponent<TrajectoryControllerSimple>()->TargetSpeed = cruiseSpeed;
}

// The two notices are independent: the step hears of the contact only while a refuel step is
// current, the tanker whenever the trigger belongs to one.
void LevelRunningFlight::RefuelContact(engine::GameObject& trigger) {
    Level* level = Level::ActiveLevel.get();
    if (auto* step = level ? dynamic_cast<LevelStep_Refuel*>(level->CurrentStep.get()) : nullptr) step->StartRefueling();
    if (E767DW* tanker = trigger.GetComponentInParent<E767DW>(true)) tanker->StartRefueling();
}
