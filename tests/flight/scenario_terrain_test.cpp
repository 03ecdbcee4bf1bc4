// The scenarios' ground: generated from their data, finite everywhere, with level airport pads,
// and a usable ground even when the data file is broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/scenes/scenario_terrain.h"
#include "engine/base/log.h"

namespace {

struct Shape {
    const char* scene;
    float minTop;     // the highest ground is at least this high (m)
    bool hasSea;      // some of the field lies below the sea surface
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.scene; }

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

// A runway an aircraft can land on: over at least one of its ends the ground stays under a
// glide path out to 8 km (5 degrees: a steep approach; the usual one is 3).
TEST_P(Terrain, EveryAirportHasAnApproachClearOfTheGround) {
    const ScenarioTerrain t = ScenarioTerrain::Load(GetParam().scene);
    const float slope = std::tan(5.0f * 3.14159265f / 180);
    for (const AirportSite& a : t.airports) {
        const float hr = a.heading * 3.14159265f / 180;
        const float fx = std::sin(hr), fz = std::cos(hr);
        float worst[2] = {-1e9f, -1e9f};  // ground above the path, beyond the far and the near end
        for (int end = 0; end < 2; ++end) {
            const float sign = end == 0 ? 1.0f : -1.0f;
            for (float out = 0; out <= 8000; out += 50) {
                const float along = sign * (0.5f * a.length + out);
                const float ground = std::max(t.HeightAt(a.x + along * fx, a.z + along * fz), 0.0f);
                worst[end] = std::max(worst[end], ground - (a.elevation + slope * out));
            }
        }
        EXPECT_LT(std::min(worst[0], worst[1]), 0.0f)
            << GetParam().scene << " " << a.name << ": the ground is " << worst[0] << " m over the path to the far end and "
            << worst[1] << " m over the one to the near end";
    }
}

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

// A value of the wrong type is a missing value; a size or cell out of range makes the file
// unusable (checked before it is converted: 1e10 is no int, 1e53 no float).
TEST(TerrainData, WrongTypesFallBackAndOutOfRangeIsRefused) {
    struct Case {
        const char* json;
        bool usable;
        int size;
        float cell, base;
        const char* description;
    };
    const Case cases[] = {
        {R"({"size": "33", "cell": true, "base": "deep", "description": 5})", true, 257, 125, -40, ""},
        {R"({"size": null, "cell": [1], "base": {}})", true, 257, 125, -40, ""},
        {R"({"size": 33.7, "cell": 50, "description": "d"})", true, 33, 50, -40, "d"},
        {R"({"size": 2049, "cell": 10000})", true, 2049, 10000, -40, ""},
        {R"({"base": 1e300})", true, 257, 125, -40, ""},
        {R"({"size": 1e10})", false, 0, 0, 0, ""},
        {R"({"size": -1e10})", false, 0, 0, 0, ""},
        {R"({"size": 2050})", false, 0, 0, 0, ""},
        {R"({"cell": 1e53})", false, 0, 0, 0, ""},
        {R"({"cell": 0})", false, 0, 0, 0, ""},
        {R"({"cell": -3})", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ScenarioTerrain t;
        std::string error;
        ASSERT_EQ(ScenarioTerrain::Parse(c.json, "sceneX", t, error), c.usable) << error;
        if (!c.usable) continue;
        EXPECT_EQ(t.size, c.size);
        EXPECT_EQ(t.cell, c.cell);
        EXPECT_EQ(t.base, c.base);
        EXPECT_EQ(t.description, c.description);
    }
}

TEST(TerrainData, FeatureAndAirportValuesOfTheWrongTypeAreMissingValues) {
    ScenarioTerrain t;
    std::string error;
    ASSERT_TRUE(ScenarioTerrain::Parse(R"({"size": 17, "cell": 500,
        "features": [{"type": 3}, {"type": "bump", "height": "high", "radius": 1e300},
                     {"type": "arc", "count": 1e12, "height": 400}],
        "airports": [{"name": 7, "x": "far", "elevation": [], "length": 1e39}]})",
                                       "sceneX", t, error))
        << error;
    ASSERT_EQ(t.features.size(), 2u);
    ASSERT_EQ(t.airports.size(), 1u);
    EXPECT_EQ(t.airports[0].name, "ARP1");
    EXPECT_EQ(t.airports[0].x, 0.0f);
    EXPECT_EQ(t.airports[0].elevation, 5.0f);
    EXPECT_EQ(t.airports[0].length, 3000.0f);
    t.Generate();  // the arc's count is bounded: this returns
    for (float h : t.heights) ASSERT_TRUE(std::isfinite(h));
    EXPECT_NEAR(t.HeightAt(0, 0), 4.5f, 0.01f);  // the pad, at the default elevation
    EXPECT_TRUE(std::isfinite(t.HeightAt(NAN, NAN)));
}

}  // namespace
