// The result screens without a flight: the summary's timing on real time (also with the game's
// clock stopped), the reopening after the replay, the challenge's result keys, the landing
// competition's debriefing and score list, and the buttons ignored in remote-device mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/widget.h"
#include "frontend/flight_screens.h"
#include "frontend/screen_results.h"
#include "frontend/ui_widgets.h"
#include "screens_fixture.h"
#include "services/d_analytics.h"

namespace {

// Opens the result screens by name on the controller from FlightScreens, ticks them through their
// timing and reads the top screen's buttons, the summary panel and the time scale. The summary
// starts after 2 s and fades in for 1 s, so most tests tick 186 frames, 3.1 s, before they look.
// The texts for challenges and landings are checked by calling their functions directly. Screens,
// selected box, remote mode and time scale are global, so TearDown has to restore them.
class ResultScreensTest : public ScreensTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        ScreensTest::SetUp();
        char tmpl[] = "/tmp/skydeck-results-XXXXXX";
        // mkdtemp writes the final name into its argument, so the template has to be a writable
        // array and not a string literal.
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(engine::Prefs::Open((dir / "prefs.db").string()));
        engine::Localization::SetLanguage("english");
        RegisterResultScreens();
        // The base fixture leaves master null until MakeMenu is called. These tests take the
        // controller that FlightScreens itself uses, so OnTop and Press act on the same screens.
        master = &FlightScreens::Menu();
        // Sent events outlive a test, and the remote-mode test expects an empty list.
        DAnalytics::ClearSentEvents();
    }
    // The engine goes first, then the preferences are closed, and only then is the folder with
    // their database deleted.
    void TearDown() override {
        Master::RemoteControlled = false;
        Master::SelectedPlayBox = nullptr;
        engine::Time::setTimeScale(1);
        for (const char* name : {"Win", "WinA", "End"}) FlightScreens::Unregister(name);
        ScreensTest::TearDown();
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
    }
    // The cast is not checked at run time, so the name has to be that of a result screen.
    MenuViewResult* Open(const std::string& name) {
        master->LoadViewImmediate(name);
        return static_cast<MenuViewResult*>(master->GetView(name));
    }
    std::vector<std::string> Buttons() { return FlightScreens::OnTop().buttons; }
};

// The game's clock stopped while the screen waits (as after a pause, or by the screen itself): the
// summary and its buttons come on real time all the same.
TEST_F(ResultScreensTest, SummaryComesOnRealTimeWithTheClockStopped) {
    MenuViewResult* end = Open("End");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the screen runs the clock when it opens";
    // Stopped only after the opening, because opening the screen sets the scale to 1 and would
    // undo an earlier stop.
    engine::Time::setTimeScale(0);
    Frames(60 * 2 - 6);  // 1.9 s
    EXPECT_TRUE(Buttons().empty()) << "nothing before 2 s";
    // 114 + 36 = 150 frames, 2.5 s: the 2 s wait and half of the fade.
    Frames(36);  // 2.5 s
    ASSERT_TRUE(end->SummaryGo->activeSelf());
    EXPECT_NEAR(end->SummaryPanel->alpha, 0.5f, 0.05f) << "half-way through the 1 s fade";
    Frames(36);  // 3.1 s
    EXPECT_EQ(end->SummaryPanel->alpha, 1.0f);
    EXPECT_FALSE(end->timing());
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Home", "Retry", "Replay"}));
}

TEST_F(ResultScreensTest, EndStopsTheClockWinKeepsTheOrbitTurning) {
    struct Case {
        const char* screen;
        float scaleAfter;
    };
    // The cases share one clock. WinA leaves it at 0, so Win at the end passes only if its opening
    // starts the clock again and its summary does not stop it.
    for (const Case c : {Case{"End", 0.0f}, Case{"WinA", 0.0f}, Case{"Win", 1.0f}}) {
        Open(c.screen);
        Frames(60 * 3 + 6);
        EXPECT_EQ(engine::Time::timeScale(), c.scaleAfter) << c.screen;
    }
}

