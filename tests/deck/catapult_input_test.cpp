// The "launch" input action in a headless flight of the catapult take-off box: the aircraft waits
// on the catapult until the action comes, then the shot throws it off the deck and, with a little
// back pressure, it climbs away.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "../flight/flight_fixture.h"
#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "engine/base/json.h"

namespace {

struct LaunchCase {
    const char* name;
    const char* input;
    // Picks the end state to expect: flying and climbing when true, still on the catapult when
    // false.
    bool launched;
};

class CatapultInput : public FlightTest, public ::testing::WithParamInterface<LaunchCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

TEST_P(CatapultInput, LaunchActionFiresTheCatapult) {
    const LaunchCase& c = GetParam();
    WriteFile("in.txt", c.input);
    FlightOptions o;
    o.box = "0126";
    o.aircraft = "F18";
    o.seed = 3;
    o.seconds = 20;
    o.input = Path("in.txt");
    o.report = Path("r.json");
    // Stays empty if the callback never finds an aircraft before 1.9 s, so a flight with nothing
    // to sample fails instead of comparing a default state.
    std::optional<eAereoState> before;
    float altitudeAt10 = 0.f;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!a) return;
        // Each call overwrites the last, so this keeps the state just before 1.9 s, ahead of the
        // launch at 2 s; a later sample could already show the shot.
        if (t < 1.9) before = a->Stato;
        // Ends up as the last altitude before 10 s, which the report's altitude at the end of the
        // 20 s run must exceed.
        if (t < 10.0) altitudeAt10 = a->Altitude;
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(*before, LANCIOPRONTO) << "held on the catapult until the action";

    std::ifstream in(o.report);
    // Exceptions are off, so a missing or malformed report fails the object check below rather
    // than throwing.
    const engine::Json r = engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    const auto& a = r["aircraft"];
    if (c.launched) {
        EXPECT_EQ(a["state"], "INVOLO");
        EXPECT_GT(a["altitude"].get<double>(), altitudeAt10) << "climbing";
        EXPECT_GT(a["altitude"].get<double>(), 40.0) << "well above the deck";
        EXPECT_GT(a["speed"].get<double>(), 80.0);
    } else {
        EXPECT_EQ(a["state"], "LANCIOPRONTO");
    }
}

// The two scripts differ only in the "2 launch 1" line, so throttle and stick alone must not
// release the aircraft.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CatapultInput,
    ::testing::Values(LaunchCase{"Launch", "0 throttle 1\n2 launch 1\n2.5 pitch -0.3\n6 pitch -0.1\n12 pitch 0\n", true},
                      LaunchCase{"NoLaunch", "0 throttle 1\n2.5 pitch -0.3\n6 pitch -0.1\n12 pitch 0\n", false}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
