// The window and the headless run start a flight the same way: a window flight and a headless
// flight of one box, aircraft and seed start from the same state, and fly the same first steps
// (the window's scene dressing draws, it does not fly). Flown here without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "app/runner/flight_runner.h"
#include "app/runner/flight_start.h"
#include "aircraft/aircraft.h"
#include "core/level.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "flight/flight_fixture.h"

namespace {

using engine::Vector3;

// What the first steps leave behind: the aircraft's pose and speed, the ship's pose, and the next
// draw of the engine's generator (the gusts and the random starts draw from it).
struct FlightState {
    bool found = false;
    Vector3 position{0.f}, euler{0.f}, carrier{0.f};
    float carrierHeading = 0.f, speed = 0.f, nextRandom = 0.f;
    std::string state;
};

FlightState ReadFlight() {
    FlightState s;
    Level* level = Level::ActiveLevel.get();
    Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
    engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
    if (!a || !go) return s;
    s.found = true;
    s.position = go->transform().position();
    s.euler = go->transform().eulerAngles();
    s.speed = a->Velocita;
    s.state = ToString(a->Stato);
    if (engine::GameObject* carrier = level->ActiveCarrier.get()) {
        s.carrier = carrier->transform().position();
        s.carrierHeading = carrier->transform().eulerAngles().y;
    }
    s.nextRandom = engine::Random::Value();
    return s;
}

struct StartCase {
    const char* box;
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << "box " << c.box << " " << c.aircraft << " seed " << c.seed; }

class FlightStartAlike : public FlightTest, public testing::WithParamInterface<StartCase> {
protected:
    FlightOptions Options(std::uint64_t seed) const {
        FlightOptions o;
        o.box = GetParam().box;
        o.aircraft = GetParam().aircraft;
        o.seed = seed;
        o.seconds = 1.5;
        o.pressStart = true;  // the window waits on the start screen otherwise
        return o;
    }
    // The window's start, then `frames` frames as the window would tick them.
    FlightState FlyAsTheWindow(const FlightOptions& o, int frames) {
        engine_ = std::make_unique<engine::Engine>();
        EXPECT_EQ(StartWindowedFlight(o, *engine_), 0);
        engine_->setInputHook([] { engine::Input::BeginFrame(); });
        for (int i = 0; i < frames; ++i) TickFlightFrame(*engine_);
        FlightState s = ReadFlight();
        engine_.reset();
        return s;
    }
};

TEST_P(FlightStartAlike, WindowAndHeadlessFlyTheSameFirstSteps) {
    FlightOptions o = Options(GetParam().seed);
    int frames = 0;
    FlightState headless;
    o.pilot = [&frames](double) { ++frames; };
    o.onEnd = [&headless](engine::Engine&) { headless = ReadFlight(); };
    engine_.reset();  // each run makes its own engine
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(headless.found);
    ASSERT_GT(frames, 60);

    const FlightState window = FlyAsTheWindow(Options(GetParam().seed), frames);
    ASSERT_TRUE(window.found);
    EXPECT_EQ(window.state, headless.state);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window.position[i], headless.position[i]) << "axis " << i;
        EXPECT_EQ(window.euler[i], headless.euler[i]) << "axis " << i;
        EXPECT_EQ(window.carrier[i], headless.carrier[i]) << "axis " << i;
    }
    EXPECT_EQ(window.carrierHeading, headless.carrierHeading);
    EXPECT_EQ(window.speed, headless.speed);
    EXPECT_EQ(window.nextRandom, headless.nextRandom);

    // The comparison sees the seed: another one starts the flight elsewhere or draws otherwise.
    const FlightState other = FlyAsTheWindow(Options(GetParam().seed + 1), frames);
    EXPECT_TRUE(other.position != headless.position || other.carrier != headless.carrier ||
                other.nextRandom != headless.nextRandom);
}

// A catapult start (the seed places the ship), the final from astern (the ship and the start),
// an airport approach (the seed picks the airport) and a runway take-off.
INSTANTIATE_TEST_SUITE_P(Boxes, FlightStartAlike,
                         testing::Values(StartCase{"0126", "F18", 4}, StartCase{"0225", "A6", 7},
                                         StartCase{"0128", "C130", 3}, StartCase{"0429", "HAR", 2}),
                         [](const auto& i) {
                             return std::string("box") + i.param.box + "_" + i.param.aircraft + "_seed" +
                                    std::to_string(i.param.seed);
                         });

// Bad options are refused the same way by both: the preparation is one.
TEST_F(FlightTest, PreparationRefusesAnUnknownBoxOrAircraft) {
    FlightStart start;
    std::string error;
    FlightOptions o;
    o.box = "9999";
    EXPECT_EQ(PrepareFlight(o, start, error), 2);
    EXPECT_NE(error.find("--box"), std::string::npos) << error;
    o.box = "0126";
    o.aircraft = "NOPE";
    EXPECT_EQ(PrepareFlight(o, start, error), 2);
    EXPECT_NE(error.find("--aircraft"), std::string::npos) << error;
    engine::Engine eng;
    EXPECT_EQ(StartWindowedFlight(o, eng), 2);
}

}  // namespace
