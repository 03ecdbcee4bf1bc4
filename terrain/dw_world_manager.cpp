#include "terrain/dw_world_manager.h"

#include <cmath>

#include "terrain/scenery_host.h"

namespace {
DW_WorldManager* installed = nullptr;
}  // namespace

DW_WorldManager::~DW_WorldManager() {
    if (installed == this) Install(nullptr);
}

void DW_WorldManager::RemoveElement(engine::GameObject*) {}

const std::vector<DW_WeatherPtr>& DW_WorldManager::Weathers() const {
    static const std::vector<DW_WeatherPtr> none;
    return none;
}

DW_WorldManager* DW_WorldManager::instance() { return installed; }

void DW_WorldManager::Install(DW_WorldManager* manager) {
    installed = manager;
    if (manager)
        DW_Coordinate::WorldPosition = [](float& latitude, float& longitude) {
            if (!installed) return false;
            latitude = installed->CurrentLatitude();
            longitude = installed->CurrentLongitude();
            return true;
        };
    else
        DW_Coordinate::WorldPosition = nullptr;
}

// The aircraft's offset from the scene's origin moves it on the local grid.
float DW_ScenarioWorldManager::CurrentLatitude() const {
    const engine::Vector3 p = SceneryHost::Get().AircraftPosition();
    return latitude_ + p.z / MetresPerDegree;
}

float DW_ScenarioWorldManager::CurrentLongitude() const {
    const engine::Vector3 p = SceneryHost::Get().AircraftPosition();
    const float c = std::cos(latitude_ * DW_Coordinate::Deg2Rad);
    return longitude_ + (c > 1e-4f ? p.x / (MetresPerDegree * c) : 0.0f);
}

engine::Vector3 DW_ScenarioWorldManager::WorldPositionFromCoords(float latitude, float longitude) const {
    const float c = std::cos(latitude_ * DW_Coordinate::Deg2Rad);
    return engine::Vector3((longitude - longitude_) * MetresPerDegree * c, 0.0f,
                           (latitude - latitude_) * MetresPerDegree);
}
