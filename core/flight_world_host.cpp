/*
 * Connects the streamed world with the flight in both directions. The world reads the aircraft and
 * camera transforms here, and reports back when it shifts or turns the aircraft, places an airport
 * or reloads. Shifts and turns are carried into the stored state as well, so that the flight does
 * not take them for motion. Loading progress goes through one receiver to the current
 * presentation, whose default starts the flight when the terrain is complete.
 */
#include "core/flight_world_host.h"

#include "aircraft/aircraft.h"
#include "aircraft/flight_body.h"
#include "core/flight_presentation.h"
#include "core/level.h"
#include "core/dw_additional_objects.h"
#include "core/dw_reference_point.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "core/state_manager.h"
#include "core/target_tag.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "terrain/dw_streamed_world.h"

namespace {

// The loading screen's receiver: the presentation shows the progress; the flight starts (its
// "Start" screen) once the first window is ready.
class LoadingReceiver : public DW_TerrainProgress {
public:
    void UpdateProgress(float fraction) override { FlightPresentation::Current().TerrainProgress(fraction); }
    void Completed() override { FlightPresentation::Current().TerrainCompleted(); }
};

// It lives as long as the process, so the pointer returned by OpenLoadingScreen stays valid. It
// asks for the current presentation on each report and therefore follows a change made during
// loading.
LoadingReceiver receiver;

}  // namespace

engine::Transform* FlightWorldHost::Aircraft() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
    return go ? &go->transform() : nullptr;
}

engine::Transform* FlightWorldHost::CameraGroup() {
    Level* level = Level::ActiveLevel.get();
    return level && level->CameraGroup ? &level->CameraGroup->transform() : nullptr;
}

void FlightWorldHost::AircraftMoved(const engine::Vector3& d) {
    Level* level = Level::ActiveLevel.get();
    // The remembered positions move by the same offset as the aircraft. With d = (1000, 0, 0) a
    // last x of 200 becomes 1200, so the difference to the new position holds only the distance
    // flown, not the 1000 of the shift.
    if (::Aircraft* a = level ? level->ActiveAircraft.get() : nullptr) a->lastPosition = a->lastPosition + fm::Vec3{d.x, d.y, d.z};
    if (StateManager* s = StateManager::ActiveStateManager.get()) s->lastAircraftPosition += d;
}

void FlightWorldHost::TurnAircraft(float degrees) {
    Level* level = Level::ActiveLevel.get();
    ::Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
    engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
    if (!a || !go) return;
    // Multiplying from the left turns about the world's vertical axis, so pitch and bank are kept
    // and only the heading changes.
    go->transform().setRotation(engine::Quat::Euler(0, degrees, 0) * go->transform().rotation());
    // The body has a rotation and velocity of its own. Turning both keeps the speed and the angle
    // between nose and flight path; with the transform alone turned, the aircraft would slide
    // sideways along its old course.
    if (FlightBody* body = a->Body()) {
        const fm::Quat turn = fm::Quat::Euler(0, degrees, 0);
        body->setRotation(turn * body->rotation());
        body->setVelocity(turn * body->velocity());
    }
    // This stored rotation must turn too, or it would still hold the old heading after the jump.
    a->lowPassValueq = fm::Quat::Euler(0, degrees, 0) * a->lowPassValueq;
}

void FlightWorldHost::ResetReplay() {
    if (Level* level = Level::ActiveLevel.get()) level->ResetReplay();
}

bool FlightWorldHost::Replay() const { return Master::Replay; }

DW_TerrainProgress* FlightWorldHost::OpenLoadingScreen() {
    // The screen is opened before the receiver is returned, so it is requested ahead of the first
    // progress report.
    FlightPresentation::Current().LoadViewImmediate("LoadingTerrain");
    return &receiver;
}

void FlightWorldHost::TagTarget(engine::GameObject& object, const std::string& name, bool isWaypoint) {
    TargetTag* tag = object.AddComponent<TargetTag>();
    tag->Name = name;
    tag->IsWaypoint = isWaypoint;
}

void FlightWorldHost::AirportPlaced(const std::string& ident, engine::Transform& container) {
    if (Level* level = Level::ActiveLevel.get()) LoadAdditionalObjecs(ident, container, level->worldAdditionalObjects);
}

void FlightWorldHost::WorldReloaded() {
    // Updates the reference points now instead of waiting for their own next update; inactive or
    // disabled ones are skipped.
    for (DW_ReferencePoint* p : engine::FindObjectsOfType<DW_ReferencePoint>())
        if (p->isActiveAndEnabled()) p->UpdateEvery();
}

void FlightWorldHost::InstallForFlights() {
    static FlightWorldHost host;
    DW_WorldFlightHost::Install(&host);
    // The fly-to steps measure from the streamed world's coordinate; without one (every scene but
    // the world's) they never complete.
    LevelStep_FlyToCoordinate::WorldPosition = [](float& latitude, float& longitude) {
        // On false the two output values are left untouched, so a step must not read them then.
        const DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
        if (!world || world->TerrainMode == DW_TerrainMode::None) return false;
        latitude = world->CurrentLatitude();
        longitude = world->CurrentLongitude();
        return true;
    };
}
