// The home screen's summary and the play boxes: what a box shows by its kind, the carrier
// take-offs closed to aircraft that cannot use the carrier, and the pre-flight briefing.
#include <gtest/gtest.h>

#include <string>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/mission_box.h"
#include "frontend/screen_home.h"
#include "frontend/screen_intro.h"
#include "frontend/screen_loading.h"
#include "menu_fixture.h"

namespace {

using engine::Localization;

// Checks boxes in two ways: built alone through Box, or reached by pressing buttons in the opened
// menu and reading FlightScreens::OnTop. Both work on static state, namely Master's selection, the
// play box table and the stored preferences, so a value has to be set before the box or screen
// that shows it is made.
class MenuBoxesTest : public MenuSceneTest {
protected:
    // A box of its own, made as the career tab makes its slots.
    MissionBox* Box(const std::string& id) {
        engine::GameObject* parent = engine::GameObject::Create("Boxes");
        MissionBox* box = BuildMissionBox(*parent, "Btn", 0, 0);
        box->Init(PlayBox::Find(id));
        return box;
    }
    // A missing sprite counts as off. Only the sprite's own switch is read, not whether its
    // parents are active.
    static bool On(const engine::Ref<engine::UISprite>& s) { return s && s->gameObject().activeSelf(); }
};

TEST_F(MenuBoxesTest, WhatABoxShowsByItsKind) {
    // 0101 a mission, 0107 a challenge, 0001 a tutorial (completed below), 0125 a free flight
    const PlayBoxPtr tutorial = PlayBox::Find("0001");
    ASSERT_TRUE(tutorial);
    // The record is set on the shared play box, so the box that Box("0001") builds later finds it
    // completed. It goes back to 0 at the end, because the table outlives this test.
    tutorial->record = 150;
    struct Case {
        const char* id;
        bool medals, score, check, green;
    };
    const Case cases[] = {{"0101", true, true, false, false},
                          {"0107", true, false, false, false},
                          {"0001", false, false, true, true},
                          {"0125", false, false, false, false}};
    for (const Case& c : cases) {
        MissionBox* box = Box(c.id);
        EXPECT_EQ(On(box->SprGold) && On(box->SprSilver) && On(box->SprBronze), c.medals) << c.id;
        EXPECT_EQ(!box->LblScore->text().empty(), c.score) << c.id << ": '" << box->LblScore->text() << "'";
        EXPECT_EQ(On(box->SprChecked), c.check) << c.id;
        const engine::Color d = box->button()->defaultColor();
        // Exact comparison works here because 0.375 (3/8) and 0.6875 (11/16) have exact float
        // values.
        EXPECT_EQ(d.g == 0.6875f && d.r == 0.375f, c.green) << c.id;
        EXPECT_FALSE(On(box->SprLocked)) << c.id;
        EXPECT_TRUE(box->button()->isEnabled()) << c.id;
        if (c.medals) {
            // A medal not yet won is still active but drawn faint, which is why the medals check
            // above holds without any record.
            EXPECT_FLOAT_EQ(box->SprGold->alpha(), 0.33f) << c.id << ": no gold yet";
        }
    }
    tutorial->record = 0;
}

// The five carrier take-offs (box 26 of each scenario) need an aircraft that can use the carrier.
TEST_F(MenuBoxesTest, CarrierTakeoffsNeedACarrierAircraft) {
    struct Case {
        const char* aircraft;
        bool open;
    };
    for (const Case c : {Case{"F16", false}, Case{"C130", false}, Case{"F18", true}, Case{"RAFALE", true}}) {
        // Chosen before Box is called, since Init decides from the current aircraft whether the
        // button is enabled; each aircraft therefore gets newly built boxes.
        Master::Aircraft = c.aircraft;
        for (int s = 1; s <= 5; ++s) {
            // The second digit is the scenario, so s = 3 gives "0326".
            const std::string id = "0" + std::to_string(s) + "26";
            EXPECT_EQ(Box(id)->button()->isEnabled(), c.open) << c.aircraft << " " << id;
        }
        EXPECT_TRUE(Box("0125")->button()->isEnabled()) << c.aircraft << ": the approach needs no catapult";
    }
}

// Box 0201 brings its own F14 and ignores the selected F18, while 0125 has none and names the
// selection. The competition's total is read from the preferences at each call, so the same box
// first reports 0 and then 1200 + 300 + 40 = 1,540. Unlike in_flight::LandingScoreRows, the sum
// does not stop at the first gap.
TEST_F(MenuBoxesTest, BriefingNamesTheBoxsOwnAircraftAndSumsTheLandings) {
    Master::Aircraft = "F18";
    const std::string fixed = PreflightBriefing(*PlayBox::Find("0201"));
    EXPECT_NE(fixed.find("// F14 SUPER TOMCAT[/b]"), std::string::npos) << fixed;
    const std::string own = PreflightBriefing(*PlayBox::Find("0125"));
    EXPECT_NE(own.find("// F18 SUPER HORNET[/b]"), std::string::npos) << own;
    const PlayBox& competition = *PlayBox::Find("9902");
    EXPECT_NE(PreflightBriefing(competition).find("so far: 0 points"), std::string::npos) << PreflightBriefing(competition);
    engine::Prefs::SetInt("LandScore1", 1200);
    engine::Prefs::SetInt("LandScore2", 300);
    engine::Prefs::SetInt("LandScore7", 40);  // a gap: the missing ones count 0
    EXPECT_NE(PreflightBriefing(competition).find("so far: 1,540 points"), std::string::npos) << PreflightBriefing(competition);
}

TEST_F(MenuBoxesTest, HomeSumsTheScoresAndReplacesAnUnknownAircraft) {
    OpenMenu();
    engine::GameObject* scores = engine::GameObject::Find("GUI/Menu/Home/Progress/LblScores");
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->GetComponent<engine::UILabel>()->text(), "Landing competitions: 0 pts   Best score: 0");
    engine::Prefs::SetInt("LandScore1", 120);
    engine::Prefs::SetInt("LandScore2", 80);
    engine::Prefs::SetInt("StatBestScore", 1500);
    Master::Aircraft = "B52";
    // The menu is opened again so that the label is built from the new scores, 120 + 80 = 200, and
    // the label is looked up anew instead of using the pointer from the earlier menu.
    OpenMenu();
    scores = engine::GameObject::Find("GUI/Menu/Home/Progress/LblScores");
    EXPECT_EQ(scores->GetComponent<engine::UILabel>()->text(), "Landing competitions: 200 pts   Best score: 1,500");
    EXPECT_EQ(Master::Aircraft, "B52") << "kept until the career is opened";
    // Opening the career is what replaces the unknown B52, both in Master and in the stored
    // preference, so the two agree afterwards.
    Press("Career");
    EXPECT_EQ(Master::Aircraft, "F18");
    EXPECT_EQ(engine::Prefs::GetString("Aircraft", ""), "F18");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Career");
}

