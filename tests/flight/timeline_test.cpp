// The headless input timeline: what it accepts, and that every fault stops the run before it
// starts, with exit status 2 and a message naming the file, the line and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "aircraft/aircraft.h"
#include "cockpit/flight_input_bridge.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "engine/input/input_timeline.h"
#include "engine/render/camera.h"
#include "flight_fixture.h"

namespace {

// Parses text from memory with the flight's own action list; "flight.txt" is only the name that
// error messages would carry.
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
    // Until includes its limit: 0.99 leaves the events of second 1 waiting, 1.0 hands out both,
    // and 1.5 finds nothing new. Done turns true only when the pause at 3 has gone out as well.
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

// A megabyte line, and a line of zero bytes as /dev/zero gives.
const std::string kLongLine = std::string(1 << 20, 'x') + " gear 1\n";
// Built by count because a string literal converted to std::string would end at its first zero
// byte.
const std::string kNulLine = std::string(1000, '\0') + "\n";

// One call of the cursor is one frame: a press given again at one time waits for a later frame
// (at least `gap` later), and what follows it in the file waits with it; values never wait.
TEST(Timeline, CursorSpacesRepeatedPresses) {
    // calls[i] is the time given to the i-th call of Until and frames[i] the actions that call
    // must hand out, so both lists need the same length.
    struct Case {
        const char* text;
        double gap;
        std::vector<double> calls;
        std::vector<std::vector<std::string>> frames;
    };
    // In the third case the first call gives gear and throttle and stops at the second gear. The
    // last throttle, though a value, waits behind it, since file order is kept. In the fourth all
    // three presses are overdue at 5 s and still come one per call.
    const Case cases[] = {
        {"0 gear 1\n0 gear 1\n", 0, {0, 0, 0}, {{"gear"}, {"gear"}, {}}},
        {"0 flaps_down 1\n0 flaps_down 1\n0 flaps_down 1\n0 hook 1\n", 0, {0, 0, 0, 0},
         {{"flaps_down"}, {"flaps_down"}, {"flaps_down", "hook"}, {}}},
        {"0 gear 1\n0 throttle 0\n0 gear 1\n0 throttle 1\n", 0, {1, 1, 1},
         {{"gear", "throttle"}, {"gear", "throttle"}, {}}},
        {"0 gear 1\n1 gear 1\n2 gear 1\n", 0, {5, 5, 5}, {{"gear"}, {"gear"}, {"gear"}}},
        // values in one frame are all handed out: the last counts
        {"0 pitch 0.5\n0 roll 0.5\n0 pitch 0\n0 throttle 1\n", 0, {0, 0},
         {{"pitch", "roll", "pitch", "throttle"}, {}}},
        // with a gap: the second press comes once the gap has run, the hook with it
        {"0 gear 1\n0 gear 1\n0 hook 1\n", 0.06, {0.0, 0.02, 0.05, 0.06, 0.07},
         {{"gear"}, {}, {}, {"gear", "hook"}, {}}},
        // presses already further apart than the gap are not held back
        {"0 gear 1\n0.1 gear 1\n0.1 flaps_up 1\n", 0.06, {0.0, 0.1}, {{"gear"}, {"gear", "flaps_up"}}},
        // a stream of values faster than the frames never falls behind
        {"0 pitch 0.1\n0.01 pitch 0.2\n0.02 pitch 0.3\n0.03 pitch 0.4\n0.04 pitch 0.5\n", 0.06, {0.02, 0.04},
         {{"pitch", "pitch", "pitch"}, {"pitch", "pitch"}}},
    };
    // Only the actions named here are spaced out; throttle, pitch and roll are missing from the
    // set and so count as values.
    const std::unordered_set<std::string> presses = {"gear", "flaps_down", "flaps_up", "hook"};
    for (const Case& c : cases) {
        auto r = Parse(c.text);
        ASSERT_TRUE(r.ok()) << r.error;
        engine::TimelineCursor cursor(r.events, presses, c.gap);
        // Most cases end with a call that expects nothing, which shows that no event is handed out
        // twice; Done afterwards shows that none was lost.
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            std::vector<std::string> seen;
            cursor.Until(c.calls[f], [&](const engine::TimelineEvent& e) { seen.push_back(e.action); });
            EXPECT_EQ(seen, c.frames[f]) << c.text << "call " << f << " at " << c.calls[f];
        }
        EXPECT_TRUE(cursor.Done()) << c.text;
    }
}

