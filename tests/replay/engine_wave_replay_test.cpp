// The engines and the sea in the replay: during the flight the pilot sets an engine on fire, puts
// it out and makes the other one smoke; the replay shows each engine's state, readings and effects
// as they were at each recorded instant, and the sea's waves at the recorded wave clock, not at
// the later time the replay is watched.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "aircraft/engines.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/replay.h"
#include "engine/base/random.h"
#include "engine/render/render_settings.h"
#include "engine/scene/time.h"
#include "flight/flight_fixture.h"
#include "frontend/render/flight_scene_dressing.h"
#include "terrain/dovrel_water.h"

namespace {

struct ReplayCase {
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class EngineWaveReplay : public FlightTest, public ::testing::WithParamInterface<ReplayCase> {
protected:
    void TearDown() override {
        Master::Replay = false;
        FlightTest::TearDown();
    }
};

TEST_P(EngineWaveReplay, PlaybackShowsTheRecordedEnginesAndWaves) {
    const ReplayCase& c = GetParam();
    RegisterFlightContent();
    InstallFlightSceneDresser();
    Master::SelectedPlayBox = PlayBox::Find("0125");  // on final over the sea
    Master::Aircraft = c.aircraft;
    engine::Random::InitState(c.seed);
    Manager::SeedFromClock = false;
    engine_->LoadSceneNow("scene1");
    Manager::SeedFromClock = true;
    engine_->Tick();
    auto* level = dynamic_cast<Level_Replay*>(Level::ActiveLevel.get());
    ASSERT_NE(level, nullptr);
    Aircraft* a = level->ActiveAircraft.get();
    engine::GameObject* go = level->ActiveAircraft.gameObject();
    ASSERT_TRUE(a && go);
    ASSERT_NE(a->goEngineManager, nullptr);
    ASSERT_EQ(a->goEngineManager->Count(), 2) << "a twin-engined aircraft";
    Engine& left = *a->goEngineManager->Item(0);
    Engine& right = *a->goEngineManager->Item(1);
    InputManager::ActiveInputManager->SetResumed();
    InputManager::ActiveInputManager->setPotenza(0.8f);
    // fire in the left engine at 1.5 s, put out at 4 s; the right one smokes from 3 s
    engine_->RunFrames(90);
    ASSERT_NE(DovrelWater::Active(), nullptr) << "the scene's sea";
    left.FireEngine();
    engine_->RunFrames(90);
    right.BrokeEngine();
    engine_->RunFrames(60);
    left.FireEngine();
    engine_->RunFrames(120);
    ASSERT_EQ(a->Stato, INVOLO) << "still flying when the recording is replayed";

    const int n = level->ReplayFrameCount();
    ASSERT_GT(n, 100);
    // the recording holds the switches' states in order: fire, smoke, fire out
    bool fired = false, smoked = false, putOut = false;
    for (const ReplayFrame& f : level->replayFrames) {
        const auto* af = dynamic_cast<const ObjectFrameAircraft*>(f.Find(go));
        ASSERT_NE(af, nullptr);
        ASSERT_EQ(af->Engines.size(), 2u);
        fired |= af->Engines[0].state == Engine::Fired && af->Engines[0].fire;
        smoked |= fired && af->Engines[1].state == Engine::Inefficient && af->Engines[1].smoke;
        putOut |= smoked && af->Engines[0].state == Engine::Started && !af->Engines[0].fire;
    }
    EXPECT_TRUE(fired && smoked && putOut);
    // the recorded wave clock runs with the flight's time, from the frame the sea was made
    int withSea = 0;
    float firstWave = -1.f, lastWave = -1.f;
    for (const ReplayFrame& f : level->replayFrames) {
        const auto* af = dynamic_cast<const ObjectFrameAircraft*>(f.Find(go));
        if (af->WaveTime < 0.f) continue;
        if (withSea++ == 0) firstWave = af->WaveTime;
        lastWave = af->WaveTime;
    }
    ASSERT_GT(withSea, n - 5);
    EXPECT_NEAR(lastWave - firstWave, (withSea - 1) * 2 * engine::Time::fixedDeltaTime(), 0.05f)
        << "a frame every second physics step";

    // a replay is shown once the flight is over, later than the flight
    Master::GameState = eGameState::WIN;
    Master::Replay = true;
    engine_->RunFrames(30);
    level->InitReplay(0);
    level->StartReplay();
    int checked = 0;
    for (int i = 0; i < 4 * n; ++i) {
        const int before = level->replayIndex;
        engine_->Tick();
        if (level->replayIndex == 0 && before > 0) break;  // the end: back to the start
        if (level->replayIndex != before + 1) continue;
        const auto* f =
            dynamic_cast<const ObjectFrameAircraft*>(level->replayFrames[static_cast<std::size_t>(before)].Find(go));
        ASSERT_NE(f, nullptr);
        for (int k = 0; k < 2; ++k) {
            const Engine& e = *a->goEngineManager->Item(k);
            const EngineReplayState& r = f->Engines[static_cast<std::size_t>(k)];
            EXPECT_EQ(static_cast<int>(e.state), r.state) << before;
            EXPECT_FLOAT_EQ(e.efficency, r.efficency) << before;
            EXPECT_FLOAT_EQ(e.currentRotation, r.currentRotation) << before;
            EXPECT_FLOAT_EQ(e.currentTemp, r.currentTemp) << before;
            EXPECT_EQ(e.fireOn(), r.fire) << before;
            EXPECT_EQ(e.smokeOn(), r.smoke) << before;
        }
        if (f->WaveTime >= 0.f) {
            EXPECT_NEAR(engine::RenderSettings::waterTime, f->WaveTime, 1e-3f) << before;
        }
        ++checked;
    }
    EXPECT_GE(checked, n - 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EngineWaveReplay,
                         ::testing::Values(ReplayCase{"F18", 3}, ReplayCase{"F14", 8}, ReplayCase{"F18", 21}),
                         [](const auto& i) {
                             return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed);
                         });

}  // namespace
