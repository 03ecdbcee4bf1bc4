// The wheels in the replay: each wheel of the player aircraft is recorded (its drawn wheel's
// height on the suspension and its rolled tyre's angles) and playback puts them back as recorded.
#include <gtest/gtest.h>

#include <cmath>

#include "aircraft/aircraft_contacts.h"
#include "frontend/render/flight_scene_dressing.h"
#include "replay/take_off_roll.h"

namespace {

using WheelReplay = TakeOffRollReplay;

TEST_P(WheelReplay, PlaybackPutsTheWheelsWhereTheyWereRecorded) {
    InstallFlightSceneDresser();
    Level_Replay* level = Roll(300);  // five seconds of take-off roll
    ASSERT_NE(level, nullptr);
    engine::GameObject* aircraft = level->ActiveAircraft.gameObject();

    const std::vector<Wheel*> wheels = aircraft->GetComponentsInChildren<Wheel>(true);
    ASSERT_EQ(wheels.size(), 3u);
    for (Wheel* w : wheels) {
        ASSERT_NE(w->WheelMesh.get(), nullptr) << "the model's wheel is bound";
        bool listed = false;
        for (const auto& go : level->ReplayObjectList) listed = listed || go.get() == &w->gameObject();
        EXPECT_TRUE(listed) << w->gameObject().name();
    }
    const int n = level->ReplayFrameCount();
    ASSERT_GT(n, 100);
    // the tyres rolled during the recording: their recorded angles change
    const ObjectFrame* first = level->replayFrames[10].Find(&wheels[1]->gameObject());
    const ObjectFrame* last = level->replayFrames.back().Find(&wheels[1]->gameObject());
    ASSERT_TRUE(first && last);
    EXPECT_GT(engine::Vec3::Distance(first->EulerAngles, last->EulerAngles), 1.f);

    // a replay is shown once the flight is over
    Master::GameState = eGameState::WIN;
    Master::Replay = true;
    level->InitReplay(1);
    level->StartReplay();
    int checked = 0;
    for (int i = 0; i < 400 && level->replayIndex != 0; ++i) {
        const int before = level->replayIndex;
        engine_->Tick();
        if (level->replayIndex != before + 1) continue;
        const ReplayFrame& f = level->replayFrames[static_cast<std::size_t>(before)];
        for (Wheel* w : wheels) {
            const ObjectFrame* wf = f.Find(&w->gameObject());
            ASSERT_NE(wf, nullptr);
            EXPECT_LT(engine::Vec3::Distance(w->WheelMesh->localPosition(), wf->Position), 1e-4f) << before;
            const engine::Quaternion shown = w->WheelRMesh->rotation();
            const engine::Quaternion recorded = engine::Quat::Euler(wf->EulerAngles.x, wf->EulerAngles.y, wf->EulerAngles.z);
            EXPECT_LT(engine::Quat::Angle(shown, recorded), 0.05f) << before;
        }
        ++checked;
    }
    EXPECT_GE(checked, n - n / 5 - 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WheelReplay, ::testing::Values(3u, 8u), SeedName);

}  // namespace
