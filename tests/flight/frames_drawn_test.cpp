// A process that draws no frame switches off what only a drawn frame reads (the particles, the
// shadows, the head-up display): the flight it flies is the same, report and trace byte for byte,
// over the boxes' seeds and aircraft, and the head-up display is really off.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/flight_runner.h"
#include "cockpit/flight_hud.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "flight_fixture.h"

namespace {

struct DrawnCase {
    const char* box;
    const char* aircraft;
    std::uint64_t seed;
    const char* input;  // an example of data/examples
};

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << "box " << c.box << " " << c.aircraft << " seed " << c.seed; }

std::string CaseName(const ::testing::TestParamInfo<DrawnCase>& info) {
    return std::string("box") + info.param.box + "_" + info.param.aircraft + "_seed" + std::to_string(info.param.seed);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FramesDrawn : public FlightTest, public ::testing::WithParamInterface<DrawnCase> {
protected:
    void TearDown() override {
        SetFramesDrawn(true);
        FlightTest::TearDown();
    }
    // Flies the case; `hudShown` gets whether the head-up display was on at the end.
    void Fly(bool drawn, const std::string& tag, bool& hudShown) {
        const DrawnCase& c = GetParam();
        SetFramesDrawn(drawn);
        FlightOptions o;
        o.box = c.box;
        o.aircraft = c.aircraft;
        o.seed = c.seed;
        o.seconds = 10;
        o.input = std::string(SKYDECK_DATA_DIR) + "/examples/" + c.input;
        o.report = Path(tag + ".json");
        o.trace = Path(tag + ".csv");
        hudShown = false;
        o.onEnd = [&](engine::Engine& eng) {
            for (FlightInstruments* f : eng.FindObjectsOfType<FlightInstruments>())
                if (engine::GameObject* hud = f->hud.get()) hudShown = hudShown || hud->activeSelf();
        };
        ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    }
};

TEST_P(FramesDrawn, NoFrameDrawnFliesTheSameFlight) {
    bool shownDrawn = false, shownNot = true;
    Fly(true, "drawn", shownDrawn);
    Fly(false, "not_drawn", shownNot);
    EXPECT_TRUE(shownDrawn) << "the head-up display is on while frames are drawn";
    EXPECT_FALSE(shownNot) << "and stays off when none is";
    const std::string trace = ReadAll(Path("drawn.csv"));
    EXPECT_GT(trace.size(), 10000u);
    EXPECT_EQ(trace, ReadAll(Path("not_drawn.csv")));
    EXPECT_EQ(ReadAll(Path("drawn.json")), ReadAll(Path("not_drawn.json")));
}

// A carrier final, a catapult launch and a runway take-off, each over two seeds or aircraft the
// box allows.
INSTANTIATE_TEST_SUITE_P(Flights, FramesDrawn,
                         ::testing::Values(DrawnCase{"0125", "F18", 3, "cruise.txt"}, DrawnCase{"0125", "F14", 8, "cruise.txt"},
                                           DrawnCase{"0126", "F18", 5, "catapult_takeoff.txt"},
                                           DrawnCase{"0126", "F14", 2, "catapult_takeoff.txt"},
                                           DrawnCase{"0129", "F18", 3, "runway_takeoff.txt"},
                                           DrawnCase{"0129", "C130", 5, "runway_takeoff.txt"}),
                         CaseName);

}  // namespace
