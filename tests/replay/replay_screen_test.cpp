// The "Replay" screen over a level with a recording: it starts playback from the first frame when
// it opens, its five seek buttons land on the fifths of the recording, play and pause toggle the
// clock, the camera button writes the camera's title, the thumb runs along the bottom with the
// frame played, and Back returns to the result screen of the flight's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "core/level_step.h"
#include "core/replay_cameras.h"
#include "engine/scene/time.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/scene/engine.h"
#include "flight/flight_fixture.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_replay.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Shared fixture for the tests here: it builds a GUI, a level and an aircraft by hand, so the
// level, its recording and its cameras hold just what a test puts there. A test calls Record
// first, then Open, then presses buttons by name through FlightScreens and reads back the level's
// replayIndex, the time scale and the view's labels.
class ReplayScreenTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        gui = GameObject::Create("GUI");
        root = gui->AddComponent<engine::UIRoot>();
        // At 768 pixels high one interface unit equals one pixel, so the screen is 1366 units wide
        // until a test sets another size.
        root->setScreenSize(1366, 768);
        level = GameObject::Create("Level")->AddComponent<Level_Replay>();
        level->Steps.push_back(std::make_shared<LevelStep>());
        // only what a test places (a level that finds the flight's templates builds its own flight)
        for (ReplayCamera* c : engine::FindObjectsOfType<ReplayCamera>(true)) c->gameObject().SetActive(false);
        // This has to come before ActiveAircraft is replaced below, since afterwards the aircraft
        // the level built can no longer be reached through it. Either pointer may be null when the
        // level built nothing.
        for (GameObject* built : {level->ActiveCarrier.get(), level->ActiveAircraft.gameObject()})
            if (built) built->SetActive(false);
        aircraftGo = GameObject::Create("Aircraft");
        // The reference points at the fixture's own aircraft member, which outlives TearDown
        // because members are destroyed after it.
        level->ActiveAircraft = ActiveAircraftRef(aircraftGo, &aircraft);
        RegisterReplayScreen();
        // the result screens the replay returns to
        for (const char* name : {"Win", "End"})
            FlightScreens::Register(name, [name](GameObject& parent) -> MenuView* {
                // A bare view is enough here, as the tests only ask which screen is on top. The
                // captured name points to a string literal, so it stays valid after the loop ends.
                return GameObject::Create(name, &parent.transform())->AddComponent<MenuView>();
            });
    }
    // The replay flag and the screen registrations are not members of the fixture, so they are
    // cleared here to keep them from leaking into the next test.
    void TearDown() override {
        Master::Replay = false;
        for (const char* name : {"Replay", "Win", "End"}) FlightScreens::Unregister(name);
        FlightTest::TearDown();
    }
    // Replaces the recording with n frames of the one aircraft flying straight along z at height
    // 200, one unit per frame: frame 5 is at (0, 200, 5). With n = 0 the recording is empty.
    void Record(int n) {
        level->replayFrames.clear();
        for (int i = 0; i < n; ++i) {
            auto f = std::make_shared<ObjectFrame>();
            f->Position = Vector3(0, 200, static_cast<float>(i));
            ReplayFrame frame;
            frame.ObjectFrames.emplace_back(aircraftGo, f);
            level->replayFrames.push_back(std::move(frame));
        }
    }
    // The replay opened from a result screen, as its Replay button does.
    MenuViewReplay* Open(const std::string& from = "End") {
        // Sixty steps of 1/60 s cover one second. Playback begins during the fade, so replayIndex
        // has usually moved on by the time this returns, and tests needing an exact frame must
        // seek or set it. The result is null if the screen is absent or of another type, hence the
        // callers' checks.
        engine_->Tick();
        FlightScreens::Menu().LoadViewImmediate(from);
        FlightScreens::Menu().LoadView("Replay");
        for (int i = 0; i < 60; ++i) engine_->Tick(1.0 / 60);  // the cross-fade, on real time
        return dynamic_cast<MenuViewReplay*>(FlightScreens::Menu().GetView("Replay"));
    }
    // A missing label gives a readable mismatch in the test output instead of a null dereference.
    static std::string Text(const engine::Ref<engine::UILabel>& l) { return l ? l->text() : "<none>"; }

    GameObject* gui = nullptr;
    engine::UIRoot* root = nullptr;
    Level_Replay* level = nullptr;
    GameObject* aircraftGo = nullptr;
    ::Aircraft aircraft;
};

TEST_F(ReplayScreenTest, OpensPlayingFromTheStartWithTheCameraTitle) {
    Record(300);
    // The camera must exist before the replay opens. SetUp switched the other replay cameras off,
    // so the cycle is the follow camera plus this one, and two presses come back to the start.
    GameObject* cam = GameObject::Create("Tower");
    cam->transform().setPosition(Vector3(300, 200, 0));
    AddReplayCamera<ReplayCameraLookAt>(*cam, "Tower");
    MenuViewReplay* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Master::Replay);
    // opened in the middle of the cross-fade, playing from the first frame since
    EXPECT_GT(level->replayIndex, 0);
    EXPECT_LT(level->replayIndex, 40);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Text(view->CameraTitle), "FOLLOW");
    const FlightScreens::Top top = FlightScreens::OnTop();
    EXPECT_EQ(top.screen, "Replay");
    EXPECT_EQ(top.buttons, (std::vector<std::string>{"Back", "Restart", "Seek1", "Seek2", "Seek3", "Seek4", "Seek5",
                                                     "PlayPause", "View"}));
    ASSERT_TRUE(FlightScreens::Press("View"));
    EXPECT_EQ(Text(view->CameraTitle), "TOWER");
    ASSERT_TRUE(FlightScreens::Press("View"));
    EXPECT_EQ(Text(view->CameraTitle), "FOLLOW");
}

