// The flight's screens headless: the flight opens on "Start" and the input file presses its
// buttons by name ("press Start"), the pause key opens "Pause" and its Resume flies on; the report
// names the screen on top with its buttons. A run whose input does not press Start is started at
// once, as the examples are.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "frontend/menu_master.h"
#include "engine/base/json.h"
#include "flight_fixture.h"

namespace {

struct FlownCase {
    const char* box;
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const FlownCase& c, std::ostream* os) { *os << c.box << " " << c.aircraft << " seed " << c.seed; }

std::string CaseName(const ::testing::TestParamInfo<FlownCase>& i) {
    return std::string("box") + i.param.box + "_" + i.param.aircraft + "_seed" + std::to_string(i.param.seed);
}

class ScreensFlightTest : public FlightTest {
protected:
    engine::Json Fly(const std::string& input, double seconds, const FlownCase& c, bool trace = false,
                     std::function<void(double)> pilot = {}) {
        WriteFile("in.txt", input);
        FlightOptions o;
        o.box = c.box;
        o.aircraft = c.aircraft;
        o.seed = c.seed;
        o.seconds = seconds;
        o.input = Path("in.txt");
        o.report = Path("report.json");
        if (trace) o.trace = Path("trace.csv");
        o.pilot = std::move(pilot);
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in, nullptr, false);
    }
    // The trace's rows as (flight time, x, y, z).
    std::vector<std::array<double, 4>> TraceRows() const {
        std::ifstream in(Path("trace.csv"));
        std::string line;
        std::getline(in, line);  // header
        std::vector<std::array<double, 4>> rows;
        while (std::getline(in, line)) {
            std::stringstream s(line);
            std::string cell;
            std::vector<double> v;
            for (int i = 0; i < 5 && std::getline(s, cell, ','); ++i) v.push_back(std::stod(cell));
            if (v.size() == 5) rows.push_back({v[0], v[2], v[3], v[4]});
        }
        return rows;
    }
};

class StartPauseResume : public ScreensFlightTest, public ::testing::WithParamInterface<FlownCase> {};

// Start pressed at 1 s, paused at 3 s, Resume at 4 s: the level's clock runs from 1 to 3 and from
// 4 on, so at 6 s it reads 4 s.
TEST_P(StartPauseResume, StartThenPauseThenResumeFliesOn) {
    const FlownCase& c = GetParam();
    const engine::Json waiting = Fly("1 press Start\n", 0.5, c);
    EXPECT_EQ(waiting["screen"], "Start");
    EXPECT_EQ(waiting["buttons"], engine::Json::array({"Controls", "Mode", "Start"}));
    EXPECT_EQ(waiting["game_state"], "INTRO");
    EXPECT_EQ(waiting["level_time"].get<double>(), 0.0) << "nothing flies before Start";

    const engine::Json started = Fly("1 press Start\n", 2, c);
    EXPECT_EQ(started["screen"], "InGame");
    EXPECT_EQ(started["game_state"], "PLAYING");
    EXPECT_NEAR(started["level_time"].get<double>(), 1.0, 0.06);

    const engine::Json paused = Fly("1 press Start\n3 pause 1\n", 3.5, c);
    EXPECT_EQ(paused["screen"], "Pause");
    EXPECT_EQ(paused["buttons"], engine::Json::array({"Resume", "Map", "Restart", "Calibrate", "Exit"}));
    EXPECT_NEAR(paused["level_time"].get<double>(), 2.0, 0.06) << "paused from the key on";

    const engine::Json resumed = Fly("1 press Start\n3 pause 1\n4 press Resume\n", 6, c, true);
    EXPECT_EQ(resumed["screen"], "InGame");
    EXPECT_NEAR(resumed["level_time"].get<double>(), 4.0, 0.08) << "flying again after Resume";
    // the aircraft moves again: two rows after the resume are at different places
    const auto rows = TraceRows();
    const std::array<double, 4>* a = nullptr;
    const std::array<double, 4>* b = nullptr;
    for (const auto& r : rows) {
        if (!a && r[0] > 4.5) a = &r;
        if (r[0] > 5.5) b = &r;
    }
    ASSERT_TRUE(a && b) << "no trace rows after the resume";
    EXPECT_GT(std::abs((*a)[1] - (*b)[1]) + std::abs((*a)[3] - (*b)[3]), 10.0) << "metres flown in a second";
}

