// Completion and failure rules of the objective step kinds, each case a step, a flight script
// and the outcome with the level time it comes at.
#include <gtest/gtest.h>

#include <cmath>

#include "cockpit/input_manager.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "engine/base/prefs.h"
#include "step_harness.h"

namespace {

using Pose = FlightPose;

// Plays a table of flights against the objective steps, one test per row. A row builds its step
// through a factory and moves the aircraft by a script of time; the test puts that step ahead of a
// free-flight step and ticks the engine until the step is accomplished, the level has ended or the
// time budget is used up. The state left in the step and the level is then compared with the row's
// outcome, and completions and failures must also stop inside the row's time window.
enum class Outcome { Completes, Fails, Stays };

struct StepCase {
    const char* name;
    // A factory instead of a step, so the table holds no step state and the step is built inside
    // the test body, after the target is in the scene.
    std::function<LevelStepPtr()> make;
    std::function<void(float t, Pose& p)> script;
    Outcome outcome;
    float from, to;             // level time window of the outcome (Stays: seconds flown)
    const char* failKey = "";
    std::function<void(engine::GameObject& target)> placeTarget = {};
};

// S cannot be deduced from a lambda, so each row names its step type; the parameter type then
// turns the row's generic lambda into a function on S&.
template <class S>
std::function<LevelStepPtr()> Make(std::function<void(S&)> set) {
    return [set] {
        auto s = std::make_shared<S>();
        // Set before the row's own function runs, so a row can override it, as
        // FlyToWithoutTargetIsInert does with a name the test creates no object for.
        s->TargetName = std::string("Target");
        set(*s);
        return s;
    };
}

// The landing-near rows measure from here: x = 400 is inside their 500 m and x = 600 is outside.
// From the default target place even 400 would be about 1190 m away.
void AtOrigin(engine::GameObject& target) { target.transform().setPosition(engine::Vector3(0, 0, 0)); }

// Flying north at 100 m/s from the origin.
void North(float t, Pose& p) { p.position = engine::Vector3(0, 500, 100 * t); }

// Windows are worked out from the scripts, with the target at (0, 500, 1000) unless a row moves
// it. North is 500 m short of it at 5 s and, flying on past it, exceeds the Follow row's 1500 m
// beyond z = 2500, at 25 s. FlyUpTo's 5000 ft are 1524 m, which 1500 + 10 t passes at 2.4 s. The
// landing roll 30 - 10 t falls under 2 m/s at 2.8 s.
const StepCase kCases[] = {
    // --- navigation ---
    {"FlyToCompletesInsideDistance", Make<LevelStep_FlyTo>([](auto& s) { s.Distance = 500; }), North,
     Outcome::Completes, 4.9f, 5.1f},
    {"FlyToWithoutTargetIsInert",
     Make<LevelStep_FlyTo>([](auto& s) { s.TargetName = std::string("Nowhere"); s.AltLimit = 150; }),
     [](float t, Pose& p) { North(t, p); p.altitude = 200; }, Outcome::Stays, 20, 0},
    {"FlyToCeilingFailsAfterSixSeconds",
     Make<LevelStep_FlyTo>([](auto& s) { s.Distance = 10; s.AltLimit = 150; }),
     [](float, Pose& p) { p.altitude = 200; }, Outcome::Fails, 6.0f, 6.1f, "msg_radarfailed"},
    {"FlyToCeilingDipRestartsTheGrace",
     Make<LevelStep_FlyTo>([](auto& s) { s.Distance = 10; s.AltLimit = 150; }),
     [](float t, Pose& p) { p.altitude = (t > 3.0f && t < 3.021f) ? 100 : 200; }, Outcome::Fails, 9.0f, 9.1f,
     "msg_radarfailed"},
    {"FlyToNoCeilingAtZero", Make<LevelStep_FlyTo>([](auto& s) { s.Distance = 10; }),
     [](float, Pose& p) { p.altitude = 9000; }, Outcome::Stays, 20, 0},
    {"FlyToAbsCeilingIsTheWorldHeight",
     Make<LevelStep_FlyToAbs>([](auto& s) { s.Distance = 10; s.AltLimit = 200; }),
     [](float, Pose& p) { p.position = engine::Vector3(0, 300, 0); p.altitude = 50; }, Outcome::Fails, 6.0f, 6.1f,
     "msg_radarfailed"},
    {"FlyToCoordinateWithoutWorldNeverCompletes",
     Make<LevelStep_FlyToCoordinate>([](auto& s) { s.Distance = 1e9f; }), North, Outcome::Stays, 10, 0},
    {"FlyUnderBelowTheLimitAtTenSeconds", Make<LevelStep_FlyUnder>([](auto& s) { s.AltLimit = 100; }),
     [](float, Pose& p) { p.altitude = 80; }, Outcome::Completes, 9.98f, 10.04f},
    {"FlyUnderAboveTheLimitAtTenSeconds", Make<LevelStep_FlyUnder>([](auto& s) { s.AltLimit = 100; }),
     [](float t, Pose& p) { p.altitude = t < 9.9f ? 20 : 120; }, Outcome::Fails, 9.98f, 10.04f,
     "msg_radarfailed"},
    {"FlyUnderTestsNothingBeforeTenSeconds", Make<LevelStep_FlyUnder>([](auto& s) { s.AltLimit = 100; }),
     [](float, Pose& p) { p.altitude = 5000; }, Outcome::Stays, 9.9f, 0},
    {"FlyUpToReadsFeet", Make<LevelStep_FlyUpTo>([](auto& s) { s.AltLimit = 5000; }),
     [](float t, Pose& p) { p.altitude = 1500 + 10 * t; }, Outcome::Completes, 2.4f, 2.5f},
    {"FollowFallingBackFailsAtOnce", Make<LevelStep_Follow>([](auto& s) { s.Distance = 1500; }), North,
     Outcome::Fails, 25.0f, 25.06f, "msg_followfailed"},
    {"FollowWithinDistanceStays", Make<LevelStep_Follow>([](auto& s) { s.Distance = 1500; }),
     [](float t, Pose& p) { p.position = engine::Vector3(0, 500, 20 * t); }, Outcome::Stays, 20, 0},
    {"GateCeilingHasSevenSeconds", Make<LevelStep_Gate>([](auto& s) { s.AltLimit = 100; }),
     [](float, Pose& p) { p.position = engine::Vector3(0, 300, 0); p.altitude = 10; }, Outcome::Fails, 7.0f, 7.1f,
     "msg_radarfailed"},
    {"ReconnaissanceAddsUpSeparatePasses", Make<LevelStep_Recoinssance>([](auto& s) { s.Distance = 1000; }),
     [](float t, Pose& p) {  // inside 0..6 s, outside 6..9 s, inside again from 9 s
         // Six seconds inside and four more from 9 s add up to ten at 13 s, while a count
         // restarted by the gap would need until 19 s.
         const bool inside = t < 6.0f || t >= 9.0f;
         p.position = engine::Vector3(0, 500, inside ? 500 : 5000);
     },
     Outcome::Completes, 13.0f, 13.1f},
    // --- configuration ---
    {"FreeFlightNeverCompletes", Make<LevelStep_FreeFlight>([](auto&) {}), North, Outcome::Stays, 30, 0},
    {"WaitTakesItsMessageDuration",
     Make<LevelStep_Wait>([](auto& s) { s.Message = TextMessageEntity::CreateLocalized("msg_freeflight", 0, 4); }),
     North, Outcome::Completes, 4.0f, 4.05f},
    // --- landings ---
    {"LandingRollingBelowTwoMetresPerSecond", Make<LevelStep_Landing>([](auto&) {}),
     [](float t, Pose& p) { p.state = ATERRA; p.speed = std::max(0.0f, 30 - 10 * t); }, Outcome::Completes, 2.8f,
     2.9f},
    {"LandingRollingFastStays", Make<LevelStep_Landing>([](auto&) {}),
     [](float, Pose& p) { p.state = ATERRA; p.speed = 5; }, Outcome::Stays, 10, 0},
    {"LandingStoppedOnTheDeck", Make<LevelStep_Landing>([](auto&) {}),
     [](float, Pose& p) { p.state = APPONTATO; p.speed = 30; }, Outcome::Completes, 0, 0.03f},
    {"LandingStoppedInAHangar", Make<LevelStep_Landing>([](auto&) {}),
     [](float, Pose& p) { p.state = ATTERRATOHANGAR; }, Outcome::Completes, 0, 0.03f},
    {"LandingCarrierOnlyWhenStoppedOnTheDeck", Make<LevelStep_LandingCarrier>([](auto&) {}),
     [](float t, Pose& p) { p.state = t < 3 ? INPONTE : APPONTATO; }, Outcome::Completes, 3.0f, 3.06f},
    {"LandingNearWithinDistanceAfterJustOverOneSecond",
     Make<LevelStep_LandingNear>([](auto& s) { s.Distance = 500; }),
     [](float, Pose& p) { p.state = ATTERRATOBASE; p.position = engine::Vector3(400, 0, 0); }, Outcome::Completes,
     1.0f, 1.05f, "", AtOrigin},
    {"LandingNearTooFarNeverCompletes", Make<LevelStep_LandingNear>([](auto& s) { s.Distance = 500; }),
     [](float, Pose& p) { p.state = ATTERRATOBASE; p.position = engine::Vector3(600, 0, 0); }, Outcome::Stays, 10,
     0, "", AtOrigin},
    {"LandingWaterNeverCompletesAfloat", Make<LevelStep_LandingWater>([](auto&) {}),
     [](float, Pose& p) { p.state = INMARE; p.speed = 0; }, Outcome::Stays, 10, 0},
    {"TouchAndGoClimbsOut", Make<LevelStep_TouchAndGo>([](auto& s) { s.Distance = 150; }),
     [](float t, Pose& p) {
         p.speed = 60;
         p.state = t < 2 ? ATERRA : INVOLO;
         p.altitude = t < 2 ? 0 : 10 * (t - 2);
     },
     Outcome::Completes, 17.0f, 17.1f},
    {"TouchAndGoSlowOnTheRunwayFails", Make<LevelStep_TouchAndGo>([](auto& s) { s.Distance = 150; }),
     [](float t, Pose& p) {
         p.state = ATERRA;
         p.altitude = 0;
         p.speed = 70 - 10 * t;
     },
     Outcome::Fails, 2.0f, 2.06f, "msg_speedfailed"},
    {"TouchAndGoSlowBeforeTouchingIsFine", Make<LevelStep_TouchAndGo>([](auto& s) { s.Distance = 150; }),
     [](float, Pose& p) { p.speed = 20; }, Outcome::Stays, 10, 0},
};

class StepKinds : public StepHarness, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepKinds, CompleteOrFailAtTheirTime) {
    const StepCase& c = GetParam();
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform().setPosition(engine::Vector3(0, 500, 1000));
    if (c.placeTarget) c.placeTarget(*target);
    LevelStepPtr step = c.make();
    // A step that never completes by itself, so the level goes on playing after the step under
    // test and its advance can be seen in CurrentStep.
    auto after = std::make_shared<LevelStep_FreeFlight>();
    script = c.script;
    Begin({step, after});
    // Stays flies exactly its from seconds. The others get one second past the window, so a late
    // outcome is still reached and reported with its time instead of as no outcome at all: a
    // window ending at 5.1 is flown for up to 6.1 s.
    const float budget = c.outcome == Outcome::Stays ? c.from : c.to + 1.0f;
    const float until = level->LevelTime + budget;
    while (level->LevelTime < until && !step->Accomplished && !level->Ended()) engine_->Tick();
    // The loop stops on the tick that brought the outcome, so this is its time to within one tick.
    const float t = level->LevelTime;
    switch (c.outcome) {
        case Outcome::Completes:
            EXPECT_TRUE(step->Accomplished);
            EXPECT_EQ(level->CurrentStep, after);
            EXPECT_EQ(Master::GameState, eGameState::PLAYING);
            EXPECT_GE(t, c.from);
            EXPECT_LE(t, c.to);
            break;
        case Outcome::Fails:
            EXPECT_FALSE(step->Accomplished);
            EXPECT_TRUE(FailedWith(c.failKey)) << level->EndMessage;
            EXPECT_GE(t, c.from);
            EXPECT_LE(t, c.to);
            break;
        case Outcome::Stays:
            EXPECT_FALSE(step->Accomplished);
            // The loop also stops when the level ends early, so not being accomplished is not
            // enough; the step must still be current and the game playing.
            EXPECT_EQ(level->CurrentStep, step);
            EXPECT_EQ(Master::GameState, eGameState::PLAYING);
            break;
    }
}

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StepKinds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
