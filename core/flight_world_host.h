// The running flight as the streamed world sees it (terrain/dw_world_host.h): the level's aircraft
// and camera group, the replay, the terrain-loading screen through the flight's presentation, and
// the target tags of the world's airports. Installed by the level while it lives.
#pragma once

#include "terrain/dw_world_host.h"

class FlightWorldHost : public DW_WorldFlightHost {
public:
    engine::Transform* Aircraft() override;
    engine::Transform* CameraGroup() override;
    void AircraftMoved(const engine::Vector3& delta) override;
    void TurnAircraft(float degrees) override;
    void ResetReplay() override;
    bool Replay() const override;
    DW_TerrainProgress* OpenLoadingScreen() override;
    void TagTarget(engine::GameObject& object, const std::string& name, bool isWaypoint) override;
    // The active level's additional objects of that airport (LoadAdditionalObjecs).
    void AirportPlaced(const std::string& ident, engine::Transform& container) override;
    // Every reference point re-attaches at once.
    void WorldReloaded() override;

    // Installs one host for the process (idempotent).
    static void InstallForFlights();
};