TEST_F(ResultScreensTest, ReopenedAfterTheReplayShowsTheSummaryAtOnceAndStopsTime) {
    Open("End");
    Frames(60 * 3 + 6);
    // With the clock running again, the 0 expected below can only come from the reopened screen.
    // No frame is ticked after that opening, so the summary has to be complete at once.
    engine::Time::setTimeScale(1);  // the replay plays
    master->LoadViewImmediate("Replay");
    MenuViewResult* end = Open("End");
    EXPECT_EQ(end->SummaryPanel->alpha, 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Home", "Retry", "Replay"}));
}

// The level opens its result screen with the fade; a screen opened at once during that fade
// stays on top (the fade's midpoint must not swap the result screen back in).
TEST_F(ResultScreensTest, ImmediateOpenDuringTheFadeStays) {
    master->LoadView("End");
    // Two frames, 0.03 s, leave the fade still under way when Win is opened over it. The 60 frames
    // after that let the fade run past its midpoint, where it would swap screens.
    Frames(2);
    master->LoadViewImmediate("Win");
    Frames(60);
    EXPECT_EQ(FlightScreens::OnTop().screen, "Win");
    EXPECT_FALSE(master->GetView("End")->gameObject().activeSelf());
}

TEST_F(ResultScreensTest, EndShowsTheReasonOfALevelWithoutMessage) {
    MenuViewResult* end = Open("End");
    Frames(60 * 3 + 6);
    ASSERT_NE(end->briefingText.get(), nullptr);
    EXPECT_EQ(end->briefingText->fullText(), "Mission incomplete");
}

TEST_F(ResultScreensTest, WinWithoutNextBoxHasNextDisabled) {
    for (const char* next : {"", "0112"}) {
        auto box = std::make_shared<PlayBox>("0111", "F18", "scene1", 1, 5, "level1challenge11", "", next,
                                             PlayBox::PlayBoxType::Challenge, nullptr, PlayBox::ChallengerType::Score,
                                             100.f, 200.f, 300.f);
        // The box is selected before the screen opens, since its next box decides whether Next is
        // among the buttons.
        Master::SelectedPlayBox = box;
        Open("Win");
        Frames(60 * 3 + 6);
        const std::vector<std::string> withNext{"Home", "Retry", "Replay", "Next"}, without{"Home", "Retry", "Replay"};
        EXPECT_EQ(Buttons(), *next ? withNext : without) << "next '" << next << "'";
        // Leaves Win so that the second pass opens it anew for the other box.
        master->LoadViewImmediate("Replay");
    }
}

TEST_F(ResultScreensTest, RemoteDeviceModeIgnoresTheButtons) {
    Open("End");
    Frames(60 * 3 + 6);
    // Switched on only after the buttons are up. Each press is still accepted and returns true,
    // but it sends no event, changes no screen and asks for no scene.
    Master::RemoteControlled = true;
    for (const char* b : {"Home", "Retry", "Replay"}) EXPECT_TRUE(FlightScreens::Press(b));
    EXPECT_TRUE(DAnalytics::SentEvents().empty());
    EXPECT_EQ(FlightScreens::OnTop().screen, "End");
    EXPECT_TRUE(engine::SceneManager::pendingSceneName().empty());
}

// --- the summary texts -------------------------------------------------------------------------------

TEST(ChallengeKeys, MedalFromTheRecordOrTheRunTitleFromTheRun) {
    using C = PlayBox::ChallengerType;
    struct Case {
        C kind;
        float bronze, silver, gold, record, score;
        const char* description;
        const char* title;
    };
    const Case cases[] = {
        // points, higher is better
        {C::Score, 100, 200, 300, 0, 250, "challenge_result_silver_first", "challenge_result_silver_title"},
        {C::Score, 100, 200, 300, 350, 250, "challenge_result_gold_norecord", "challenge_result_silver_title"},
        {C::Score, 100, 200, 300, 150, 250, "challenge_result_silver_newrecord", "challenge_result_silver_title_newrecord"},
        {C::Score, 100, 200, 300, 0, 50, "challenge_result_fail_first", "challenge_result_fail_title"},
        // seconds, lower is better
        {C::TakeoffLanding, 150, 120, 90, 0, 85, "challenge_result_gold_first", "challenge_result_gold_title"},
        {C::TakeoffLanding, 150, 120, 90, 140, 130, "challenge_result_bronze_newrecord",
         "challenge_result_bronze_title_newrecord"},
    };
    // For timed kinds the limits run downwards: 130 s beats the record of 140 s and is within
    // bronze at 150 but not silver at 120, which gives a bronze new record.
    for (const Case& c : cases) {
        PlayBox box("0107", "F18", "scene1", 1, 1, "level1challenge07", "", "", PlayBox::PlayBoxType::Challenge,
                    nullptr, c.kind, c.bronze, c.silver, c.gold);
        box.record = c.record;
        box.score = c.score;
        const ChallengeKeys k = ChallengeResultKeys(box);
        EXPECT_EQ(k.description, c.description) << "record " << c.record << " score " << c.score;
        EXPECT_EQ(k.title, c.title) << "record " << c.record << " score " << c.score;
    }
}

TEST_F(ResultScreensTest, LandingCompetitionPointsAndPenalty) {
    // The index is the wire, and 0 stands for a landing without one. Box 9901 pays half of what
    // 9902 pays for the same wire, and a wire above 4 pays nothing.
    const int hard[] = {3500, 5000, 7500, 10000, 5000}, other[] = {1750, 2500, 3750, 5000, 2500};
    for (int wire = 0; wire <= 4; ++wire) {
        EXPECT_EQ(LandingBasePoints("9902", wire), hard[wire]);
        EXPECT_EQ(LandingBasePoints("9901", wire), other[wire]);
    }
    EXPECT_EQ(LandingBasePoints("9902", 5), 0);
    // 12.7 s with wire 3 on 9902: 10000 points, -120 for 12 whole seconds, 9880.
    EXPECT_EQ(LandingCompetitionText("9902", 3, 12.7f),
              "Wire 3: [b]10,000[/b] pts\nTime 00:12.70: [b]-120[/b] pts\nLanding score: [b]9,880[/b] pts");
    // No wire on 9901 and more than 175 s: the score does not go below 0.
    EXPECT_EQ(LandingCompetitionText("9901", 0, 200.0f),
              "Landing: [b]1,750[/b] pts\nTime 03:20.00: [b]-2,000[/b] pts\nLanding score: [b]0[/b] pts");
}

TEST_F(ResultScreensTest, LandingScoreListStopsAtTheFirstMissingScore) {
    // Scores 1 to 7 are stored and 8 is left out, so the list has to end at 7 although 9 exists.
    for (int i = 1; i <= 7; ++i) engine::Prefs::SetInt("LandScore" + std::to_string(i), 1000 * i);
    engine::Prefs::SetInt("LandScore9", 9000);  // after a gap: not counted
    // The newest score comes first and is the only one to get the colour passed in; the next four
    // are white. Older scores go to the second text without any colour tag.
    const LandingScoreRows rows = LandingScoreList("[FF4500]");
    EXPECT_EQ(rows.first,
              "[FF4500]07: [b]7,000[/b] pts\n[FFFFFF]06: [b]6,000[/b] pts\n[FFFFFF]05: [b]5,000[/b] pts\n"
              "[FFFFFF]04: [b]4,000[/b] pts\n[FFFFFF]03: [b]3,000[/b] pts\n");
    EXPECT_EQ(rows.rest, "02: [b]2,000[/b] pts\n01: [b]1,000[/b] pts\n");
}

}  // namespace
