// The mission runner without an aircraft: ending exactly once, the time limit, the average
// statistics, the view fall-back and the random start ring.
#include <gtest/gtest.h>

#include <cmath>

#include "core/flight_presentation.h"
#include "core/level.h"
#include "core/level_step.h"
#include "engine/base/random.h"
#include "flight_fixture.h"
#include "services/d_analytics.h"

namespace {

class LevelTest : public FlightTest {
protected:
    Level* MakeLevel() {
        engine::GameObject* go = engine::GameObject::Create("Level");
        Level* level = go->AddComponent<Level>();
        level->Steps.push_back(std::make_shared<LevelStep>());
        return level;
    }
    // As a flight does: the level starts on the "Start" screen, then the player presses start.
    Level* StartedLevel(float timeLimit) {
        Level* level = MakeLevel();
        level->LevelAvailableTime = timeLimit;
        engine_->Tick();
        EXPECT_EQ(FlightPresentation::Current().lastScreen(), "Start");
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        level->SetResumed();
        EXPECT_EQ(Master::GameState, eGameState::PLAYING);
        return level;
    }
    int EndEvents() const {
        int n = 0;
        for (const std::string& e : DAnalytics::SentEvents())
            if (e.rfind("PLAY:Results:", 0) == 0) ++n;
        return n;
    }
};

// Each entry is one sequence of end calls; the first decides the result.
struct EndOrder {
    const char* name;
    std::vector<char> calls;  // 'W' Win, 'G' GameOver("msg"), 'g' GameOver()
    eGameState expected;
    const char* endMessage;
};

class EndOnce : public LevelTest, public ::testing::WithParamInterface<EndOrder> {};

TEST_P(EndOnce, WhicheverComesFirstEndsTheFlightOnce) {
    const EndOrder& c = GetParam();
    Level* level = MakeLevel();
    Master::GameState = eGameState::PLAYING;
    DAnalytics::ClearSentEvents();
    for (char call : c.calls) {
        if (call == 'W') level->Win();
        else if (call == 'G') level->GameOver("msg");
        else level->GameOver();
    }
    EXPECT_EQ(Master::GameState, c.expected);
    EXPECT_EQ(level->EndMessage, c.endMessage);
    EXPECT_EQ(EndEvents(), 1) << "one result event per flight";
    EXPECT_TRUE(Master::Paused());
    EXPECT_EQ(FlightPresentation::Current().lastScreen(), c.expected == eGameState::WIN ? "Win" : "End");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EndOnce,
    ::testing::Values(EndOrder{"WinWin", {'W', 'W'}, eGameState::WIN, ""},
                      EndOrder{"WinThenGameOver", {'W', 'G'}, eGameState::WIN, ""},
                      EndOrder{"GameOverThenWin", {'G', 'W'}, eGameState::GAMEOVER, "msg"},
                      EndOrder{"GameOverTwice", {'G', 'g', 'G'}, eGameState::GAMEOVER, "msg"},
                      EndOrder{"Alternating", {'g', 'W', 'G', 'W'}, eGameState::GAMEOVER, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, TimeLimitEndsInGameOverWithTimeoutMessage) {
    Level* level = StartedLevel(1.0f);
    float lastPlayingLevelTime = 0;
    for (int i = 0; i < 120 && Master::GameState == eGameState::PLAYING; ++i) {
        lastPlayingLevelTime = level->LevelTime;
        engine_->Tick();
    }
    EXPECT_EQ(Master::GameState, eGameState::GAMEOVER);
    EXPECT_EQ(level->EndMessage, engine::Localization::Get("msg_timeout"));
    // The limit is tested before the clock advances: the step that crossed 1 s still ran.
    EXPECT_GT(level->LevelTime, 1.0f);
    EXPECT_LT(level->LevelTime, 1.0f + 0.02f + 1e-4f);
    EXPECT_GE(lastPlayingLevelTime, 1.0f - 0.02f);
}

TEST_F(LevelTest, NoTimeLimitWithZero) {
    Level* level = StartedLevel(0.0f);
    engine_->RunFrames(300);
    EXPECT_EQ(Master::GameState, eGameState::PLAYING);
    EXPECT_NEAR(level->LevelTime, 5.0f, 0.05f);
}

TEST_F(LevelTest, LastStepDoneWinsAfterTwoSecondsWithTheClocksStill) {
    Level* level = StartedLevel(0.0f);
    engine_->RunFrames(30);
    level->NextStep();  // the only step is done
    ASSERT_EQ(level->CurrentStep, nullptr);
    const float clock = level->LevelTime, replayClock = level->levelTime;
    engine_->RunFrames(114);  // 1.9 s: the end delay is still running
    EXPECT_EQ(Master::GameState, eGameState::PLAYING);
    engine_->RunFrames(12);
    EXPECT_EQ(Master::GameState, eGameState::WIN);
    EXPECT_FLOAT_EQ(level->LevelTime, clock);
    EXPECT_FLOAT_EQ(level->levelTime, replayClock);
}

struct MeanCase {
    float mean, sample, samples, expected;
};

TEST(RunningMean, StaysFiniteBeforeTheFirstSecondAndAveragesAfter) {
    const MeanCase cases[] = {
        {0, 200, 0, 200},          // statistics tick before any level time: the sample itself
        {0, 200, 0.5f, 200},       // under one second counts as one sample
        {200, 100, 2, 150},        // (100 + 200 x 1) / 2
        {150, 300, 3, 200},        // (300 + 150 x 2) / 3
        {NAN, 120, 4, 120},        // a broken mean starts again from the sample
        {120, NAN, 4, 120},        // a broken sample is left out
        {120, 80, INFINITY, 80},   // no sample count at all: the sample
    };
    for (const MeanCase& c : cases) {
        const float m = RunningMean(c.mean, c.sample, c.samples);
        EXPECT_TRUE(std::isfinite(m));
        EXPECT_FLOAT_EQ(m, c.expected) << c.mean << " " << c.sample << " " << c.samples;
    }
}

TEST_F(LevelTest, StoredViewWithoutCameraFallsBackToViewZero) {
    Level* level = MakeLevel();
    for (int view : {3, 7, -1}) {
        level->CameraView = view;
        level->SetView(view);
        EXPECT_EQ(level->currentView, 0) << view;
        EXPECT_EQ(level->CameraView, 0) << view;
    }
    level->CameraView = 2;
    level->SetView(2);
    EXPECT_EQ(level->currentView, 2);
}

TEST_F(LevelTest, StatisticsStayFiniteWhenTheLevelClockStandsStill) {
    Level* level = MakeLevel();
    level->SpeedAvg = 0;
    level->LevelTime = 0;
    level->ComputeStats();  // no aircraft: nothing to sample, nothing broken
    EXPECT_TRUE(std::isfinite(level->SpeedAvg));
}

// A whole degree a and two separate radii r1, r2 in [5000, 10000] with x = r1 cos a and
// z = r2 sin a: searched for over all 360 bearings, independently of how the start drew them.
bool InRing(float x, float z, float lo, float hi) {
    for (int a = 0; a < 360; ++a) {
        const double c = std::cos(a * M_PI / 180.0), s = std::sin(a * M_PI / 180.0);
        auto fits = [&](double v, double f) {
            if (std::fabs(f) < 1e-6) return std::fabs(v) < 1e-2;
            const double r = v / f;
            return r >= lo - 0.05 && r <= hi + 0.05;
        };
        if (fits(x, c) && fits(z, s)) return true;
    }
    return false;
}

TEST_F(LevelTest, RandomStartLiesInTheRingForManySeeds) {
    Level* level = MakeLevel();
    for (std::uint64_t seed : {1ull, 2ull, 7ull, 42ull, 1234ull, 99999ull, 0xFFFFFFFFull}) {
        engine::Random::InitState(seed);
        SeedLevelRuntimeRandom(static_cast<unsigned>(seed));
        level->RandomStart = true;
        level->PlaceStart();
        EXPECT_TRUE(InRing(level->StartX, level->StartZ, 5000, 10000))
            << "seed " << seed << ": " << level->StartX << ", " << level->StartZ;
        EXPECT_GE(level->StartRotationY, 0.0f);
        EXPECT_LT(level->StartRotationY, 360.0f);
    }
}

}  // namespace
