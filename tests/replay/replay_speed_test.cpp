// The aircraft's speed in playback: the way to the next frame over the real time since the last
// one, never a huge or undefined speed from a step of (almost) no time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "aircraft/aircraft_component.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/replay.h"
#include "engine/base/random.h"
#include "flight/flight_fixture.h"

namespace {

struct StepCase {
    const char* name;
    float step;
    bool kept;  // the last speed is kept
};
// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class PlaybackStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(PlaybackStep, GivesTheWayOverTheStepOrKeepsTheLastSpeed) {
    const StepCase& c = GetParam();
    // From and to lie 3 apart in x and 4 in z, so the way is 5 long. The last speed has three
    // different non-zero parts, so a zeroed or computed result cannot pass for it.
    const fm::Vec3 from{10, 200, -40}, to{13, 200, -36}, last{120, -3, 40};
    const fm::Vec3 v = ReplayAircraft::PlaybackVelocity(from, to, c.step, last);
    // Finite is not enough on its own: 5 over an infinite step is a finite 0, and only the
    // comparison with the last speed below catches that.
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    if (c.kept) {
        EXPECT_EQ(v.x, last.x);
        EXPECT_EQ(v.y, last.y);
        EXPECT_EQ(v.z, last.z);
    } else {
        // The tolerance is a thousandth of the speed: 5 at 5000 for the 1 ms step, 0.15 at 150 for
        // 1/30 s.
        EXPECT_NEAR(v.magnitude(), 5.f / c.step, 1e-3f * 5.f / c.step);  // a 3-4-5 way
    }
}

// 9e-4 and 1e-3 close in on the limit from both sides; a step of exactly one millisecond already
// counts as real time.
INSTANTIATE_TEST_SUITE_P(Table, PlaybackStep,
                         ::testing::Values(StepCase{"Zero", 0.f, true}, StepCase{"NearZero", 1e-7f, true},
                                           StepCase{"BelowAMillisecond", 9e-4f, true},
                                           StepCase{"Negative", -0.03f, true},
                                           StepCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), true},
                                           StepCase{"Infinite", std::numeric_limits<float>::infinity(), true},
                                           StepCase{"OneMillisecond", 1e-3f, false},
                                           StepCase{"OneRecordedFrame", 1.f / 30.f, false}),
                         [](const auto& i) { return std::string(i.param.name); });

class ReplaySpeed : public FlightTest {
protected:
    void TearDown() override {
        // The flag is static and would put the next test in playback too.
        Master::Replay = false;
        FlightTest::TearDown();
    }
};

// A take-off roll recorded and played frame by frame, with frames played at no real time, at a
// near-zero one and at the recorded pace.
TEST_F(ReplaySpeed, FramesInTheSameInstantKeepAFiniteSpeed) {
    RegisterFlightContent();
    Master::SelectedPlayBox = PlayBox::Find("0129");
    Master::Aircraft = "F18";
    engine::Random::InitState(2);
    Manager::SeedFromClock = false;
    engine_->LoadSceneNow("scene1");
    Manager::SeedFromClock = true;
    engine_->Tick();
    auto* level = dynamic_cast<Level_Replay*>(Level::ActiveLevel.get());
    ASSERT_NE(level, nullptr);
    engine::GameObject* go = level->ActiveAircraft.gameObject();
    Aircraft* a = level->ActiveAircraft.get();
    ASSERT_TRUE(go && a);
    InputManager::ActiveInputManager->SetResumed();
    InputManager::ActiveInputManager->setPotenza(1);
    engine_->RunFrames(480);
    const int n = level->ReplayFrameCount();
    ASSERT_GT(n, 150);

    Master::Replay = true;
    // Three fifths into the roll the aircraft is already fast, and with more than 150 frames the
    // five after the start exist. StartReplay is not called, so the test hands over the frames
    // itself.
    level->InitReplay(3);
    auto* replay = go->GetComponent<ReplayAircraft>();
    ASSERT_NE(replay, nullptr);
    const int start = level->replayIndex;
    auto frame = [&](int i) -> const ObjectFrame& {
        return *level->replayFrames[static_cast<std::size_t>(start + i)].Find(go);
    };
    const auto* recorded = dynamic_cast<const ObjectFrameAircraft*>(&frame(1));
    ASSERT_NE(recorded, nullptr);
    ASSERT_GT(recorded->Velocita, 20.f) << "rolling fast";

    // The tick comes first, as it supplies the real time the way is divided by. Frames recorded
    // about 0.04 s apart are played here after 1/30 s, so the speed comes out near 1.2 times the
    // recorded one; hence the wide 35 %.
    engine_->Tick(1.0 / 30.0);
    replay->SetReplayFrame(frame(1));
    const float paced = a->Velocita;
    EXPECT_NEAR(paced, recorded->Velocita, 0.35f * recorded->Velocita) << "about the recorded speed";

    replay->SetReplayFrame(frame(2));  // no real time since the last frame
    EXPECT_TRUE(std::isfinite(a->Velocita));
    EXPECT_EQ(a->Velocita, paced) << "the last speed is kept";
    engine_->Tick(1e-7);
    replay->SetReplayFrame(frame(3));
    EXPECT_TRUE(std::isfinite(a->Velocita));
    EXPECT_EQ(a->Velocita, paced);
    EXPECT_TRUE(std::isfinite(a->Velocity.x) && std::isfinite(a->Velocity.y) && std::isfinite(a->Velocity.z));

    // Frame 4 is skipped: two frames' way over two thirtieths of a second gives the same pace as
    // before.
    engine_->Tick(2.0 / 30.0);
    replay->SetReplayFrame(frame(5));
    EXPECT_NEAR(a->Velocita, recorded->Velocita, 0.35f * recorded->Velocita) << "paced again";
}

}  // namespace
