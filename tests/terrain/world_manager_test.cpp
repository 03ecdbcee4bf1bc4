// The flight scenes' world manager: a fixed place, scene positions on a flat grid around it at
// the sphere's 111 195 m per degree of latitude (2 pi x 6371 km / 360), and the aircraft's world
// position moving with its scene position.
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/dw_world_manager.h"
#include "weather_scene_fixture.h"

namespace {

TEST_F(WeatherScene, ScenarioWorldPlacesCoordinatesOnAFlatGridAroundItsPlace) {
    DW_ScenarioWorldManager world(45.0f, 0.0f);
    const float degree = 2.0f * 3.14159265f * 6371000.0f / 360.0f;
    struct Case {
        float lat, lon, x, z;
    };
    const Case cases[] = {{45.0f, 0.0f, 0.0f, 0.0f},
                          {46.0f, 0.0f, 0.0f, degree},
                          {44.5f, 0.0f, 0.0f, -0.5f * degree},
                          {45.0f, 1.0f, degree * std::cos(45.0f * 3.14159265f / 180.0f), 0.0f}};
    for (const Case& c : cases) {
        const engine::Vector3 p = world.WorldPositionFromCoords(c.lat, c.lon);
        EXPECT_NEAR(p.x, c.x, 2.0f) << c.lat << "," << c.lon;
        EXPECT_NEAR(p.z, c.z, 2.0f) << c.lat << "," << c.lon;
        EXPECT_EQ(p.y, 0.0f);
    }
    host.position = engine::Vector3(0.0f, 1000.0f, degree);
    EXPECT_NEAR(world.CurrentLatitude(), 46.0f, 1e-3f);
    EXPECT_NEAR(world.CurrentLongitude(), 0.0f, 1e-6f);

    // Installed, it is where distances are measured from; gone, they fall back.
    DW_WorldManager::Install(&world);
    EXPECT_EQ(DW_WorldManager::instance(), &world);
    DW_Coordinate north(0.0f, 47.0f);  // longitude first
    EXPECT_NEAR(north.Distance(), degree, 500.0f);
}

TEST_F(WeatherScene, AWorldManagerGoneIsNoLongerInstalled) {
    {
        DW_ScenarioWorldManager world(10.0f, 20.0f);
        DW_WorldManager::Install(&world);
    }
    EXPECT_EQ(DW_WorldManager::instance(), nullptr);
    EXPECT_EQ(DW_Coordinate(0.0f, 0.0f).Distance(), 100000.0f) << "no world running";
}

}  // namespace
