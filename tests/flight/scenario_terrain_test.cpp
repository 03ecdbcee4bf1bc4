// The scenarios' ground: generated from their data, finite everywhere, with level airport pads,
// and a usable ground even when the data file is broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/scenes/scenario_terrain.h"
#include "engine/base/log.h"

namespace {

struct Shape {
    const char* scene;
    float minTop;     // the highest ground is at least this high (m)
    bool hasSea;      // some of the field lies below the sea surface
};

class Terrain : public ::testing::TestWithParam<Shape> {};

TEST_P(Terrain, FiniteGroundLevelPadsAndItsCharacter) {
    const Shape& c = GetParam();
    const ScenarioTerrain t = ScenarioTerrain::Load(c.scene);
    ASSERT_EQ(t.heights.size(), static_cast<std::size_t>(t.size) * t.size);
    ASSERT_EQ(t.airports.size(), 3u);
    for (float h : t.heights) ASSERT_TRUE(std::isfinite(h));
    const auto [lo, hi] = std::minmax_element(t.heights.begin(), t.heights.end());
    EXPECT_GE(*hi, c.minTop) << c.scene;
    EXPECT_EQ(*lo < 0.0f, c.hasSea) << c.scene;
    // The field covers the random start ring (up to 10 km out on each axis).
    EXPECT_LE(t.originX(), -10000.0f);
    for (const AirportSite& a : t.airports) {
        // Along and across the runway, the pad is flat at its elevation (the runway sits on it).
        const float hr = a.heading * 3.14159265f / 180;
        for (float along : {-0.5f * a.length, 0.0f, 0.5f * a.length})
            for (float across : {-0.5f * a.width, 0.5f * a.width}) {
                const float x = a.x + along * std::sin(hr) + across * std::cos(hr);
                const float z = a.z + along * std::cos(hr) - across * std::sin(hr);
                EXPECT_NEAR(t.HeightAt(x, z), a.elevation - 0.5f, 0.01f) << c.scene << " " << a.name;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Terrain,
                         ::testing::Values(Shape{"scene1", 300, true},   // island group
                                           Shape{"scene2", 1200, false}, // canyon in a plateau
                                           Shape{"scene3", 900, true},   // arctic coast
                                           Shape{"scene4", 400, true},   // arc of islands
                                           Shape{"scene5", 1500, true}), // volcano
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(TerrainData, BrokenOrMissingDescriptionFallsBackToAnIsland) {
    engine::log::setStderr(false);
    ScenarioTerrain t;
    std::string error;
    EXPECT_FALSE(ScenarioTerrain::Parse("{ not json", "sceneX", t, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ScenarioTerrain::Parse(R"({"size": 1})", "sceneX", t, error));
    const ScenarioTerrain fallback = ScenarioTerrain::Load("scene-that-does-not-exist");
    EXPECT_NE(engine::log::lastLine().find("scene-that-does-not-exist"), std::string::npos);
    EXPECT_EQ(fallback.airports.size(), 3u);
    EXPECT_FALSE(fallback.heights.empty());
    engine::log::setStderr(true);
}

}  // namespace
