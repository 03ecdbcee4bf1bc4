// A joystick's throttle lever (SDL's virtual joystick standing in for a throttle quadrant) moves
// the flight's throttle: the lever position (axis + 1) / 2 reaches the hub and the aircraft, and a
// lever left at rest leaves the throttle to the other controls until it moves.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <ostream>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "engine/platform/joysticks.h"
#include "flight_fixture.h"

namespace {

struct LeverCase {
    const char* name;
    float rest;      // axis value from the start
    float moved;     // axis value from 3 s on
    bool waits;      // the lever at rest leaves the flight's start throttle
};

void PrintTo(const LeverCase& c, std::ostream* os) { *os << c.name; }

class JoystickThrottle : public FlightTest, public ::testing::WithParamInterface<LeverCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_THROTTLE, 4, 0, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        handle_ = SDL_JoystickOpen(index_);
        ASSERT_TRUE(handle_) << SDL_GetError();
        sticks_.Open(index_);
        ASSERT_EQ(sticks_.count(), 1u);
    }
    void TearDown() override {
        sticks_.CloseAll();
        if (handle_) SDL_JoystickClose(handle_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        FlightTest::TearDown();
    }
    void SetLever(float v) {
        SDL_JoystickSetVirtualAxis(handle_, 2, static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
        SDL_JoystickUpdate();
        sticks_.Apply();
    }
    int index_ = -1;
    SDL_Joystick* handle_ = nullptr;
    engine::Joysticks sticks_;
};

TEST_P(JoystickThrottle, LeverSetsTheThrottle) {
    const LeverCase& c = GetParam();
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.aircraft = "F18";
    o.seed = 5;
    o.seconds = 5;
    float start = -9, before = -9, after = -9, aircraftAfter = -9;
    o.pilot = [&](double t) {
        SetLever(t < 3 ? c.rest : c.moved);
        InputManager* im = InputManager::ActiveInputManager.get();
        Level* level = Level::ActiveLevel.get();
        if (!im || !level || !level->ActiveAircraft) return;
        if (start < -1) start = im->Potenza;
        if (t > 2 && t < 3) before = im->Potenza;
        if (t > 4) after = im->Potenza, aircraftAfter = level->ActiveAircraft->Potenza;
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    if (c.waits) {
        EXPECT_FLOAT_EQ(before, start) << "a lever at rest leaves the start throttle";
        EXPECT_GT(std::fabs(before - 0.5f), 0.1f) << "not the resting lever's half throttle";
    } else {
        EXPECT_NEAR(before, (c.rest + 1) / 2, 1e-3f) << "a lever away from 0 takes over at once";
    }
    EXPECT_NEAR(after, (c.moved + 1) / 2, 1e-3f);
    EXPECT_NEAR(aircraftAfter, (c.moved + 1) / 2, 1e-3f) << "the aircraft reads the hub's lever";
}

const LeverCase kLevers[] = {
    {"RestingAtIdleTakesOverAtOnce", -1.0f, 0.5f, false},
    {"RestingCentredWaitsThenFull", 0.0f, 1.0f, true},
    {"RestingCentredWaitsThenIdle", 0.0f, -1.0f, true},
    {"RestingCentredWaitsThenSixTenths", 0.0f, 0.2f, true},
};

INSTANTIATE_TEST_SUITE_P(Levers, JoystickThrottle, ::testing::ValuesIn(kLevers),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
