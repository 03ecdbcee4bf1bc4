// The free-flight practice levels: their templates and step lists, their starts, and headless
// flights of real boxes from start to end with the selected aircraft.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>

#include "app/runner/headless_flight.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "engine/base/json.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"
#include "flight/flight_fixture.h"
#include "missions/free_flight_levels.h"
#include "test_pilot.h"

namespace {

class FreeFlightBox : public FlightTest {
protected:
    engine::Json Fly(const std::string& box, double seconds, const std::string& input = "",
                     std::function<void(double)> pilot = {}, std::uint64_t seed = 11,
                     const std::string& aircraft = "F18") {
        FlightOptions o;
        o.box = box;
        o.aircraft = aircraft;
        o.seed = seed;
        o.seconds = seconds;
        o.input = input;
        o.report = Path("report.json");
        o.trace = Path("trace.csv");
        o.pilot = std::move(pilot);
        engine_.reset();  // the run makes its own engine
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in);
    }
    static std::vector<std::string> Completed(const engine::Json& r) {
        return r["steps_completed"].get<std::vector<std::string>>();
    }
};

TEST_F(FreeFlightBox, ReportNamesTheStepsDoneAndTheAchievementsUnlocked) {
    // A challenge held with gold gives the three stars of the first star achievement, which the
    // end of this flight completes and announces.
    PlayBoxPtr challenge;
    for (const auto& b : PlayBox::PlayBoxes)
        if (b->playBoxType == PlayBox::PlayBoxType::Challenge) {
            challenge = b;
            break;
        }
    ASSERT_TRUE(challenge);
    const float saved = challenge->record;
    challenge->record = challenge->compareValue(challenge->gold * 2, challenge->gold) > 0 ? challenge->gold * 2
                                                                                          : challenge->gold * 0.5f;
    ASSERT_TRUE(challenge->hasGold());
    PlayBox::AchievementsUnlocked.clear();
    // On final well inside 5 km of the airport, then straight down.
    WriteFile("dive.txt", "0 throttle 0.5\n4 pitch 1\n");
    const engine::Json r = Fly("0128", 60, Path("dive.txt"));
    challenge->record = saved;
    EXPECT_EQ(r["game_state"], "GAMEOVER");
    EXPECT_EQ(Completed(r), std::vector<std::string>{"LevelStep_FlyTo"});
    EXPECT_EQ(r["current_step"], "LevelStep_LandingAirbase");
    EXPECT_EQ(r["achievements_unlocked"].get<std::vector<std::string>>(), std::vector<std::string>{"ach11"});
    PlayBox::AchievementsUnlocked.clear();
}

// The example input is written for the F18: it replays exactly with its seed (the gusts come from
// it) and takes off at every seed, from each scenario's airports.
struct ExampleCase {
    const char* box;
    std::uint64_t seed;
};
class RunwayExample : public FreeFlightBox, public testing::WithParamInterface<ExampleCase> {};

TEST_P(RunwayExample, TakesOffThenFreeFlight) {
    const ExampleCase& c = GetParam();
    const engine::Json r = Fly(c.box, 40, std::string(SKYDECK_DATA_DIR) + "/examples/runway_takeoff.txt", {}, c.seed);
    EXPECT_EQ(Completed(r), std::vector<std::string>{"LevelStep_TakeOff"});
    EXPECT_EQ(r["current_step"], "LevelStep_FreeFlight");
    EXPECT_EQ(r["game_state"], "PLAYING");
    EXPECT_EQ(r["aircraft"]["state"], "INVOLO");
    EXPECT_GT(r["aircraft"]["altitude"].get<double>(), 300.0);
}