// The text is a std::string so that it can hold zero bytes. The line counts from 1, says is a
// fragment of the message, and the name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct BadLine {
    const char* name;
    std::string text;
    int line;
    const char* says;
};

// Prints the name alone; otherwise a failure could dump the megabyte line or raw control bytes
// into the log.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class TimelineFault : public FlightTest, public ::testing::WithParamInterface<BadLine> {};

// A message shows what the file said, but never a raw control byte nor a whole long line.
void ExpectPrintable(const std::string& msg, std::size_t pathLength) {
    // The path is allowed for separately because its length depends on the test's folder. 200
    // characters remain for the fault, far fewer than the long line holds.
    EXPECT_LT(msg.size(), pathLength + 200) << msg.substr(0, 300);
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without the cast. As unsigned values they are accepted here.
    for (char c : msg) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << msg.substr(0, 300);
}

// The message must carry path, line and fault together, in the form path:line:. The missing report
// is the sign that nothing was flown, since the options ask for one.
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
    ExpectPrintable(msg, o.input.size());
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
        BadLine{"OutOfOrder", "0 throttle 1\n5 gear 1\n4 gear 1\n", 3, "must not go backwards"},
        BadLine{"ControlBytesInTime", "0 throttle 1\n\x1b[2J\a gear 1\n", 2, "bad time '\\x1b[2J\\x07'"},
        BadLine{"ControlBytesInAction", "1 ge\x01" "ar 1\n", 1, "unknown action 'ge\\x01ar'"},
        BadLine{"NotUtf8Value", "1 pitch \xff\xfe\n", 1, "value '\\xff\\xfe' of 'pitch'"},
        BadLine{"LongLine", kLongLine, 1, "bad time 'xxxxxxxx"},
        BadLine{"NulBytes", kNulLine, 1, "bad time '\\x00\\x00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightTest, MissingInputFileIsAnErrorOfTheRun) {
    FlightOptions o;
    o.input = Path("nowhere.txt");
    EXPECT_EQ(RunHeadlessFlight(o), 2);
    EXPECT_NE(LastHeadlessFlightError().find("nowhere.txt:0: cannot read"), std::string::npos);
}

// Files that are no timeline stop the run before it starts, without reading them into memory.
TEST_F(FlightTest, InputThatIsNoTextFileIsAnErrorOfTheRun) {
    std::filesystem::create_directories(Path("folder"));
    {
        // The inner block closes the stream, so all bytes are on disk before the run opens the
        // file.
        std::ofstream big(Path("big.txt"), std::ios::binary);
        // The limit's worth of '#' plus the newline is one byte too many. It is all one comment,
        // so size is the only fault there is to find.
        big << std::string(engine::kMaxInputTimelineBytes, '#') << '\n';
    }
    struct Case {
        std::string path;
        const char* says;
    };
    // /dev/zero is endless and has no useful file size to ask for, so the limit must also hold
    // while reading. Without it this case would not come to an end.
    const Case cases[] = {
        {Path("folder"), ":0: is a folder"},
        {"/dev/zero", ":0: larger than 16 MiB"},
        {Path("big.txt"), ":0: larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        FlightOptions o;
        o.input = c.path;
        o.report = Path("report.json");
        o.seconds = 2;
        EXPECT_EQ(RunHeadlessFlight(o), 2) << c.path;
        EXPECT_NE(LastHeadlessFlightError().find(c.path + c.says), std::string::npos) << LastHeadlessFlightError();
        EXPECT_FALSE(std::filesystem::exists(o.report)) << c.path;
    }
    // the limit itself is still a timeline
    {
        std::ofstream full(Path("full.txt"), std::ios::binary);
        // 9 bytes for the gear line, the limit minus 10 for the comment and 1 for the newline make
        // exactly the limit, which must still be accepted.
        full << "0 gear 1\n" << std::string(engine::kMaxInputTimelineBytes - 10, '#') << '\n';
    }
    // Loads the file without flying it; the single event shows that the text before the huge
    // comment was kept.
    const auto r = engine::LoadInputTimeline(Path("full.txt"), FlightTimelineActions());
    EXPECT_TRUE(r.ok()) << r.error.substr(0, 200);
    EXPECT_EQ(r.events.size(), 1u);
}

// Checks only that the example is readable with the flight's actions; it is not flown here.
TEST_F(FlightTest, ShippedExampleTimelineParses) {
    const auto r = engine::LoadInputTimeline(std::string(SKYDECK_DATA_DIR) + "/examples/cruise.txt",
                                             FlightTimelineActions());
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.events.empty());
}

}  // namespace

