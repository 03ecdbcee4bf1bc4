// The world manager: where on the globe the flight is. The world flight-simulator scene fills it
// from its terrain; the flight scenes install DW_ScenarioWorldManager, a fixed place with no
// weather stations. While an instance is installed DW_Coordinate::Distance measures from it.
#pragma once

#include <vector>

#include "engine/math/vector3.h"
#include "terrain/dw_weather.h"

namespace engine { class GameObject; }

class DW_WorldManager {
public:
    virtual ~DW_WorldManager();

    // The aircraft's current world position, degrees.
    virtual float CurrentLatitude() const = 0;
    virtual float CurrentLongitude() const = 0;
    // The scene position of a latitude and longitude ((0, 0, 0) without an active terrain).
    virtual engine::Vector3 WorldPositionFromCoords(float latitude, float longitude) const = 0;
    // Drops an object from the list of placed elements; it does not destroy it.
    virtual void RemoveElement(engine::GameObject* element);
    // The weathers of the loaded world tiles, nearest-station candidates for real weather.
    virtual const std::vector<DW_WeatherPtr>& Weathers() const;

    // The installed world manager, or null.
    static DW_WorldManager* instance();
    // Installs `manager` (null clears); the caller keeps it alive while installed.
    static void Install(DW_WorldManager* manager);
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