// Button k starts at (k - 1) * frames / 5, rounded down: with 2699 frames button 2 gives 539.8, so
// 539, and with a single frame every button gives 0.
struct SeekCase {
    int frames;
    std::vector<int> starts;  // the frame each seek button starts from
};

class SeekButtons : public ReplayScreenTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekButtons, LandOnTheFifthsOfTheRecording) {
    Record(GetParam().frames);
    ASSERT_NE(Open(), nullptr);
    for (int k = 1; k <= 5; ++k) {
        // No tick runs between the press and the check, so the index is still the exact landing
        // frame.
        ASSERT_TRUE(FlightScreens::Press("Seek" + std::to_string(k)));
        EXPECT_EQ(level->replayIndex, GetParam().starts[static_cast<std::size_t>(k - 1)]) << "button " << k;
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "playing from there";
    }
    ASSERT_TRUE(FlightScreens::Press("Restart"));
    EXPECT_EQ(level->replayIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Recordings, SeekButtons,
                         ::testing::Values(SeekCase{2700, {0, 540, 1080, 1620, 2160}},
                                           SeekCase{2699, {0, 539, 1079, 1619, 2159}},
                                           SeekCase{10, {0, 2, 4, 6, 8}}, SeekCase{1, {0, 0, 0, 0, 0}}),
                         [](const auto& i) { return std::to_string(i.param.frames) + "frames"; });

TEST_F(ReplayScreenTest, PlayPauseTogglesTheClockAndItsLabel) {
    Record(100);
    MenuViewReplay* view = Open();
    ASSERT_NE(view, nullptr);
    // The label is read only after a tick, while the time scale is checked straight after the
    // press.
    engine_->Tick();
    EXPECT_EQ(Text(view->PlayPauseLabel), "Pause");
    ASSERT_TRUE(FlightScreens::Press("PlayPause"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine_->Tick();
    EXPECT_EQ(Text(view->PlayPauseLabel), "Play");
    const int frozenAt = level->replayIndex;
    for (int i = 0; i < 20; ++i) engine_->Tick();
    EXPECT_EQ(level->replayIndex, frozenAt) << "frozen";
    ASSERT_TRUE(FlightScreens::Press("PlayPause"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    for (int i = 0; i < 20; ++i) engine_->Tick();
    EXPECT_GT(level->replayIndex, frozenAt) << "playing again";
}

// Worked through for 1024x768: U is 1024, so the travel runs from -488 over 976 units, and frame
// 675 of 2700 is a quarter of it, giving -488 + 244 = -244. The last frame stops just short of the
// right end, because index never reaches frames. With 0 frames the fraction counts as 0 and the
// thumb rests at the left end.
struct ThumbCase {
    int width, height;  // screen pixels
    int index, frames;
    float x;  // -U/2 + 24 + index/frames (U - 48), U = 768 width/height
};

class Thumb : public ReplayScreenTest, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(Thumb, RunsFromTwentyFourUnitsInsideOneEdgeToTheOther) {
    const ThumbCase& c = GetParam();
    root->setScreenSize(c.width, c.height);
    Record(c.frames);
    MenuViewReplay* view = Open();
    ASSERT_NE(view, nullptr);
    // Pausing has to come before the index is set, or the tick that moves the thumb would also
    // advance playback.
    ASSERT_TRUE(FlightScreens::Press("PlayPause"));  // frozen, so the index stays
    level->replayIndex = c.index;
    engine_->Tick();
    EXPECT_NEAR(view->ThumbReplay->localPosition().x, c.x, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Screens, Thumb,
                         ::testing::Values(ThumbCase{1366, 768, 0, 2700, -659}, ThumbCase{1366, 768, 1350, 2700, 0},
                                           ThumbCase{1366, 768, 2699, 2700, 658.512f},
                                           ThumbCase{1024, 768, 0, 2700, -488}, ThumbCase{1024, 768, 675, 2700, -244},
                                           ThumbCase{1280, 720, 0, 0, -658.6667f}),
                         [](const auto& i) {
                             // Test names must be unique within a suite, and several cases share a
                             // screen size, so the frame and the length are part of the name.
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) + "_frame" +
                                    std::to_string(i.param.index) + "of" + std::to_string(i.param.frames);
                         });

// Pairs the game state at the flight's end with the result screen the replay is opened from and
// must return to.
struct BackCase {
    eGameState state;
    std::string screen;
};

class BackButton : public ReplayScreenTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackButton, FreezesAndReturnsToTheResultScreen) {
    Record(100);
    // The state is set before the replay opens, so it is in place when Back is pressed.
    Master::GameState = GetParam().state;
    ASSERT_NE(Open(GetParam().screen), nullptr);
    EXPECT_EQ(FlightScreens::OnTop().screen, "Replay");
    ASSERT_TRUE(FlightScreens::Press("Back"));
    EXPECT_FALSE(Master::Replay);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Back has already stopped the game clock, so the fade can only finish because it does not
    // depend on the time scale.
    for (int i = 0; i < 60; ++i) engine_->Tick(1.0 / 60);  // the cross-fade, on real time
    EXPECT_EQ(FlightScreens::OnTop().screen, GetParam().screen);
    EXPECT_EQ(MenuMaster::instance->path, GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Ends, BackButton,
                         ::testing::Values(BackCase{eGameState::WIN, "Win"}, BackCase{eGameState::GAMEOVER, "End"}),
                         [](const auto& i) { return i.param.screen; });

}  // namespace
