// The sonic boom flown headless: from the fly-over start a pilot holding his height runs at full
// power through the speed of sound, slows below it with the airbrake and runs through it again. Each pass above
// 330 m/s booms once, heard from the aircraft's boom source at that step; slowing down re-arms
// it only below 320 m/s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "flight/flight_fixture.h"
#include "terrain/flight_effects.h"

namespace {

struct BoomCase {
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const BoomCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class SonicBoomFlight : public FlightTest, public ::testing::WithParamInterface<BoomCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

// The speed of sound near the ground, in round figures, and the speed below which the boom is
// heard again on the next pass.
constexpr float kMach1 = 330.f, kRearm = 320.f;

TEST_P(SonicBoomFlight, EachPassThroughMachOneBoomsOnce) {
    const BoomCase& c = GetParam();
    FlightOptions o;
    o.box = "0330";
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 150;

    enum Phase { Dive, Slow, DiveAgain, Done } phase = Dive;  // "dive": the run up to speed
    int booms = 0, heard = 0, passes = 0;
    bool above = false, armed = false;
    std::vector<double> boomTimes, passTimes;
    float lastSpeed = 0.f, topSpeed = 0.f, startHeight = -1.f;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* root = level ? level->ActiveAircraft.gameObject() : nullptr;
        InputManager* im = InputManager::ActiveInputManager.get();
        if (!a || !root || !im) return;
        engine::Transform* boomObject = root->transform().Find("SonicBoom");
        SonicBoom* boom = boomObject ? boomObject->gameObject().GetComponent<SonicBoom>() : nullptr;
        if (!boom) return;
        const float v = a->Velocita;
        lastSpeed = v;
        topSpeed = std::max(topSpeed, v);
        // the passes as the speed trace shows them, after the first seconds of the flight
        if (v < kRearm) armed = true;
        if (v > kMach1 && !above && armed && t > 6.0 && a->Stato == INVOLO) {
            ++passes;
            passTimes.push_back(t);
            armed = false;
        }
        above = v > kMach1;
        if (boom->booms() > booms) {
            booms = boom->booms();
            boomTimes.push_back(t);
            if (boom->sonicBoom && boom->sonicBoom->isPlaying()) ++heard;
        }

        // height held; full power through the speed of sound, then idle with the airbrake out
        // until well below it, then full power again
        float throttle = 1.f, brake = 0.f;
        switch (phase) {
            case Dive:
            case DiveAgain:
                if (v > kMach1 + 15.f) phase = phase == Dive ? Slow : Done;
                break;
            case Slow:
                throttle = 0.f;
                brake = 1.f;
                if (v < kRearm - 30.f) phase = DiveAgain;
                break;
            case Done:
                throttle = 0.f;
                brake = 1.f;
                break;
        }
        if (startHeight < 0.f) startHeight = a->Body()->position().y;
        const float pitch = std::clamp(0.05f * (startHeight - a->Body()->position().y), -5.f, 5.f);
        im->setPotenza(throttle);
        im->setAirbrake(brake);
        const fm::Quat q = a->Body()->rotation();
        const float noseY = q.forward().y, rightY = q.right().y;
        engine::Input::SetAxis(InputActionNames::CLOCHE_AXIS_Y,
                               std::clamp(-4.f * (noseY - std::sin(pitch * fm::kDeg2Rad)), -1.f, 1.f));
        engine::Input::SetAxis(InputActionNames::CLOCHE_AXIS_X, std::clamp(-3.f * rightY, -1.f, 1.f));
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_EQ(phase, Done) << "the pilot passed the speed of sound twice; top " << topSpeed << " m/s, last "
                           << lastSpeed << " m/s";
    EXPECT_EQ(passes, 2);
    ASSERT_EQ(booms, passes) << "one boom per pass";
    EXPECT_EQ(heard, booms) << "each boom is heard";
    for (std::size_t i = 0; i < boomTimes.size() && i < passTimes.size(); ++i)
        EXPECT_NEAR(boomTimes[i], passTimes[i], 0.05) << "at the pass, not later";
}

INSTANTIATE_TEST_SUITE_P(Supersonic, SonicBoomFlight,
                         ::testing::Values(BoomCase{"F18", 3}, BoomCase{"F16", 8}, BoomCase{"F14", 21},
                                           BoomCase{"TORNADO", 5}, BoomCase{"F35", 11}),
                         [](const auto& i) {
                             return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed);
                         });

}  // namespace