namespace {

// What a flown timeline did, read from the game while it flies (the last frame's value counts).
using Observe = std::string (*)(Level&, InputManager&, Aircraft&);

// Wings share this enum with the gear, so both are named here. A value outside the four falls
// through to "?", which no case expects and so fails the test.
const char* GearName(eGearState g) {
    switch (g) {
        case UP: return "UP";
        case TODOWN: return "TODOWN";
        case DOWN: return "DOWN";
        case TOUP: return "TOUP";
    }
    return "?";
}

// A stream writes 10 as "10", the form used in the expected sets; std::to_string would write
// "10.000000".
std::string Number(float v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

std::string Gear(Level&, InputManager&, Aircraft& a) { return GearName(a.LandingGearState); }
// While the flaps travel this gives the detent they are heading for, and once they rest the one
// they reached. The answer thus does not depend on how far they get within the run.
std::string FlapTarget(Level&, InputManager& im, Aircraft&) { return Number(im.flapSetting ? im.flapTo : im.Flaps); }
std::string Hook(Level&, InputManager&, Aircraft& a) { return a.HookEnabled() ? "down" : "up"; }
std::string Wings(Level&, InputManager& im, Aircraft&) { return GearName(im.StatoWings); }
std::string View(Level& l, InputManager&, Aircraft&) { return std::to_string(l.CameraView); }
// The level's clock must have stayed below 0.05 s. A pause that took effect later reads as
// "flying", so a press at time 0 cannot arrive late unnoticed.
std::string Paused(Level& l, InputManager&, Aircraft&) {
    return Master::Paused() && l.LevelTime < 0.05f ? "paused from the start" : "flying";
}
std::string State(Level&, InputManager&, Aircraft& a) { return ToString(a.Stato); }
// Looks at both ends, hub and aircraft, so a lever that moves only one of them shows up as a text
// no case expects. The start value is tested first: a case that sets the lever to exactly
// StartPotenza would read "start" and not its number.
std::string Throttle(Level& l, InputManager& im, Aircraft& a) {
    if (im.Potenza == l.StartPotenza && a.Potenza == l.StartPotenza) return "start";
    return im.Potenza == a.Potenza ? Number(a.Potenza) : "hub " + Number(im.Potenza) + ", aircraft " + Number(a.Potenza);
}

// One row stands for a run with each aircraft and each seed. expected is a set because gear or
// wings may still be moving or already be there when the run ends; either will do.
struct PressCase {
    const char* name;
    const char* box;
    std::vector<const char*> aircraft;
    const char* timeline;
    Observe observe;
    std::set<std::string> expected;
    std::vector<std::uint64_t> seeds = {2, 7, 19};
};

// Every press of the vocabulary at time 0, presses counted one by one at one time, and the
// throttle lever's first position whatever it is. Flaps detents: 0, 10, 15, 25, 40.
const std::vector<PressCase>& PressCases() {
    // Static, because PressRun keeps pointers to these rows until the tests run. Presses are
    // counted by their result: three flaps_down go 0, 10, 15, 25, and two down with one up go 10,
    // 15, 10. Two gear presses must end up again, where a lost one would leave the gear down.
    static const std::vector<PressCase> cases = {
        {"GearAtZero", "0127", {"F18", "C130"}, "0 gear 1\n", Gear, {"TODOWN", "DOWN"}},
        {"GearTwiceAtZero", "0127", {"F18"}, "0 gear 1\n0 gear 1\n", Gear, {"TOUP", "UP"}},
        {"GearTwiceLater", "0127", {"F18"}, "0.5 gear 1\n0.5 gear 1\n0.5 gear 1\n", Gear, {"TODOWN", "DOWN"}},
        {"FlapsDownAtZero", "0127", {"F18", "C130"}, "0 flaps_down 1\n", FlapTarget, {"10"}},
        {"FlapsThreeDownAtZero", "0127", {"F18"}, "0 flaps_down 1\n0 flaps_down 1\n0 flaps_down 1\n", FlapTarget, {"25"}},
        {"FlapsUpAtZero", "0127", {"F18"}, "0 flaps_down 1\n0 flaps_down 1\n0 flaps_up 1\n", FlapTarget, {"10"}},
        {"HookAtZero", "0127", {"F18"}, "0 hook 1\n", Hook, {"down"}},
        {"HookTwiceAtZero", "0127", {"F18"}, "0 hook 1\n0 hook 1\n", Hook, {"up"}},
        {"WingsAtZero", "0127", {"F14", "TORNADO"}, "0 wings 1\n", Wings, {"TODOWN", "DOWN"}},
        {"ViewAtZero", "0127", {"F18"}, "0 view 1\n", View, {"1"}},
        {"PauseAtZero", "0127", {"F18"}, "0 pause 1\n", Paused, {"paused from the start"}},
        {"LaunchAtZero", "0126", {"F18", "F14"}, "0 throttle 1\n0 launch 1\n", State, {"LANCIO", "INVOLO"}},
        {"ThrottleZeroAtZero", "0127", {"F18", "C130"}, "0 throttle 0\n", Throttle, {"0"}},
        {"ThrottleZeroLater", "0127", {"F18"}, "1 throttle 0\n", Throttle, {"0"}},
        {"ThrottleTwiceAtZero", "0127", {"F18"}, "0 throttle 0\n0 throttle 1\n", Throttle, {"1"}},
        {"ThrottleOneToZeroAtZero", "0127", {"F18"}, "0 throttle 1\n0 throttle 0\n", Throttle, {"0"}},
        {"NoThrottleKeepsTheStart", "0127", {"F18", "C130"}, "0 gear 1\n", Throttle, {"start"}},
    };
    return cases;
}

// One flight to make. The case is pointed to, not copied, so it must live as long as the test
// program.
struct PressRun {
    const PressCase* c;
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const PressRun& r, std::ostream* os) { *os << r.c->name << " " << r.aircraft << " seed " << r.seed; }

// Multiplies the rows out: GearAtZero with two aircraft and three seeds gives six runs.
std::vector<PressRun> PressRuns() {
    std::vector<PressRun> runs;
    for (const PressCase& c : PressCases())
        for (const char* a : c.aircraft)
            for (std::uint64_t seed : c.seeds) runs.push_back({&c, a, seed});
    return runs;
}

class TimelinePress : public FlightTest, public ::testing::WithParamInterface<PressRun> {};

TEST_P(TimelinePress, ReachesTheControls) {
    const PressRun& r = GetParam();
    WriteFile("in.txt", r.c->timeline);
    FlightOptions o;
    o.box = r.c->box;
    o.aircraft = r.aircraft;
    o.seed = r.seed;
    // The latest press in the table comes at 1 s, which leaves at least 1.5 s for it to reach the
    // aircraft.
    o.seconds = 2.5;
    o.input = Path("in.txt");
    Master::SetCameraView(0);  // the stored view is the flight's first: start from the chase view
    // Matches no expected set, so a run in which level, hub and aircraft are never there together
    // fails instead of passing unseen.
    std::string seen = "(never flown)";
    // Looks everything up afresh on each call and skips those where a part is missing. Each
    // observation overwrites the one before, so what is compared is the state at the last call.
    o.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        InputManager* im = InputManager::ActiveInputManager.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (level && im && a) seen = r.c->observe(*level, *im, *a);
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_TRUE(r.c->expected.count(seen)) << "saw " << seen;
}

// Case, aircraft and seed together make the name unique, as GoogleTest requires; a row that lists
// an aircraft or a seed twice would break that.
INSTANTIATE_TEST_SUITE_P(Actions, TimelinePress, ::testing::ValuesIn(PressRuns()), [](const auto& info) {
    return std::string(info.param.c->name) + "_" + info.param.aircraft + "_seed" + std::to_string(info.param.seed);
});

}  // namespace
