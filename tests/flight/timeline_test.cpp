// The headless input timeline: what it accepts, and that every fault stops the run before it
// starts, with exit status 2 and a message naming the file, the line and the fault.
#include <gtest/gtest.h>

#include "cockpit/flight_input_bridge.h"
#include "app/runner/headless_flight.h"
#include "engine/input/input_timeline.h"
#include "flight_fixture.h"

namespace {

engine::TimelineParseResult Parse(const std::string& text) {
    return engine::ParseInputTimeline(text, FlightTimelineActions(), "flight.txt");
}

TEST(Timeline, ReadsEventsCommentsAndBlankLines) {
    const auto r = Parse(
        "# take-off run\n"
        "\n"
        "0 throttle 1   # full power\n"
        "  2.5\tpitch -0.25\n"
        "2.5 gear 1\n"
        "10 tilt 0 -0.819 -0.574\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[0].action, "throttle");
    EXPECT_FLOAT_EQ(r.events[0].values[0], 1.0f);
    EXPECT_DOUBLE_EQ(r.events[1].time, 2.5);
    EXPECT_FLOAT_EQ(r.events[1].values[0], -0.25f);
    EXPECT_EQ(r.events[1].line, 4);
    EXPECT_EQ(r.events[2].action, "gear");  // equal times keep their order
    EXPECT_EQ(r.events[3].values.size(), 3u);
}

TEST(Timeline, CursorHandsEventsOutOnceWhenTheirTimeComes) {
    auto r = Parse("0 throttle 0.5\n1 gear 1\n1 flaps_down 1\n3 pause 1\n");
    ASSERT_TRUE(r.ok());
    engine::TimelineCursor cursor(r.events);
    std::vector<std::string> seen;
    auto take = [&](const engine::TimelineEvent& e) { seen.push_back(e.action); };
    cursor.Until(0.99, take);
    EXPECT_EQ(seen, (std::vector<std::string>{"throttle"}));
    cursor.Until(1.0, take);
    cursor.Until(1.5, take);
    EXPECT_EQ(seen, (std::vector<std::string>{"throttle", "gear", "flaps_down"}));
    EXPECT_FALSE(cursor.Done());
    cursor.Until(100, take);
    EXPECT_TRUE(cursor.Done());
}

struct BadLine {
    const char* name;
    const char* text;
    int line;
    const char* says;
};

class TimelineFault : public FlightTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(TimelineFault, StopsTheRunWithTheLineAndExitTwo) {
    const BadLine& c = GetParam();
    WriteFile("bad.txt", c.text);
    FlightOptions o;
    o.input = Path("bad.txt");
    o.report = Path("report.json");
    o.seconds = 5;
    EXPECT_EQ(RunHeadlessFlight(o), 2);
    const std::string& msg = LastHeadlessFlightError();
    EXPECT_NE(msg.find(o.input + ":" + std::to_string(c.line) + ":"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    EXPECT_FALSE(std::filesystem::exists(o.report)) << "the flight must not start";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TimelineFault,
    ::testing::Values(
        BadLine{"BadTime", "0 throttle 1\nsoon gear 1\n", 2, "bad time 'soon'"},
        BadLine{"NegativeTime", "# c\n-1 throttle 1\n", 2, "negative time"},
        BadLine{"NotANumberTime", "nan throttle 1\n", 1, "bad time"},
        BadLine{"UnknownAction", "0 throttle 1\n\n1 gaer 1\n", 3, "unknown action 'gaer'"},
        BadLine{"MissingAction", "4\n", 1, "missing action"},
        BadLine{"MissingValue", "0 throttle 1\n2 gear\n", 2, "missing value for 'gear'"},
        BadLine{"MissingTiltValue", "1 tilt 0 -1\n", 1, "missing value for 'tilt' (3 expected, 2 given)"},
        BadLine{"TooManyValues", "1 throttle 1 2\n", 1, "too many values"},
        BadLine{"NonNumericValue", "1 pitch up\n", 1, "value 'up' of 'pitch' is not a number"},
        BadLine{"HalfNumericValue", "1 pitch 0.5x\n", 1, "is not a number"},
        BadLine{"OutOfRange", "1 throttle 1.5\n", 1, "outside 0..1"},
        BadLine{"OutOfOrder", "0 throttle 1\n5 gear 1\n4 gear 1\n", 3, "must not go backwards"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightTest, MissingInputFileIsAnErrorOfTheRun) {
    FlightOptions o;
    o.input = Path("nowhere.txt");
    EXPECT_EQ(RunHeadlessFlight(o), 2);
    EXPECT_NE(LastHeadlessFlightError().find("nowhere.txt:0: cannot read"), std::string::npos);
}

TEST_F(FlightTest, ShippedExampleTimelineParses) {
    const auto r = engine::LoadInputTimeline(std::string(SKYDECK_DATA_DIR) + "/examples/cruise.txt",
                                             FlightTimelineActions());
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.events.empty());
}

}  // namespace