TEST_F(MenuBoxesTest, CompetitionsHoldTheTwoLandingCompetitions) {
    OpenMenu();
    Press("Competitions");
    ASSERT_EQ(FlightScreens::OnTop().screen, "Competitions");
    const char* ids[] = {"9901", "9902"};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go = engine::GameObject::Find("GUI/Menu/Competitions/Btn" + std::to_string(i + 1));
        ASSERT_TRUE(go);
        MissionBox* box = go->GetComponent<MissionBox>();
        ASSERT_TRUE(box->playBox);
        EXPECT_EQ(box->playBox->ID, ids[i]);
    }
    // Pressing a box selects its play box and opens the briefing panel; Back must return to the
    // screen the panel was opened from, here Competitions and not Career.
    Press("Btn2");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Loading");
    ASSERT_TRUE(Master::SelectedPlayBox);
    EXPECT_EQ(Master::SelectedPlayBox->ID, "9902");
    Press("Back");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Competitions");
}

// The contents: every scenario and aircraft installed; a career scenario opens the career on it,
// an aircraft becomes the player's and the home screen comes back.
TEST_F(MenuBoxesTest, ContentsOpenTheirScenarioOrTakeTheirAircraft) {
    OpenMenu();
    Press("Contents");
    ASSERT_EQ(FlightScreens::OnTop().screen, "Contents");
    engine::GameObject* status = engine::GameObject::Find("GUI/Menu/Contents/F14/LblStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->GetComponent<engine::UILabel>()->text(), "Installed");
    Press("F14");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Home");
    EXPECT_EQ(Master::Aircraft, "F14");
    // Taking the aircraft has already led back to Home, so Contents must be opened again before a
    // scenario can be pressed.
    Press("Contents");
    Press("Canyon");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Career");
    EXPECT_EQ(Master::Scenario, "Canyon");
    EXPECT_EQ(engine::Prefs::GetString("Scenario", ""), "Canyon");
}

// A screen not built yet: its button writes a log line and the home screen stays.
TEST_F(MenuBoxesTest, AButtonOfAScreenNotBuiltStaysHome) {
    OpenMenu();
    Press("More");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Home");
    Press("Exit");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Exit");
    Press("Back");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Home");
    // Exit on the question ends the application
    bool quit = false;
    // The hook stands in for ending the process, so the test can go on and read the flag. It
    // captures a local by reference and must be cleared before the function returns, or a later
    // Exit would write to a dead variable.
    MenuViewExit::QuitApplication = [&quit] { quit = true; };
    // The first press is Home's button and opens the question; the second is the question's own
    // button of the same name, which calls the hook.
    Press("Exit");
    Press("Exit");
    MenuViewExit::QuitApplication = nullptr;
    EXPECT_TRUE(quit);
}

}  // namespace
