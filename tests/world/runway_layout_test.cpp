// The runway generator's strips and the layouts drawn for the world's airports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "world/dw_main.h"
#include "world/dw_runway_layout.h"

namespace {

using engine::Vector3;

// Area of the triangles facing up (seen from above) and of those facing down.
struct Faces {
    double up = 0, down = 0;
};
Faces FacesOf(const RunwayGenerator& g) {
    Faces f;
    for (std::size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
        const Vector3 a = g.vertices[g.triangles[t]], b = g.vertices[g.triangles[t + 1]], c = g.vertices[g.triangles[t + 2]];
        const Vector3 n = engine::Vec3::Cross(b - a, c - a);
        (n.y > 0 ? f.up : f.down) += 0.5 * std::fabs(double(n.y));
    }
    return f;
}

struct StripCase {
    const char* name;
    float length, width;
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class RunwayStrip : public ::testing::TestWithParam<StripCase> {
protected:
    engine::Engine engine_;
};

// A strip along north: 200 m segments (the last one short), covering length x width facing up,
// and a texture that runs from row 2 to 0 and back every 200 m: at distance d the row is the
// triangle wave |2 - (d mod 400) / 100|.
TEST_P(RunwayStrip, SegmentsCoverTheStripAndTheTextureRepeats) {
    const StripCase& c = GetParam();
    auto* g = engine::GameObject::Create("r")->AddComponent<RunwayGenerator>();
    g->AddRunwayLine(Vector3(0), engine::Vec3::Forward(), c.length, c.width);
    const int segments = int(std::ceil(c.length / 200));
    ASSERT_EQ(g->vertices.size(), std::size_t(2 * (segments + 1)));
    ASSERT_EQ(g->uv.size(), g->vertices.size());
    EXPECT_EQ(g->triangles.size(), std::size_t(6 * segments));
    const Faces f = FacesOf(*g);
    EXPECT_NEAR(f.up, double(c.length) * c.width, 1e-3 * c.length * c.width);
    EXPECT_EQ(f.down, 0.0) << "every triangle faces the sky";
    for (std::size_t i = 0; i < g->vertices.size(); ++i) {
        const Vector3 v = g->vertices[i];
        EXPECT_NEAR(std::fabs(v.x), c.width / 2, 1e-3f);
        EXPECT_EQ(g->uv[i].x, v.x > 0 ? 1.0f : 0.0f) << "the +side column is 1";
        const float d = v.z;
        EXPECT_NEAR(g->uv[i].y, std::fabs(2 - std::fmod(d, 400.0f) / 100), 1e-3f) << "at " << d << " m";
    }
    EXPECT_NEAR(g->vertices.back().z, c.length, 1e-3f);
    ASSERT_EQ(g->lines.size(), 1u);
    EXPECT_EQ(g->lines[0].runwayWidth, c.width);
    EXPECT_NEAR(g->lines[0].lineVect.z, c.length, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Strips, RunwayStrip,
                         ::testing::Values(StripCase{"whole_segments", 2400, 45}, StripCase{"short_last", 500, 50},
                                           StripCase{"shorter_than_a_segment", 150, 30},
                                           StripCase{"odd_segment_count", 3050, 60}),
                         [](const auto& i) { return std::string(i.param.name); });

// BuildRunway draws the middle half of each record, centred on its offset along its heading; the
// filters get the one mesh.
TEST(RunwayGeneratorTest, BuildRunwayDrawsTheMiddleHalfOnTheHeading) {
    engine::Engine engine_;
    engine::GameObject* go = engine::GameObject::Create("r");
    auto* g = go->AddComponent<RunwayGenerator>();
    auto* filter = go->AddComponent<engine::MeshFilter>();
    g->RunwaysMeshes.push_back(filter);
    World_runway east;
    east.Lenght = 2000;
    east.Heading = 90;
    east.Offset = Vector3(10, 0, 20);
    g->BuildRunway({east}, "LIPX");
    ASSERT_TRUE(filter->mesh);
    EXPECT_EQ(filter->mesh->vertices.size(), g->vertices.size());
    const engine::Bounds& b = filter->mesh->bounds();
    EXPECT_NEAR(b.min().x, 10 - 500, 0.01f);
    EXPECT_NEAR(b.max().x, 10 + 500, 0.01f);
    const float width = b.max().z - b.min().z;
    EXPECT_GE(width, 50.0f);
    EXPECT_LE(width, 59.0f);
    EXPECT_NEAR(width, std::round(width), 1e-3f) << "50 m and a whole number more";
    EXPECT_NEAR(b.center.z, 20, 0.01f);
}

// Every airport the data holds, and so every airport the weekly draw can pick, has a layout with a
// runway that can be flown from: finite, at least 800 m, its ends named as the runway's
// designators (published rule: the heading in tens of degrees, 36 for north).
TEST(AirportLayoutTest, EveryAirportOfTheDataHasADrawnLayout) {
    DW_Main::Reset();
    DW_Main::Init();
    ASSERT_GT(DW_Main::Airports.size(), 1000u);
    for (const DW_AirportPtr& a : DW_Main::Airports) {
        ASSERT_TRUE(a);
        const World_airport layout = AirportLayoutOf(*a);
        ASSERT_FALSE(layout.Runways.empty()) << a->Ident;
        const World_runway& r = layout.Runways.front();
        EXPECT_TRUE(std::isfinite(r.Lenght) && r.Lenght >= 800) << a->Ident << " " << r.Lenght;
        EXPECT_TRUE(std::isfinite(r.Heading)) << a->Ident;
        EXPECT_EQ(layout.Ident, a->Ident);
    }
    // The weekly pairs of five years: both airports are in the list.
    for (int year = 2026; year <= 2030; ++year)
        for (int week = 0; week <= 52; ++week) {
            const auto [from, to] = DW_Main::WeeklyChallengeIndices(year, week);
            ASSERT_GE(from, 0);
            ASSERT_LT(std::size_t(to), DW_Main::Airports.size());
            EXPECT_FALSE(AirportLayoutOf(*DW_Main::Airports[std::size_t(to)]).Runways.empty());
        }
    DW_Main::Reset();
}

struct DesignatorCase {
    float heading;
    const char* le;
    const char* he;
};

TEST(AirportLayoutTest, RecordsWithoutUsableRunwayFiguresStillGetARunway) {
    const DesignatorCase cases[] = {{0, "36", "18"}, {92, "09", "27"}, {355, "36", "18"}, {4, "36", "18"},
                                    {-90, "27", "09"}, {184, "18", "36"}};
    for (const auto& c : cases) {
        DW_Airport a;
        a.Ident = "TEST";
        a.Orientation = c.heading;
        a.Lenght = 2500;
        const World_runway r = AirportLayoutOf(a).Runways.front();
        EXPECT_EQ(r.LEIdent, c.le) << c.heading;
        EXPECT_EQ(r.HEIdent, c.he) << c.heading;
        EXPECT_EQ(r.Lenght, 2500);
    }
    for (float length : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        DW_Airport a;
        a.Lenght = length;
        a.Orientation = std::numeric_limits<float>::quiet_NaN();
        const World_runway r = AirportLayoutOf(a).Runways.front();
        EXPECT_EQ(r.Lenght, 2000) << length;
        EXPECT_EQ(r.Heading, 0) << length;
    }
    DW_Airport shortStrip;
    shortStrip.Lenght = 300;
    EXPECT_EQ(AirportLayoutOf(shortStrip).Runways.front().Lenght, 800);
}

}  // namespace
