// The world flight simulator's flight-plan box flown headless from the player's default airport
// (Verona Villafranca) over the streamed relief, for a table of aircraft and seeds: the aircraft
// starts on the airport's runway, takes off, turns over the Po plain and flies on across tile
// shifts; the world coordinate runs on without a jump while the scene position stays near the
// origin.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_step_landing.h"
#include "flight/flight_fixture.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_terrain_manager.h"
#include "test_pilot.h"
#include "world/dw_height_cells.h"
#include "world/dw_main.h"

namespace {

struct WorldCase {
    std::string aircraft;
    std::uint64_t seed;
};

void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class WorldFlight : public FlightTest, public testing::WithParamInterface<WorldCase> {};

TEST_P(WorldFlight, TakesOffFromTheDefaultAirportAndFliesAcrossTileShifts) {
    const WorldCase& c = GetParam();
    std::unique_ptr<TakeOffPilot> pilot;
    engine::Vector3 start{0.0f};
    float worstExcess = -1e9f, farthest = 0, tileEdge = 0, lat = 0, lon = 0;
    engine::Vector3 lastPosition{0.0f};  // of the aircraft at the last change of the coordinate
    engine::Vector3 lastFrame{0.0f};     // of the aircraft a frame ago
    float worstMoveBack = 0;             // largest miss of a move of the origin against a tile edge
    int movesBack = 0;
    int shiftsAtStart = -1, shifts = 0;
    bool placed = false, measuring = false;  // the first change is the take-off step's placement
    FlightOptions o;
    o.box = "0601";
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 200;
    o.pilot = [&](double t) {
        DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
        Level* level = Level::ActiveLevel.get();
        if (!world || !level || !level->ActiveAircraft) return;
        DW_TerrainManager& terrain = *world->TerrainManager;
        const engine::Vector3 p = level->ActiveAircraft.gameObject()->transform().position();
        if (!pilot) {
            auto* step = level->Steps.empty() ? nullptr : dynamic_cast<LevelStep_TakeOff*>(level->Steps[0].get());
            engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
            if (!airport) return;
            placed = airport->name() == "LIPX";
            start = p;
            lastFrame = p;
            pilot = std::make_unique<TakeOffPilot>(airport->transform().position(),
                                                   airport->transform().eulerAngles().y, airport->transform().position().y);
            tileEdge = world->LatitudeHeight();
            shiftsAtStart = terrain.Shifts;
            lat = world->CurrentLatitude();
            lon = world->CurrentLongitude();
            lastPosition = p;
        }
        if (pilot->climbedAt < 0) {
            pilot->Fly(t);
        } else {  // south-south-west over the Po plain, 1500 m up, at a brisk speed
            TestPilot::Sense s;
            if (TestPilot::Read(s)) {
                TestPilot::HoldHeading(s, 200);
                TestPilot::HoldHeight(s, 1500, 15);
                TestPilot::Set("throttle", 1);
            }
        }
        farthest = std::max({farthest, std::fabs(p.x), std::fabs(p.z)});
        // A move of the origin puts the aircraft back by one tile edge on one axis (less the
        // frame's own travel, some 8 m).
        for (float jump : {p.x - lastFrame.x, p.z - lastFrame.z})
            if (shiftsAtStart >= 0 && std::fabs(jump) > tileEdge / 2) {
                worstMoveBack = std::max(worstMoveBack, std::fabs(std::fabs(jump) - tileEdge));
                ++movesBack;
            }
        lastFrame = p;
        shifts = terrain.Shifts - shiftsAtStart;
        if (world->CurrentLatitude() != lat || world->CurrentLongitude() != lon) {
            const float north = (world->CurrentLatitude() - lat) * 111132.95f;
            const float east = DW_Coordinate::WrapLongitude(world->CurrentLongitude() - lon) * 111132.95f *
                               std::cos(lat * DW_Coordinate::Deg2Rad);
            // The aircraft's travel since the last change, a tile's move of the origin taken back.
            engine::Vector3 d = p - lastPosition;
            for (float* axis : {&d.x, &d.z})
                if (std::fabs(*axis) > tileEdge / 2) *axis -= std::copysign(tileEdge, *axis);
            // No more than that travel on the window's scale (a scene metre is within 7% of a metre
            // of the globe), plus the 0.4 m a float latitude holds.
            if (measuring) worstExcess = std::max(worstExcess, std::hypot(north, east) - 1.07f * std::hypot(d.x, d.z) - 1.0f);
            measuring = true;
            lat = world->CurrentLatitude();
            lon = world->CurrentLongitude();
            lastPosition = p;
        }
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(pilot) << "no take-off step at an airport";
    EXPECT_TRUE(placed) << "the default plan starts at LIPX";
    // On the levelled runway at the airport's relief height.
    const DW_AirportPtr lipx = DW_Main::findAirport("LIPX");
    ASSERT_TRUE(lipx);
    EXPECT_NEAR(start.y, *DW_HeightCells::ReliefHeight(lipx->Latitude, lipx->Longitude), 6.0f);
    EXPECT_TRUE(pilot->airborne) << "still rolling; top speed " << pilot->topGroundSpeed << " m/s";
    EXPECT_GE(pilot->climbedAt, 0.0) << pilot->crash;
    EXPECT_TRUE(pilot->crash.empty()) << pilot->crash;
    EXPECT_GE(shifts, 1) << "the flight crossed a tile";
    EXPECT_EQ(movesBack, shifts) << "each shift moved the aircraft back once";
    EXPECT_LT(worstMoveBack, 20.0f) << "by one tile edge";
    EXPECT_LT(farthest, 1.5f * tileEdge + 600) << "the floating origin keeps the aircraft over the window";
    EXPECT_LT(worstExcess, 0.0f) << "the coordinate jumped further than the aircraft flew";
}

std::vector<WorldCase> Cases() {
    std::vector<WorldCase> out;
    for (const char* a : {"F18", "C130", "A10"})
        for (std::uint64_t seed : {1u, 4u, 9u}) out.push_back({a, seed});
    return out;
}

INSTANTIATE_TEST_SUITE_P(AircraftSeed, WorldFlight, testing::ValuesIn(Cases()),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

}  // namespace
