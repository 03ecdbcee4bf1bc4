// The showcase screen and "Extra" reached from the aircraft screen, the two box companions they
// hold (the carrier rule of the free flights, the completion mark of the tutorials), the tab
// bar's weather button on "Extra", and the settings' games-service buttons on a platform with no
// games service and on one with a stand-in service.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/master.h"
#include "core/rotators.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/mission_box.h"
#include "frontend/screen_career.h"
#include "frontend/screen_settings.h"
#include "frontend/screen_showcase.h"
#include "menu_fixture.h"
#include "services/game_services.h"

namespace {

using engine::Localization;

class ExtraScreensTest : public MenuSceneTest {
protected:
    void TearDown() override {
        GameServices::ResetForTests();
        MenuSceneTest::TearDown();
    }
    void OpenExtra() {
        OpenMenu();
        Press("Aircraft");
        Press("Showcase");
        ASSERT_EQ(FlightScreens::OnTop().screen, "Aircraft1");
        Press("Extra");
        ASSERT_EQ(FlightScreens::OnTop().screen, "Extra");
    }
    static engine::UIButton* ButtonAt(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go ? go->GetComponent<engine::UIButton>() : nullptr;
    }
    // The log lines written while `fn` runs.
    std::string Logged(const std::function<void()>& fn) {
        const std::string file = (dir_ / "log.txt").string();
        engine::log::openFile(file);
        fn();
        engine::log::openFile("");
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// A free-flight box that needs the carrier is closed to the aircraft that cannot use one (the
// F-16 and A-10 are land-based, the F/A-18 and the Rafale M fly from carriers); the others stay
// open to every aircraft, and an identifier not in the catalogue closes nothing.
TEST_F(ExtraScreensTest, FreeFlightBoxFollowsTheCarrierRule) {
    struct Case {
        const char* aircraft;
        bool onlyCarrier, open;
    };
    const Case cases[] = {{"F18", true, true},    {"RAFALE", true, true}, {"F16", true, false}, {"A10", true, false},
                          {"F16", false, true},   {"A10", false, true},   {"B52", true, true}};
    engine::GameObject* parent = engine::GameObject::Create("Boxes");
    for (const Case& c : cases) {
        Master::Aircraft = c.aircraft;
        MissionBox* box = BuildMissionBox(*parent, "Box", 0, 0);
        box->gameObject().SetActive(false);
        auto* rule = box->gameObject().AddComponent<FreeFlightBox>();
        rule->OnlyCarrierEnabled = c.onlyCarrier;
        box->Init(PlayBox::Find("0125"));
        box->gameObject().SetActive(true);  // enabled: the rule applies
        Frame();                            // and after the box has filled itself
        EXPECT_EQ(box->button()->isEnabled(), c.open) << c.aircraft << (c.onlyCarrier ? " carrier-only" : "");
    }
}

// "COMPLETED" once a time above 0 is stored for the tutorial; the button is open either way.
TEST_F(ExtraScreensTest, TutorialBoxMarksACompletedTutorial) {
    struct Case {
        const char* name;
        bool stored;
        float time;
        bool completed;
    };
    const Case cases[] = {{"none", false, 0, false}, {"zero", true, 0, false}, {"negative", true, -3, false},
                          {"half a second", true, 0.5f, true}, {"a minute", true, 61, true}};
    engine::GameObject* parent = engine::GameObject::Create("Boxes");
    for (const Case& c : cases) {
        engine::Prefs::DeleteKey("time_Tutorial2");
        if (c.stored) engine::Prefs::SetFloat("time_Tutorial2", c.time);
        MissionBox* box = BuildMissionBox(*parent, "Box", 0, 0);
        box->gameObject().SetActive(false);
        auto* tut = box->gameObject().AddComponent<TutorialBox>();
        tut->MissionID = "Tutorial2";
        engine::GameObject* label = engine::GameObject::Create("LblTime", &box->gameObject().transform());
        tut->LblTime = label->AddComponent<engine::UILabel>();
        box->button()->setIsEnabled(false);
        box->gameObject().SetActive(true);
        EXPECT_EQ(tut->LblTime->text(), c.completed ? Localization::Get("COMPLETED") : "") << c.name;
        EXPECT_TRUE(box->button()->isEnabled()) << c.name;
    }
    EXPECT_TRUE(Localization::Has("COMPLETED"));
}

// The road Home -> Aircraft -> Showcase -> Extra: the showcase turns the chosen aircraft from
// angles (0, 0, 0), keeps its model while the aircraft stays and swaps it when it changes.
TEST_F(ExtraScreensTest, ShowcaseTurnsTheChosenAircraftFromTheFront) {
    OpenMenu();
    Press("Aircraft");
    Press("Next");  // the second aircraft of the carousel
    ASSERT_EQ(Master::Aircraft, "A6");
    Press("Showcase");
    ASSERT_EQ(FlightScreens::OnTop().screen, "Aircraft1");
    auto* view = static_cast<MenuViewAircraft1*>(MenuMaster::instance->GetView("Aircraft1"));
    ASSERT_TRUE(view && view->turntable && view->aircraft);
    EXPECT_EQ(view->aircraftId, "A6");
    EXPECT_TRUE(view->Main->activeSelf());
    engine::GameObject* model = view->aircraft.get();
    EXPECT_EQ(&model->transform().parent()->gameObject(), &view->turntable->gameObject());
    // it turns while shown
    const float turned = view->turntable->transform().localEulerAngles().y;
    EXPECT_GT(std::fabs(turned), 1.0f);
    // back and in again: the turntable starts from the front, the model is the same one
    Press("Back");
    ASSERT_EQ(FlightScreens::OnTop().screen, "Aircraft");
    EXPECT_FALSE(view->Main->activeSelf());
    MenuMaster::instance->LoadViewImmediate("Aircraft1");
    EXPECT_NEAR(view->turntable->transform().localEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_EQ(view->aircraft.get(), model);
    // another aircraft: another model, the old one gone
    Press("Back");
    Press("Next");
    ASSERT_EQ(Master::Aircraft, "F14");
    Press("Showcase");
    EXPECT_EQ(view->aircraftId, "F14");
    EXPECT_NE(view->aircraft.get(), nullptr);
    int models = 0;
    for (engine::Transform* c : view->turntable->transform().children()) models += c->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(models, 1);
}

// Extra holds the five free flights of the current scenario (scene 1 for the training, which
// has none) and the six tutorials; an aircraft without a carrier finds the carrier ones closed.
TEST_F(ExtraScreensTest, ExtraHoldsTheScenariosFreeFlightsAndTheTutorials) {
    struct Case {
        const char* scenario;
        const char* aircraft;
        const char* scene;
        bool carrier;
    };
    const Case cases[] = {{"Training", "F18", "01", true}, {"Canyon", "F18", "02", true}, {"Vulcano", "F16", "05", false}};
    for (const Case& c : cases) {
        Master::Scenario = c.scenario;
        Master::Aircraft = c.aircraft;
        OpenExtra();
        if (HasFatalFailure()) return;
        for (int k = 1; k <= 5; ++k) {
            auto* box = engine::GameObject::Find("GUI/Menu/Extra/FreeFlight" + std::to_string(k))->GetComponent<MissionBox>();
            ASSERT_TRUE(box && box->playBox) << c.scenario << " " << k;
            EXPECT_EQ(box->playBox->ID, std::string(c.scene) + std::to_string(24 + k)) << c.scenario;
            EXPECT_EQ(box->playBox->playBoxType, PlayBox::PlayBoxType::FreeFlight) << box->playBox->ID;
            // 25 to 27: the carrier approach, take-off and landing
            EXPECT_EQ(box->button()->isEnabled(), k > 3 || c.carrier) << c.scenario << " " << c.aircraft << " " << k;
        }
        for (int k = 1; k <= 6; ++k) {
            auto* box = engine::GameObject::Find("GUI/Menu/Extra/Tutorial" + std::to_string(k))->GetComponent<MissionBox>();
            ASSERT_TRUE(box && box->playBox);
            EXPECT_EQ(box->playBox->ID, "000" + std::to_string(k));
            EXPECT_EQ(box->playBox->playBoxType, PlayBox::PlayBoxType::Tutorials);
        }
    }
}

TEST_F(ExtraScreensTest, ExtraMarksTutorialsDoneAndPlaysAFreeFlight) {
    engine::Prefs::SetFloat("time_Tutorial0", 212.5f);
    OpenExtra();
    if (HasFatalFailure()) return;
    const auto label = [](int k) {
        return engine::GameObject::Find("GUI/Menu/Extra/Tutorial" + std::to_string(k) + "/LblTime")
            ->GetComponent<engine::UILabel>()
            ->text();
    };
    EXPECT_EQ(label(1), Localization::Get("COMPLETED"));
    for (int k = 2; k <= 6; ++k) EXPECT_EQ(label(k), "") << k;
    // the weather of the free flights, and back
    Press("Meteo");
    EXPECT_EQ(FlightScreens::OnTop().screen, "Meteo");
    Press("Home");
    ASSERT_EQ(FlightScreens::OnTop().screen, "Extra");
    // a box opens the pre-flight panel with itself selected
    Press("FreeFlight4");
    ASSERT_TRUE(Master::SelectedPlayBox);
    EXPECT_EQ(Master::SelectedPlayBox->ID, "0128");
    EXPECT_TRUE(MenuMaster::instance->Loading->activeSelf());
}

// The career tab bar's weather button: on the free-flight tab, or whenever "Extra" is the screen.
TEST_F(ExtraScreensTest, TabBarWeatherButtonShowsOnFreeFlightsOrOnExtra) {
    Master::Scenario = "Islands";
    OpenMenu("Career");
    auto* bar = engine::GameObject::Find("GUI/Menu/Career/Tabs")->GetComponent<ScenarioTabMenu>();
    ASSERT_TRUE(bar && bar->BtnMeteo);
    struct Case {
        int tab;
        bool onExtra, shown;
    };
    for (const Case c : {Case{0, false, false}, Case{3, false, false}, Case{4, false, true}, Case{0, true, true},
                         Case{2, true, true}}) {
        MenuMaster::instance->ActiveMenuView = MenuMaster::instance->GetView(c.onExtra ? "Extra" : "Career");
        bar->currentTabSelected = c.tab;
        bar->CrossFadeMiddle();
        EXPECT_EQ(bar->BtnMeteo->activeSelf(), c.shown) << "tab " << c.tab << (c.onExtra ? " on Extra" : "");
    }
}

// No games service here: the buttons are hidden; pressed anyway, they clear the refusal flag and
// try a sign-in that fails with a log line, and no screen opens.
TEST_F(ExtraScreensTest, GamesServiceButtonsWithoutAService) {
    OpenMenu("Settings");
    auto* view = static_cast<MenuViewSettings*>(MenuMaster::instance->GetView("Settings"));
    ASSERT_TRUE(view && view->BtnAchievements && view->BtnLeaderboards);
    EXPECT_FALSE(view->BtnAchievements->activeSelf());
    EXPECT_FALSE(view->BtnLeaderboards->activeSelf());
    for (void (MenuViewSettings::*press)() : {&MenuViewSettings::Achievements, &MenuViewSettings::Leaderboards}) {
        engine::Prefs::SetInt("SocialUserCancelled", 1);
        const std::string log = Logged([&] { (view->*press)(); });
        EXPECT_EQ(engine::Prefs::GetInt("SocialUserCancelled", -1), 0);
        EXPECT_NE(log.find("sign-in failed: this platform has no games service"), std::string::npos) << log;
        EXPECT_NE(log.find("SOCIAL NOT AUTHENTICATED"), std::string::npos) << log;
        EXPECT_FALSE(GameServices::IsSignedIn());
        EXPECT_EQ(FlightScreens::OnTop().screen, "Settings");
    }
}

// A stand-in service: signed out, a press signs in (answer to the callback) without opening the
// screen; signed in, the next press opens the service's own screen.
TEST_F(ExtraScreensTest, GamesServiceButtonsWithAService) {
    struct Case {
        const char* button;
        bool answer;
    };
    for (const Case c : {Case{"Achievements", true}, Case{"Leaderboards", true}, Case{"Achievements", false}}) {
        GameServices::ResetForTests();
        int signIns = 0, achievements = 0, leaderboards = 0;
        GameServices::SetPlatform({[&](std::function<void(bool)> answer) {
                                       ++signIns;
                                       answer(c.answer);
                                   },
                                   [&] { ++achievements; }, [&] { ++leaderboards; }});
        OpenMenu("Settings");
        auto* view = static_cast<MenuViewSettings*>(MenuMaster::instance->GetView("Settings"));
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->BtnAchievements->activeSelf());
        EXPECT_TRUE(view->BtnLeaderboards->activeSelf());
        const bool ach = std::string(c.button) == "Achievements";
        const auto press = [&] { ach ? view->Achievements() : view->Leaderboards(); };
        const std::string log = Logged(press);
        EXPECT_NE(log.find(c.answer ? "SOCIAL AUTHENTICATED" : "SOCIAL NOT AUTHENTICATED"), std::string::npos) << log;
        EXPECT_EQ(signIns, 1);
        EXPECT_EQ(achievements + leaderboards, 0) << "no screen right after a sign-in";
        press();
        EXPECT_EQ(signIns, c.answer ? 1 : 2) << c.button;
        EXPECT_EQ(ach ? achievements : leaderboards, c.answer ? 1 : 0) << c.button;
    }
}

}  // namespace
