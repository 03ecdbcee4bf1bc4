// What the streamed world asks of the running flight: the player's aircraft and camera group (the
// floating origin moves them), the replay (restarted after every move of the origin), the
// terrain-loading screen and the target tags of the airports it places. The flight installs its
// implementation (core); the default answers for a scene without a flight: nothing to move, no
// screen, no tags.
#pragma once

#include <string>

#include "engine/math/vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Progress of a terrain load: fractions 0..1 after each step, Completed once the window is ready.
class DW_TerrainProgress {
public:
    virtual ~DW_TerrainProgress() = default;
    virtual void UpdateProgress(float fraction) = 0;
    virtual void Completed() = 0;
};

class DW_WorldFlightHost {
public:
    virtual ~DW_WorldFlightHost() = default;

    // The player's aircraft and the camera group; null when there is none.
    virtual engine::Transform* Aircraft() { return nullptr; }
    virtual engine::Transform* CameraGroup() { return nullptr; }
    // The aircraft's transform was put `delta` away by the floating origin: the positions its
    // speeds are measured from move with it, so nothing reads a jump.
    virtual void AircraftMoved(const engine::Vector3& /*delta*/) {}
    // Turns the aircraft about the vertical by `degrees`, its motion with it (a change of frame).
    virtual void TurnAircraft(float /*degrees*/) {}
    virtual void ResetReplay() {}
    virtual bool Replay() const { return false; }
    // Opens the "LoadingTerrain" screen at once; its progress receiver, or null.
    virtual DW_TerrainProgress* OpenLoadingScreen() { return nullptr; }
    // Makes `object` a navigation target named `name` (seen by the radar when `isWaypoint`).
    virtual void TagTarget(engine::GameObject& /*object*/, const std::string& /*name*/, bool /*isWaypoint*/) {}
    // A tile has placed airport `ident` (its container, the runway ends under it): the level's
    // additional objects of that airport go on it.
    virtual void AirportPlaced(const std::string& /*ident*/, engine::Transform& /*container*/) {}
    // A high-detail load is in place, its frame new: the anchored objects (reference points)
    // re-attach now rather than at their next interval.
    virtual void WorldReloaded() {}

    // The installed host, or the default one.
    static DW_WorldFlightHost& Get();
    // Installs `host` (null: back to the default); the caller keeps it alive while installed.
    static void Install(DW_WorldFlightHost* host);
};
