// Runway take-offs flown headless on the take-off boxes of every scenario, with each of the
// nineteen aircraft and several seeds (the seed picks the scenario's airport and draws the gusts):
// the roll ends in a lift-off on the runway, the rotation to the lift-off attitude clears the
// tail, and the aircraft climbs away.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_step_landing.h"
#include "engine/base/json.h"
#include "flight/flight_fixture.h"
#include "test_pilot.h"

namespace {

struct Runway {
    std::string airport;
    float length = 0, width = 0, elevation = 0, heading = 0;
    engine::Vector3 centre{0.0f};
};

// The airport's runway as the scenario's data file lays it out.
Runway RunwayOf(const std::string& scene, const std::string& airport) {
    std::ifstream in(std::string(SKYDECK_DATA_DIR) + "/scenes/" + scene + ".json");
    const engine::Json j = engine::Json::parse(in);
    for (const auto& a : j["airports"])
        if (a["name"].get<std::string>() == airport)
            return {airport, a["length"].get<float>(), a["width"].get<float>(), a["elevation"].get<float>(),
                    a["heading"].get<float>(),
                    engine::Vector3(a["x"].get<float>(), a["elevation"].get<float>(), a["z"].get<float>())};
    return {};
}

struct TakeOffCase {
    std::string aircraft;
    std::string box;
    std::uint64_t seed;
};

void PrintTo(const TakeOffCase& c, std::ostream* os) { *os << c.aircraft << " box " << c.box << " seed " << c.seed; }

class RunwayTakeOff : public FlightTest, public testing::WithParamInterface<TakeOffCase> {};

TEST_P(RunwayTakeOff, LiftsOffOnTheRunwayAndClimbsAway) {
    const TakeOffCase& c = GetParam();
    std::unique_ptr<TakeOffPilot> pilot;
    Runway runway;
    FlightOptions o;
    o.box = c.box;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 75;
    o.pilot = [&](double t) {
        if (!pilot) {
            Level* level = Level::ActiveLevel.get();
            auto* step = level && !level->Steps.empty() ? dynamic_cast<LevelStep_TakeOff*>(level->Steps[0].get()) : nullptr;
            engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
            if (!airport) return;
            runway = RunwayOf("scene" + c.box.substr(1, 1), airport->name());
            pilot = std::make_unique<TakeOffPilot>(runway.centre, runway.heading, runway.elevation);
        }
        pilot->Fly(t);
    };
    engine_.reset();  // the run makes its own engine
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(pilot) << "no take-off step at an airport";
    ASSERT_GT(runway.length, 0.f) << "airport not in the scenario's data";
    EXPECT_TRUE(pilot->crash.empty() || pilot->climbedAt >= 0) << pilot->crash;
    ASSERT_TRUE(pilot->airborne) << "still rolling; top speed " << pilot->topGroundSpeed << " m/s";
    // The take-off marker stands 100 m in from the runway's near end.
    EXPECT_LT(pilot->GroundRoll(), runway.length - 100.f)
        << "lifted off past the end of the " << runway.length << " m runway of " << runway.airport;
    EXPECT_LT(pilot->maxSideways, 0.5f * runway.width) << "left the runway's side";
    // It rotated (the ground torque lifts the nose by up to 6 degrees; the strongest jets fly off sooner).
    EXPECT_GT(pilot->maxGroundPitch, 3.f);
    EXPECT_GE(pilot->climbedAt, 0.0) << "never 100 m above the runway; " << pilot->crash << "; lifted off at " << pilot->liftOffSpeed << " m/s after " << pilot->GroundRoll() << " m of " << runway.length;
}

std::vector<TakeOffCase> Cases() {
    static const char* const kAircraft[] = {"F18", "A6",  "F14", "F4E",    "M29", "F35",     "HAR",  "F16",  "C2A", "A7",
                                            "F22", "SU47", "C130", "EF", "RAFALE", "A10", "TORNADO", "F104", "AC130"};
    // Each scenario's take-off box; the seeds pick among its airports, down to the shortest
    // runway of the catalogue (1800 m, scenario 4).
    static const std::pair<const char*, std::uint64_t> kBoxSeed[] = {
        {"0129", 3}, {"0229", 6}, {"0329", 1}, {"0429", 2}, {"0529", 5}};
    std::vector<TakeOffCase> out;
    for (const char* a : kAircraft)
        for (const auto& [box, seed] : kBoxSeed) out.push_back({a, box, seed});
    return out;
}

INSTANTIATE_TEST_SUITE_P(AircraftBoxSeed, RunwayTakeOff, testing::ValuesIn(Cases()), [](const auto& i) {
    return i.param.aircraft + "_box" + i.param.box + "_seed" + std::to_string(i.param.seed);
});

}  // namespace
