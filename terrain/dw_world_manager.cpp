/*
 * Keeps the pointer to the installed world manager, the list of elements placed in the world, and
 * the conversion between coordinates and scene positions for a fixed scenario. Install also hooks
 * the manager into DW_Coordinate, and the destructor undoes both.
 */
#include "terrain/dw_world_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "terrain/scenery_host.h"

namespace {
DW_WorldManager* installed = nullptr;
}  // namespace

DW_WorldManager::~DW_WorldManager() {
    // Only the installed manager clears the pointer; destroying one that was already replaced
    // leaves its successor in place.
    if (installed == this) Install(nullptr);
}

engine::GameObject* DW_WorldManager::AddElement(const DW_WaypointPtr& waypoint, const std::string& templatePath,
                                                float altitude) {
    if (!waypoint || !engine::Resources::Exists(templatePath)) {
        LOG_WARN("world manager: no element '" << templatePath << "' to place");
        return nullptr;
    }
    engine::Vector3 at = WorldPositionFromCoords(waypoint->Latitude, waypoint->Longitude);
    at.y = altitude;
    engine::GameObject* go = engine::Instantiate(engine::Resources::Load(templatePath), at, engine::Quaternion(1, 0, 0, 0));
    if (go) elements_.emplace_back(go);
    return go;
}

void DW_WorldManager::AddPlaced(engine::GameObject* element) {
    if (element) elements_.emplace_back(element);
}

void DW_WorldManager::RemoveElement(engine::GameObject* element) {
    // Also drops entries whose object is gone, which Elements merely skips.
    std::erase_if(elements_, [element](const engine::Ref<engine::GameObject>& e) { return !e || e.get() == element; });
}

std::vector<engine::GameObject*> DW_WorldManager::Elements() const {
    std::vector<engine::GameObject*> out;
    for (const auto& e : elements_)
        if (e) out.push_back(e.get());
    return out;
}

const std::vector<DW_WeatherPtr>& DW_WorldManager::Weathers() const {
    // Static, so that the returned reference stays valid after the call.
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
    // A degree of longitude shrinks with the cosine of the latitude, at 60 degrees to about 55,600
    // m. Close to a pole the offset is dropped rather than divided by almost zero.
    return longitude_ + (c > 1e-4f ? p.x / (MetresPerDegree * c) : 0.0f);
}

engine::Vector3 DW_ScenarioWorldManager::WorldPositionFromCoords(float latitude, float longitude) const {
    // Uses the scenario's latitude, not the target's, so that it matches the scale in
    // CurrentLongitude and the two convert back and forth consistently.
    const float c = std::cos(latitude_ * DW_Coordinate::Deg2Rad);
    return engine::Vector3((longitude - longitude_) * MetresPerDegree * c, 0.0f,
                           (latitude - latitude_) * MetresPerDegree);
}
