// The replay reached as a player reaches it: a dive into the sea ends the flight on the "End"
// screen, the input file presses its Replay button, then the camera button twice, and the report
// names the replay screen on top with its buttons.
#include <gtest/gtest.h>

#include <fstream>

#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "engine/base/json.h"
#include "flight/flight_fixture.h"

namespace {

struct PressCase {
    std::string aircraft;
    std::uint64_t seed;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class ReplayPress : public FlightTest, public ::testing::WithParamInterface<PressCase> {
protected:
    void TearDown() override {
        Master::Replay = false;
        FlightTest::TearDown();
    }
};

TEST_P(ReplayPress, TheResultScreensReplayButtonOpensTheReplay) {
    WriteFile("in.txt",
              "0 throttle 0.6\n1 pitch 1\n2 roll 1\n"  // into the sea within 15 s
              "18 press Replay\n19 press View\n19.5 press View\n");
    FlightOptions o;
    o.box = "0125";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 30;
    o.input = Path("in.txt");
    o.report = Path("report.json");
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in, nullptr, false);
    EXPECT_EQ(r["game_state"], "GAMEOVER");
    EXPECT_EQ(r["screen"], "Replay");
    EXPECT_EQ(r["buttons"], engine::Json::array({"Back", "Restart", "Seek1", "Seek2", "Seek3", "Seek4", "Seek5",
                                                 "PlayPause", "View"}));
}

INSTANTIATE_TEST_SUITE_P(Dives, ReplayPress, ::testing::Values(PressCase{"F18", 3}, PressCase{"A10", 8}),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

}  // namespace
