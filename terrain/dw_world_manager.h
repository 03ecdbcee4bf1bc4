// The world manager: where on the globe the flight is. The world flight-simulator scene fills it
// from its terrain; the flight scenes install DW_ScenarioWorldManager, a fixed place with no
// weather stations. While an instance is installed DW_Coordinate::Distance measures from it.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/ref.h"
#include "terrain/dw_weather.h"
#include "world/dw_waypoint.h"

namespace engine { class GameObject; }

class DW_WorldManager {
public:
    virtual ~DW_WorldManager();

    // The aircraft's current world position, degrees.
    virtual float CurrentLatitude() const = 0;
    virtual float CurrentLongitude() const = 0;
    // The scene position of a latitude and longitude ((0, 0, 0) without an active terrain).
    virtual engine::Vector3 WorldPositionFromCoords(float latitude, float longitude) const = 0;
    // Places an element at `waypoint`, `altitude` metres up: an instance of the template at the
    // scene position of the waypoint's coordinate, kept in the list of placed elements; null (and
    // a log line) when the template does not exist.
    virtual engine::GameObject* AddElement(const DW_WaypointPtr& waypoint, const std::string& templatePath,
                                           float altitude);
    // Drops an object from the list of placed elements; it does not destroy it.
    virtual void RemoveElement(engine::GameObject* element);
    // Keeps an object the world placed itself (airports, buildings) in the list of placed elements.
    void AddPlaced(engine::GameObject* element);
    // The placed elements still alive.
    std::vector<engine::GameObject*> Elements() const;
    // The weathers of the loaded world tiles, nearest-station candidates for real weather.
    virtual const std::vector<DW_WeatherPtr>& Weathers() const;

    // The installed world manager, or null.
    static DW_WorldManager* instance();
    // Installs `manager` (null clears); the caller keeps it alive while installed.
    static void Install(DW_WorldManager* manager);

private:
    std::vector<engine::Ref<engine::GameObject>> elements_;
};

// A flight scene's world: the scenario at a fixed latitude and longitude, scene positions on a
// local flat-earth grid around it (x east, z north), no stations.
class DW_ScenarioWorldManager : public DW_WorldManager {
public:
    DW_ScenarioWorldManager(float latitude, float longitude) : latitude_(latitude), longitude_(longitude) {}
    float CurrentLatitude() const override;
    float CurrentLongitude() const override;
    engine::Vector3 WorldPositionFromCoords(float latitude, float longitude) const override;

    // Metres per degree of latitude on the 6371 km sphere.
    static constexpr float MetresPerDegree = 111194.93f;

private:
    float latitude_, longitude_;
};