// A carrier final, a carrier pattern, an airport final and a free flight over a landmark.
INSTANTIATE_TEST_SUITE_P(Boxes, StartPauseResume,
                         ::testing::Values(FlownCase{"0125", "F18", 3}, FlownCase{"0127", "F14", 11},
                                           FlownCase{"0128", "C130", 42}, FlownCase{"0330", "A10", 7}),
                         CaseName);

// Without "press Start" in the input, the run starts at once (the examples fly as they are).
TEST_F(ScreensFlightTest, AnInputWithoutStartIsStartedAtOnce) {
    for (const char* example : {"cruise.txt", "catapult_takeoff.txt", "runway_takeoff.txt"}) {
        FlightOptions o;
        o.seed = 5;
        o.seconds = 2;
        o.input = std::string(SKYDECK_DATA_DIR) + "/examples/" + example;
        o.report = Path("report.json");
        ASSERT_EQ(RunHeadlessFlight(o), 0) << example << ": " << LastHeadlessFlightError();
        std::ifstream in(o.report);
        const engine::Json r = engine::Json::parse(in, nullptr, false);
        EXPECT_EQ(r["screen"], "InGame") << example;
        EXPECT_NEAR(r["level_time"].get<double>(), 2.0, 0.06) << example;
    }
}

// The switches are written when Start is pressed; a tutorial has none.
TEST_F(ScreensFlightTest, StartWritesTheSwitchesAndTutorialsHaveNone) {
    Master::SetControlModeFull(false);
    Master::SetControlModeSimulation(false);
    const engine::Json r = Fly("0.5 press Controls\n1 press Start\n", 1.5, {"0125", "F18", 3});
    EXPECT_EQ(r["screen"], "InGame");
    EXPECT_TRUE(Master::ControlModeFull()) << "flipped, then written by Start";
    EXPECT_FALSE(Master::ControlModeSimulation()) << "left as it was";

    // a level that is a tutorial, its start screen opened again
    bool reopened = false;
    const engine::Json tutorial = Fly("1 press Start\n", 0.5, {"0125", "F18", 3}, false, [&](double t) {
        if (t < 0.2 || reopened) return;
        reopened = true;
        Level::ActiveLevel->IsTutorial = true;
        MenuMaster::instance->LoadViewImmediate("Start");
    });
    EXPECT_EQ(tutorial["screen"], "Start");
    EXPECT_EQ(tutorial["buttons"], engine::Json::array({"Start"}));
}

// From the pause screen to the map and back, and from the map into the flight.
TEST_F(ScreensFlightTest, MapFromThePauseScreen) {
    const FlownCase c{"0125", "F18", 3};
    const engine::Json map = Fly("1 pause 1\n1.5 press Map\n", 2, c);
    EXPECT_EQ(map["screen"], "Map");
    EXPECT_EQ(map["buttons"], engine::Json::array({"Back", "Resume"}));
    EXPECT_EQ(Fly("1 pause 1\n1.5 press Map\n2 press Back\n", 2.6, c)["screen"], "Pause");
    const engine::Json flying = Fly("1 pause 1\n1.5 press Map\n2 press Resume\n", 3, c);
    EXPECT_EQ(flying["screen"], "InGame");
    EXPECT_NEAR(flying["level_time"].get<double>(), 2.0, 0.06) << "paused from 1 s to 2 s";
}

TEST_F(ScreensFlightTest, PressingAMissingButtonChangesNothing) {
    const engine::Json r = Fly("1 press Nowhere\n", 2, {"0125", "F18", 3});
    EXPECT_EQ(r["screen"], "InGame");
    EXPECT_NEAR(r["level_time"].get<double>(), 2.0, 0.06);
}

TEST_F(ScreensFlightTest, PressNeedsOneName) {
    WriteFile("in.txt", "1 press\n");
    FlightOptions o;
    o.seconds = 1;
    o.input = Path("in.txt");
    EXPECT_EQ(RunHeadlessFlight(o), 2);
    EXPECT_NE(LastHeadlessFlightError().find("in.txt:1: 'press' takes one word"), std::string::npos)
        << LastHeadlessFlightError();
}

}  // namespace
