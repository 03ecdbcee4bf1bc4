// The high-detail terrain mode with a synthetic zone around Verona (the world database ships
// none): three hand-built pieces and an elements template holding the airport. Entering the zone
// swaps the generated tiles for the pieces, one a frame behind the loading screen; the frame is
// flat around the zone's centre; flying out of the zone's range brings the standard window back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/resources.h"
#include "streamed_world_fixture.h"
#include "core/dw_reference_point.h"
#include "terrain/dw_terrain_manager_hd.h"
#include "world/dw_ils.h"
#include "world/dw_main.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kLat = 45.39496f, kLon = 10.8873f;  // LIPX
const Vector3 kZoneEnds[] = {Vector3(-1200, 20, -900), Vector3(1200, 20, 900)};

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
            GameObject* airport = GameObject::Create("LIPX", &root.transform());
            // The zone's own runway ends of runway 0.
            for (int order = 0; order < 2; ++order) {
                GameObject* end = GameObject::Create("ILS" + std::to_string(order), &airport->transform());
                end->transform().setLocalPosition(kZoneEnds[order]);
                end->transform().setLocalRotation(engine::Quat::Euler(0, 50.0f + 180.0f * float(order), 0));
                auto* ils = end->AddComponent<DW_ILS>();
                ils->runwayIndex = 0;
                ils->runwayOrder = order;
                ils->ILS_ID = "LIPX_0_" + std::to_string(order);
            }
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

// Anchors made over the standard window re-attach as soon as the zone is in place, in the frame
// where it completes, not at their next interval: one on a coordinate takes the zone's flat frame,
// one on a runway end follows the zone's own marker of that end.
TEST_F(TerrainHDTest, ReferencePointsReattachWhenTheZoneIsInPlace) {
    DW_Main::ZoneHDs.clear();
    Load(kLat, kLon);
    ASSERT_EQ(world->TerrainMode, DW_TerrainMode::Standard);
    engine::Transform* onPoint = DW_ReferencePoint::CreateLinkedToWorldPoint(kLat + 0.1f, kLon - 0.2f, 1500, 30, "hd");
    engine::Transform* onEnd = DW_ReferencePoint::CreateLinkedToILS("LIPX", false, "hd");
    ASSERT_TRUE(onPoint);
    ASSERT_TRUE(onEnd) << "the standard tile's runway ends";
    DW_Main::ZoneHDs = {DW_ZoneHD("TEST_HD", kLat, kLon, 3, 40000, 45000)};
    world->LoadWorld(kLat, kLon);
    ASSERT_EQ(world->TerrainMode, DW_TerrainMode::HD);
    for (int i = 0; i < 10 && world->IsLoading(); ++i) Step();
    ASSERT_TRUE(hd().Loaded);
    ASSERT_EQ(host.progress.calls.back(), "done");

    const double phi = kLat * 3.14159265358979 / 180;
    const double perLat = 111132.95 - 559.822 * std::cos(2 * phi) + 1.175 * std::cos(4 * phi);
    const double perLon = 111132.95 * std::cos(phi);
    const Vector3 p = onPoint->position();
    EXPECT_NEAR(p.x, -0.2 * perLon, 1.0);
    EXPECT_NEAR(p.y, 1500, 0.01);
    EXPECT_NEAR(p.z, 0.1 * perLat, 1.0);
    // Runway end 0 of the zone, 10 m above it (the guidance camera's pose).
    const engine::Transform* end = engine::GameObject::Find("ILS0") ? &engine::GameObject::Find("ILS0")->transform() : nullptr;
    ASSERT_TRUE(end);
    const Vector3 want = end->position() + Vector3(0, 10, 0);
    EXPECT_NEAR(onEnd->position().x, want.x, 0.01);
    EXPECT_NEAR(onEnd->position().y, want.y, 0.01);
    EXPECT_NEAR(onEnd->position().z, want.z, 0.01);
}

}  // namespace
