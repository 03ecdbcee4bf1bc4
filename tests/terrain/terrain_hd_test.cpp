// The high-detail terrain mode with a synthetic zone around Verona (the world database ships
// none): three hand-built pieces and an elements template holding the airport. Entering the zone
// swaps the generated tiles for the pieces, one a frame behind the loading screen; the frame is
// flat around the zone's centre; flying out of the zone's range brings the standard window back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/resources.h"
#include "streamed_world_fixture.h"
#include "terrain/dw_terrain_manager_hd.h"
#include "world/dw_main.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kLat = 45.39496f, kLon = 10.8873f;  // LIPX

class TerrainHDTest : public StreamedWorldTest {
protected:
    void SetUp() override {
        StreamedWorldTest::SetUp();
        DW_Main::Init();
        for (int n = 1; n <= 3; ++n)
            engine::Resources::Register("dworld/HD/TEST_HD/Terrain0" + std::to_string(n), [n](GameObject& root) {
                root.setName("Piece" + std::to_string(n));
                root.transform().setPosition(Vector3(float(n - 2) * 10000, 0, 0));
            });
        engine::Resources::Register("dworld/HD/TEST_HD/Elements", [](GameObject& root) {
            root.setName("Elements");
            GameObject::Create("LIPX", &root.transform());
        });
        DW_Main::ZoneHDs = {DW_ZoneHD("TEST_HD", kLat, kLon, 3, 40000, 45000)};
    }
    void TearDown() override {
        DW_Main::ZoneHDs.clear();
        StreamedWorldTest::TearDown();
    }
    DW_TerrainManagerHD& hd() { return *world->TerrainManagerHD; }
};

TEST_F(TerrainHDTest, AZoneHoldingTheLoadPointLoadsItsPiecesAFrameEach) {
    host.aircraft->transform().setPosition(Vector3(0, 1000, 0));
    world->LoadWorld(kLat + 0.1f, kLon);
    EXPECT_EQ(world->TerrainMode, DW_TerrainMode::HD);
    ASSERT_TRUE(world->CurrentZoneHD);
    EXPECT_EQ(host.loadingScreens, 1);
    for (int i = 0; i < 10 && world->IsLoading(); ++i) Step();
    EXPECT_FALSE(world->IsLoading());
    EXPECT_TRUE(hd().Loaded);
    const std::vector<std::string> calls = {"p3", "p6", "p9", "done"};  // ninths of the bar: 1/3, 2/3, 1
    EXPECT_EQ(host.progress.calls, calls);
    ASSERT_EQ(host.progress.frames.size(), 4u);
    EXPECT_LT(host.progress.frames[0], host.progress.frames[1]) << "one piece a frame";
    EXPECT_EQ(hd().HDTerrains.size(), 3u);
    EXPECT_EQ(hd().HDTerrain->transform().childCount(), 3);
    EXPECT_EQ(host.placedAirports, std::vector<std::string>{"LIPX"}) << "the zone's airport gets its additional objects";
    EXPECT_FALSE(terrain().gameObject().activeSelf()) << "the generated tiles are put away";

    // Flat metres around the zone's centre, by the published metres per degree at its latitude.
    const double phi = kLat * 3.14159265358979 / 180;
    const double perLat = 111132.95 - 559.822 * std::cos(2 * phi) + 1.175 * std::cos(4 * phi);
    const double perLon = 111132.95 * std::cos(phi);
    const Vector3 p = world->WorldPositionFromCoords(kLat + 0.1f, kLon - 0.2f);
    EXPECT_NEAR(p.z, 0.1 * perLat, 1.0);
    EXPECT_NEAR(p.x, -0.2 * perLon, 1.0);
    // Repos put the aircraft over the load point; its coordinate reads back within a metre.
    const Vector3 a = host.aircraft->transform().position();
    EXPECT_NEAR(a.z, 0.1 * perLat, 1.0);
    PhysicsStep();
    EXPECT_NEAR(world->CurrentLatitude(), kLat + 0.1f, 1e-5);
    EXPECT_NEAR(world->CurrentLongitude(), kLon, 1e-5);
}

TEST_F(TerrainHDTest, LeavingTheZonesRangeBringsTheStandardWindowBack) {
    world->LoadWorld(kLat, kLon);
    for (int i = 0; i < 10 && world->IsLoading(); ++i) Step();
    ASSERT_EQ(world->TerrainMode, DW_TerrainMode::HD);
    // 42 km north: inside the 45 km range out, still the zone.
    host.aircraft->transform().setPosition(Vector3(0, 1000, 42000));
    PhysicsStep();
    EXPECT_EQ(world->TerrainMode, DW_TerrainMode::HD);
    // 47 km north: out.
    host.aircraft->transform().setPosition(Vector3(0, 1000, 47000));
    PhysicsStep();
    EXPECT_EQ(world->TerrainMode, DW_TerrainMode::Standard);
    EXPECT_FALSE(hd().Loaded);
    EXPECT_TRUE(hd().HDTerrains.empty());
    EXPECT_TRUE(terrain().gameObject().activeSelf());
    for (int i = 0; i < 20 && world->IsLoading(); ++i) Step();
    EXPECT_TRUE(terrain().Loaded);
    EXPECT_NEAR(world->CurrentLatitude(), kLat + 47000 / 111132.95 * 1.0, 0.02) << "loaded where the aircraft is";
    // Flying back within 40 km of the centre enters the zone again.
    const Vector3 centre = world->WorldPositionFromCoords(kLat + 0.2f, kLon);
    host.aircraft->transform().setPosition(Vector3(centre.x, 1000, centre.z));
    PhysicsStep();
    EXPECT_EQ(world->TerrainMode, DW_TerrainMode::HD);
}

}  // namespace
