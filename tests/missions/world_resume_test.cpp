// A world flight left in the air and continued: the player's plan from Verona over a waypoint 6 km
// out along the runway to Venice. The flight takes off, passes the waypoint and leaves from the
// pause screen; the box then continues it where it was: position, height, heading, speed, fuel
// and level time come back, and the passed waypoint is not flown again. Over a table of aircraft
// and seeds. The stored keys and the Continue check are tested without flying below.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "flight/flight_fixture.h"
#include "frontend/flight_screens.h"
#include "missions/world_levels.h"
#include "terrain/dw_streamed_world.h"
#include "test_pilot.h"
#include "world/dw_main.h"

namespace {

using engine::Prefs;

// Great-circle metres on the 6371 km sphere, in double precision (independent of the game's).
double Metres(double lat1, double lon1, double lat2, double lon2) {
    // a and b are the sines of half the latitude and longitude differences, with r turning degrees
    // into radians. The haversine form keeps its precision for points only metres apart, which the
    // 50 m check of the resumed position needs.
    const double r = 3.14159265358979 / 180, a = std::sin((lat2 - lat1) * r / 2), b = std::sin((lon2 - lon1) * r / 2);
    const double h = a * a + std::cos(lat1 * r) * std::cos(lat2 * r) * b * b;
    return 2 * 6371000.0 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

// The point `km` from (lat, lon) along `bearing` on the sphere.
DW_WaypointPtr PointAlong(double lat, double lon, double bearing, double km, const std::string& ident) {
    // d is the distance as an angle at the sphere's centre: 6 km / 6371 km is about 0.00094 rad.
    // The latitude p2 comes first because the longitude formula below uses it.
    const double r = 3.14159265358979 / 180, d = km / 6371.0, p1 = lat * r, l1 = lon * r, b = bearing * r;
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
    const double l2 = l1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    // The coordinate takes longitude before latitude, the reverse of this function's own
    // parameters.
    auto w = std::make_shared<DW_Waypoint>("WPW" + ident, ident, "W", DW_Coordinate(float(l2 / r), float(p2 / r)));
    return w;
}

// Verona, a waypoint 6 km out along runway 05, Venice.
DW_FlightPlanPtr VeronaVenicePlan() {
    // Init runs before the airport lookups below.
    DW_Main::Init();
    auto plan = std::make_shared<DW_FlightPlan>();
    const DW_AirportPtr lipx = DW_Main::findAirport("LIPX");
    plan->AddTarget(lipx);
    // The waypoint lies along the airport's own Orientation, so an aircraft that takes off and
    // keeps roughly straight on passes it.
    plan->AddTarget(PointAlong(lipx->Latitude, lipx->Longitude, lipx->Orientation, 6, "OUTER"));
    plan->AddTarget(DW_Main::findAirport("LIPZ"));
    return plan;
}

// One row of the table. The seed drives the first stretch, and the continued flight gets seed +
// 100.
struct ResumeCase {
    std::string aircraft;
    std::uint64_t seed;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class WorldResume : public FlightTest, public testing::WithParamInterface<ResumeCase> {
protected:
    // The box's Continue flag and the plans are static state that outlives a test. They are
    // cleared so that the next aircraft in the table starts its own flight from the runway.
    void TearDown() override {
        if (PlayBoxPtr box = PlayBox::Find("0601")) box->Continue = false;
        DW_Main::UserFlightPlan = nullptr;
        DW_Main::FlightPlan = nullptr;
        DW_Main::Reset();
        FlightTest::TearDown();
    }
};

// A snapshot of the flight, filled once just before pausing and once just after continuing, so the
// two can be compared field by field. Only the first stretch uses done.
struct Left {
    bool done = false;
    float lat = 0, lon = 0, y = 0, heading = 0, speed = 0, fuel = 0, levelTime = 0;
};

TEST_P(WorldResume, LeftInTheAirAndContinuedWhereItWas) {
    const ResumeCase& c = GetParam();
    DW_FlightPlanPtr plan = VeronaVenicePlan();
    DW_Main::UserFlightPlan = plan;
    // Later expectations count on this layout: point 0 is Verona, 1 the waypoint, 2 Venice. An
    // extra point from a split leg would shift the step and save point numbers.
    ASSERT_EQ(plan->points.size(), 3u) << "no leg needs splitting";

    // --- the first stretch: take off, pass the waypoint, pause and exit ---
    std::unique_ptr<TakeOffPilot> pilot;
    Left left;
    // -1 means not paused yet. Pausing sets it to 0, and from then on it counts the pilot's calls.
    int pausedFrames = -1;
    FlightOptions o;
    o.box = "0601";
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 240;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->ActiveAircraft || left.done) return;
        if (pausedFrames >= 0) {
            // Exit is pressed on the second call after the pause (0 to 1, then 1 to 2), not in the
            // call that pressed Pause.
            if (++pausedFrames == 2) {
                FlightScreens::Press("Exit");
                left.done = true;
            }
            return;
        }
        if (!pilot) {
            // The pilot can be built only once the level runs, because the runway's position,
            // heading and height come from the target of its take-off step. Until that target
            // exists, the callback simply waits for a later call.
            auto* step = level->Steps.empty() ? nullptr : dynamic_cast<LevelStep_TakeOff*>(level->Steps[0].get());
            engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
            if (!airport) return;
            pilot = std::make_unique<TakeOffPilot>(airport->transform().position(), airport->transform().eulerAngles().y,
                                                   airport->transform().position().y);
        }
        // climbedAt stays negative until the take-off pilot has finished its climb. After that it
        // is no longer called and the autopilot holds below take over.
        if (pilot->climbedAt < 0) {
            pilot->Fly(t);
            return;
        }
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        TestPilot::HoldHeading(s, 46);
        TestPilot::HoldHeight(s, 1500, 15);
        TestPilot::Set("throttle", 0.8f);
        // Past the waypoint (step 2 flies to Venice) and settled: leave from the pause screen.
        if (level->CurrentStepIndex >= 2 && t > pilot->climbedAt + 15) {
            // The snapshot is taken in the same call as the Pause press and before it, so it
            // describes the state that should be saved.
            const DW_WorldManager* world = DW_WorldManager::instance();
            engine::GameObject* go = level->ActiveAircraft.gameObject();
            left.lat = world->CurrentLatitude();
            left.lon = world->CurrentLongitude();
            left.y = go->transform().position().y;
            left.heading = go->transform().eulerAngles().y;
            left.speed = level->ActiveAircraft->Velocita;
            left.fuel = level->ActiveAircraft->FuelLeft;
            left.levelTime = level->LevelTime;
            // A failed assertion here returns from the lambda only. pausedFrames then stays -1 and
            // the next call tries again, with the failure already recorded.
            ASSERT_TRUE(FlightScreens::Press("Pause"));
            pausedFrames = 0;
        }
    };
    // The fixture's engine is released before the headless run starts, here and again before the
    // second run.
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    // This check must come before the next one, whose message reads pilot->climbedAt and so needs
    // a pilot.
    ASSERT_TRUE(pilot && pilot->climbedAt >= 0) << (pilot ? pilot->crash : "no take-off step");
    ASSERT_TRUE(left.done) << "the waypoint was not reached; paused frames " << pausedFrames << " climbed at " << pilot->climbedAt;

    // The saved flight, as the table of stored keys says.
    EXPECT_EQ(Prefs::GetString("ContinueData_Aircraft"), c.aircraft);
    // Latitude and longitude must come back exactly as read, while the values below are allowed a
    // small tolerance.
    EXPECT_EQ(Prefs::GetFloat("ContinueData_Latitude"), left.lat);
    EXPECT_EQ(Prefs::GetFloat("ContinueData_Longitude"), left.lon);
    EXPECT_NEAR(Prefs::GetFloat("ContinueData_Altitude"), left.y, 0.5f);
    EXPECT_NEAR(Prefs::GetFloat("ContinueData_Heading"), left.heading, 0.5f);
    EXPECT_NEAR(Prefs::GetFloat("ContinueData_Speed"), left.speed, 1.0f);
    EXPECT_NEAR(Prefs::GetFloat("ContinueData_FuelLeft"), left.fuel, 1.0f);
    EXPECT_NEAR(Prefs::GetFloat("ContinueData_LevelTime"), left.levelTime, 0.1f);
    // Step 0 is the take-off, step 1 the waypoint and step 2 the leg to Venice.
    EXPECT_EQ(Prefs::GetInt("ContinueData_CurrentStep"), 2);
    EXPECT_EQ(Prefs::GetInt("FLIGHTPLANE_SAVEPOINT"), 1) << "the waypoint, point 1 of the plan";
    EXPECT_EQ(Prefs::GetString("ContinueData_Start_Ident"), "LIPX");
    EXPECT_EQ(Prefs::GetString("ContinueData_End_Ident"), "LIPZ");
    EXPECT_EQ(Prefs::GetInt("ContinueData_PointCount"), 3);
    EXPECT_TRUE(WorldFlightCanContinue("0601", plan.get()));
    PlayBoxPtr box = PlayBox::Find("0601");
    ASSERT_TRUE(box);
    EXPECT_NE(box->ButtonDescription.find(engine::Localization::Get("Continue")), std::string::npos)
        << box->ButtonDescription;

    // --- continued, with another aircraft selected: the saved one flies on ---
    box->Continue = true;
    std::optional<Left> resumed;
    // The indices, firstAccomplished and gear start at values the expectations below reject, so a
    // callback that never fills them cannot pass.
    int firstStep = -1, flyToIndex = -1;
    bool takeOffStep = false, firstAccomplished = false;
    eGearState gear = DOWN;
    std::string model;
    FlightOptions again;
    again.box = "0601";
    // Aircraft and seed both differ from the first stretch, so a matching model must come from the
    // saved flight and not from these options. An F18 case selects the C130, the others select the
    // F18.
    again.aircraft = c.aircraft == "F18" ? "C130" : "F18";
    again.seed = c.seed + 100;
    again.seconds = 3;
    again.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        // Only the first call with an active aircraft is recorded. Later ones would have flown on
        // from the restored state.
        if (resumed || !level || !level->ActiveAircraft) return;
        const DW_WorldManager* world = DW_WorldManager::instance();
        engine::GameObject* go = level->ActiveAircraft.gameObject();
        Left r;
        r.lat = world->CurrentLatitude();
        r.lon = world->CurrentLongitude();
        r.y = go->transform().position().y;
        r.heading = go->transform().eulerAngles().y;
        r.speed = level->ActiveAircraft->Velocita;
        r.fuel = level->ActiveAircraft->FuelLeft;
        r.levelTime = level->LevelTime;
        resumed = r;
        firstStep = level->CurrentStepIndex;
        // Every step is searched, so a take-off step anywhere in the list is caught.
        for (const auto& s : level->Steps) takeOffStep = takeOffStep || dynamic_cast<LevelStep_TakeOff*>(s.get());
        if (auto* f = level->Steps.empty() ? nullptr : dynamic_cast<LevelStep_FlyToFlightPlanePoint*>(level->Steps[0].get()))
            firstAccomplished = f->Accomplished;
        if (auto* f = level->CurrentStep ? dynamic_cast<LevelStep_FlyToFlightPlanePoint*>(level->CurrentStep.get()) : nullptr)
            flyToIndex = f->FlyPlaneIndex;
        gear = level->ActiveAircraft->LandingGearState;
        model = level->AircraftItem ? level->AircraftItem->ID : "";
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(again), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(resumed);
    EXPECT_EQ(model, c.aircraft);
    EXPECT_LT(Metres(resumed->lat, resumed->lon, left.lat, left.lon), 50.0) << "where it was left";
    EXPECT_NEAR(resumed->y, left.y, 5.0f);
    // DeltaAngle takes the short way round: 359.8 and 0.1 degrees differ by 0.3, not 359.7.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(resumed->heading, left.heading), 0.0f, 1.0f);
    EXPECT_NEAR(resumed->speed, left.speed, 5.0f);
    EXPECT_NEAR(resumed->fuel, left.fuel, 5.0f);
    EXPECT_GE(resumed->levelTime, left.levelTime);
    EXPECT_LT(resumed->levelTime, left.levelTime + 1.0f);
    EXPECT_FALSE(takeOffStep) << "a continued flight starts in the air";
    EXPECT_TRUE(firstAccomplished) << "the waypoint already passed";
    // Without a take-off step the list is one shorter, so the leg that was step 2 is now step 1.
    // Its plan point keeps the index 2.
    EXPECT_EQ(firstStep, 1);
    EXPECT_EQ(flyToIndex, 2) << "on to Venice";
    EXPECT_EQ(gear, UP);
}

// The generated names, such as F18_seed3, use only letters, digits and underscores, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(AircraftSeed, WorldResume,
                         testing::Values(ResumeCase{"F18", 3}, ResumeCase{"C130", 6}, ResumeCase{"A10", 11}),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

}  // namespace