INSTANTIATE_TEST_SUITE_P(BoxAndSeed, RunwayExample,
                         testing::Values(ExampleCase{"0129", 3}, ExampleCase{"0129", 1}, ExampleCase{"0129", 7},
                                         ExampleCase{"0229", 2}, ExampleCase{"0329", 6}, ExampleCase{"0429", 2},
                                         ExampleCase{"0529", 5}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_seed" + std::to_string(i.param.seed); });

TEST_F(FreeFlightBox, CatapultTakeOffThenFreeFlight) {
    const std::string input = std::string(SKYDECK_DATA_DIR) + "/examples/catapult_takeoff.txt";
    const engine::Json r = Fly("0126", 30, input, {}, 3);
    EXPECT_EQ(Completed(r), std::vector<std::string>{"LevelStep_TakeOffCarrier"});
    EXPECT_EQ(r["current_step"], "LevelStep_FreeFlight");
    EXPECT_EQ(r["game_state"], "PLAYING");
    EXPECT_EQ(r["aircraft"]["state"], "INVOLO");
    EXPECT_GT(r["aircraft"]["altitude"].get<double>(), 100.0);
}

// The approach of box 0128 starts 6.5 km out facing the runway of a scenario airport; the test
// pilot flies a circuit to it and lands. Every aircraft may fly the box; the seeds draw the gusts.
struct ApproachCase {
    std::string aircraft;
    std::uint64_t seed;
};
void PrintTo(const ApproachCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }
class AirportApproach : public FreeFlightBox, public testing::WithParamInterface<ApproachCase> {};

TEST_P(AirportApproach, LandsAtTheAirbase) {
    const ApproachCase& c = GetParam();
    engine::GameObject* runway = nullptr;
    std::unique_ptr<RunwayLandingPilot> pilot;
    const engine::Json r = Fly("0128", 420, "", [&](double t) {
        if (!pilot) {
            Level* level = Level::ActiveLevel.get();
            auto* step = level ? dynamic_cast<LevelStep_FlyTo*>(level->Steps[0].get()) : nullptr;
            engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
            runway = airport ? Level::FindGO(airport, "runway") : nullptr;
            if (!runway) return;
            const engine::Transform& tr = runway->transform();
            // Runway length from the airport's data is not at hand here: take it from the marker,
            // which stands 100 m in from the near end.
            engine::GameObject* marker = Level::FindGO(airport, "TakeoffTag");
            const engine::Vector3 threshold = marker->transform().position() - tr.forward() * 100.0f;
            pilot = std::make_unique<RunwayLandingPilot>(
                engine::Vector3(threshold.x, tr.position().y, threshold.z), tr.eulerAngles().y,
                tr.position().y + 500);
        }
        pilot->Fly(t);
    }, c.seed, c.aircraft);
    EXPECT_EQ(Completed(r), (std::vector<std::string>{"LevelStep_FlyTo", "LevelStep_LandingAirbase"}));
    EXPECT_EQ(r["current_step"], "LevelStep_FreeFlight");
    EXPECT_EQ(r["aircraft"]["state"], "ATTERRATOBASE") << r["end_message"];
    if (pilot) {
        const auto& p = r["aircraft"]["position"];
        const engine::Vector3 stop(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        RecordProperty("touchdown_past_threshold_m", std::to_string(pilot->PastThreshold(pilot->touchdownAt)));
        RecordProperty("stop_past_threshold_m", std::to_string(pilot->PastThreshold(stop)));
    }
}

std::vector<ApproachCase> ApproachCases() {
    static const char* const kAircraft[] = {"F18", "A6",  "F14", "F4E",    "M29", "F35",     "HAR",  "F16",  "C2A", "A7",
                                            "F22", "SU47", "C130", "EF", "RAFALE", "A10", "TORNADO", "F104", "AC130"};
    static const std::uint64_t kSeeds[] = {11, 4};
    std::vector<ApproachCase> out;
    for (const char* a : kAircraft)
        for (std::uint64_t s : kSeeds) out.push_back({a, s});
    return out;
}

INSTANTIATE_TEST_SUITE_P(AircraftAndSeed, AirportApproach, testing::ValuesIn(ApproachCases()), [](const auto& i) {
    return i.param.aircraft + "_seed" + std::to_string(i.param.seed);
});

// The pilot flies the final in the ship's frame and rounds again when a turn of the ship (one at
// each corner of its course) leaves it off the deck axis too close in. The seed places the ship on
// its course and the aircraft in its start ring and draws the gusts.
struct CarrierLandingCase {
    const char* aircraft;
    std::uint64_t seed;
    const char* box = "0127";  // the carrier landing; "0n25" is the final flown from astern
};

void PrintTo(const CarrierLandingCase& c, std::ostream* os) {
    *os << "box " << c.box << " " << c.aircraft << " seed " << c.seed;
}

class CarrierLandingBox : public FreeFlightBox, public testing::WithParamInterface<CarrierLandingCase> {};

TEST_P(CarrierLandingBox, CarrierLandingStopsOnTheDeckByAWire) {
    std::unique_ptr<CarrierLandingPilot> pilot;
    const engine::Json r = Fly(GetParam().box, 900, "", [&](double t) {
        if (!pilot) {
            Level* level = Level::ActiveLevel.get();
            engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
            engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
            if (!ship) return;
            // Just short of the first wire, on the angled deck 9 degrees to port.
            pilot = std::make_unique<CarrierLandingPilot>(ship, engine::Vector3(0.4f, 20.0f, -133.0f), -9.0f);
        }
        pilot->Fly(t);
    }, GetParam().seed, GetParam().aircraft);
    ASSERT_TRUE(pilot);
    EXPECT_EQ(Completed(r), (std::vector<std::string>{"LevelStep_FlyTo", "LevelStep_LandingCarrier"}));
    EXPECT_EQ(r["current_step"], "LevelStep_FreeFlight");
    EXPECT_EQ(r["aircraft"]["state"], "APPONTATO");
    EXPECT_TRUE(pilot->caughtWire) << "stopped by a wire";
}

// Every aircraft of the big carrier (the aim point above is on its angled deck), at its own
// approach speed; seeds that start the ship on each of its legs and the aircraft all round its
// start ring.
INSTANTIATE_TEST_SUITE_P(
    SeedsAndAircraft, CarrierLandingBox,
    testing::Values(CarrierLandingCase{"F18", 1}, CarrierLandingCase{"F18", 2}, CarrierLandingCase{"F18", 5},
                    CarrierLandingCase{"F18", 11}, CarrierLandingCase{"A6", 3}, CarrierLandingCase{"A6", 12},
                    CarrierLandingCase{"F14", 4}, CarrierLandingCase{"F14", 8}, CarrierLandingCase{"F4E", 6},
                    CarrierLandingCase{"M29", 2}, CarrierLandingCase{"A7", 5}, CarrierLandingCase{"SU47", 3},
                    CarrierLandingCase{"RAFALE", 4}, CarrierLandingCase{"C2A", 1}, CarrierLandingCase{"C2A", 5}),
    [](const auto& i) { return std::string(i.param.aircraft) + "Seed" + std::to_string(i.param.seed); });

// The carrier landing and the final from astern in every scenario.
INSTANTIATE_TEST_SUITE_P(
    EveryScenario, CarrierLandingBox,
    testing::Values(CarrierLandingCase{"F18", 2, "0227"}, CarrierLandingCase{"A6", 3, "0227"},
                    CarrierLandingCase{"F14", 1, "0327"}, CarrierLandingCase{"M29", 2, "0327"},
                    CarrierLandingCase{"C2A", 3, "0427"}, CarrierLandingCase{"F18", 1, "0427"},
                    CarrierLandingCase{"RAFALE", 1, "0527"}, CarrierLandingCase{"A7", 2, "0527"},
                    CarrierLandingCase{"F18", 1, "0125"}, CarrierLandingCase{"A6", 4, "0125"},
                    CarrierLandingCase{"F18", 2, "0225"}, CarrierLandingCase{"C2A", 2, "0325"},
                    CarrierLandingCase{"F4E", 3, "0425"}, CarrierLandingCase{"SU47", 5, "0525"}),
    [](const auto& i) {
        return std::string("Box") + i.param.box + "_" + i.param.aircraft + "Seed" + std::to_string(i.param.seed);
    });

}  // namespace
