// The in-flight screens in flown flights: the view button's tap and hold, time acceleration only
// in the air, the pause screen's checklist, its restart rule for competitions, Exit (a free flight
// wins, anything else ends in game over) and Restart with their analytics events, the tanker
// request once, and the screens' singletons across the scene change of a restart.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/tanker.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"
#include "flight_fixture.h"
#include "frontend/menu_master.h"
#include "frontend/screen_in_game.h"
#include "frontend/screen_pause.h"
#include "frontend/ui_popup.h"
#include "frontend/ui_widgets.h"
#include "services/d_analytics.h"
#include "terrain/dw_sky.h"
#include "terrain/dw_weather_set.h"
#include "world/dw_navigation.h"

namespace {

// Actions at flight times (each runs once, in the first frame at or after its time).
using Script = std::map<double, std::function<void()>>;

class InFlightScreens : public FlightTest {
protected:
    // Flies the box for `seconds`, started at once, running the script; `atEnd` runs while the
    // flight's scene still exists.
    void Fly(const std::string& box, const std::string& aircraft, std::uint64_t seed, double seconds, Script script,
             const std::function<void()>& atEnd = {}) {
        FlightOptions o;
        o.box = box;
        o.aircraft = aircraft;
        o.seed = seed;
        o.seconds = seconds;
        o.pilot = [&script](double t) {
            while (!script.empty() && script.begin()->first <= t) {
                auto action = std::move(script.begin()->second);
                script.erase(script.begin());
                action();
            }
        };
        o.onEnd = [&atEnd](engine::Engine&) {
            if (atEnd) atEnd();
        };
        ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        EXPECT_TRUE(script.empty()) << "the flight ended before its script";
    }
    static Level& L() { return *Level::ActiveLevel; }
    static MenuViewInGame& Overlay() { return *MenuViewInGame::instance; }
    static MenuViewPause* PauseScreen() {
        MenuMaster* m = MenuMaster::instance.get();
        return m ? dynamic_cast<MenuViewPause*>(m->GetView("Pause")) : nullptr;
    }
    static void Pause() { InputManager::ActiveInputManager->SetPaused(); }
};

// --- the view button ---------------------------------------------------------------------------

struct ViewPressCase {
    const char* name;
    double held;            // seconds between press and release
    int startView;          // the view before the press (1: the cockpit, reached by a tap first)
    int viewBeforeRelease;  // just before the release
    int viewAfter;          // after it
};

void PrintTo(const ViewPressCase& c, std::ostream* os) { *os << c.name; }

class ViewButton : public InFlightScreens, public ::testing::WithParamInterface<ViewPressCase> {};

TEST_P(ViewButton, TapCyclesAndHoldGoesBackToTheChaseView) {
    const ViewPressCase& c = GetParam();
    Master::SetCameraView(0);  // the flight starts in the chase view
    int before = -1, early = -1, beforeRelease = -1, after = -1;
    Script s;
    if (c.startView == 1) {
        s[0.5] = [] { Overlay().OnViewPress(true); };
        s[0.55] = [] { Overlay().OnViewPress(false); };
    }
    s[1.0] = [&] {
        before = L().currentView;
        Overlay().OnViewPress(true);
    };
    s[1.2] = [&] { early = L().currentView; };  // under the hold time: nothing yet
    s[1.0 + c.held - 0.02] = [&] { beforeRelease = L().currentView; };
    s[1.0 + c.held] = [] { Overlay().OnViewPress(false); };
    Fly("0125", "F18", 3, 2.0, std::move(s), [&] { after = L().currentView; });
    EXPECT_EQ(before, c.startView);
    EXPECT_EQ(early, c.startView);
    EXPECT_EQ(beforeRelease, c.viewBeforeRelease);
    EXPECT_EQ(after, c.viewAfter);
}

// The F18 cycles chase (0) -> cockpit (1) -> head-up view (2).
INSTANTIATE_TEST_SUITE_P(Presses, ViewButton,
                         ::testing::Values(ViewPressCase{"TapFromChase", 0.25, 0, 0, 1},
                                           ViewPressCase{"TapJustUnderTheHold", 0.28, 0, 0, 1},
                                           ViewPressCase{"TapFromCockpit", 0.25, 1, 1, 2},
                                           ViewPressCase{"HoldFromCockpitThenReleaseDoesNothing", 0.6, 1, 0, 0},
                                           ViewPressCase{"HoldJustOverTheLimit", 0.36, 1, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- time acceleration ---------------------------------------------------------------------------

struct AccelCase {
    const char* box;
    const char* aircraft;
    std::uint64_t seed;
    bool flying;  // in the air at the start
};

void PrintTo(const AccelCase& c, std::ostream* os) { *os << c.box << " " << c.aircraft; }

class TimeAcceleration : public InFlightScreens, public ::testing::WithParamInterface<AccelCase> {};

TEST_P(TimeAcceleration, OnlyInTheFlyingState) {
    const AccelCase& c = GetParam();
    float first = 0, second = 0;
    eAereoState state{};
    Fly(c.box, c.aircraft, c.seed, 1.5,
        {{1.0,
          [&] {
              state = L().ActiveAircraft->Stato;
              Overlay().AccelTime();
              first = engine::Time::timeScale();
              Overlay().AccelTime();
              second = engine::Time::timeScale();
          }}});
    EXPECT_EQ(state == INVOLO, c.flying) << ToString(state);
    EXPECT_EQ(first, c.flying ? 5.0f : 1.0f);
    EXPECT_EQ(second, 1.0f) << "a second press goes back to real speed";
}

// In the air on a carrier final and over a landmark; on the catapult and on a runway.
INSTANTIATE_TEST_SUITE_P(Starts, TimeAcceleration,
                         ::testing::Values(AccelCase{"0125", "F18", 3, true}, AccelCase{"0330", "A6", 8, true},
                                           AccelCase{"0126", "F18", 4, false},
                                           AccelCase{"0429", "HAR", 2, false}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_" + i.param.aircraft; });

// --- add time and weather ------------------------------------------------------------------------

// Held from 1 s to 1.75 s: at the press, 0.2 s later and 0.3 s after that (the next would be at
// 1.8 s), a quarter of an hour each on the sky's clock.
TEST_F(InFlightScreens, AddTimeHeldRepeats) {
    double before = 0, after = 0;
    Fly("0125", "F18", 3, 2.0,
        {{1.0,
          [&] {
              before = DW_Sky::instance->CycleDate;
              Overlay().OnAddTime(true);
          }},
         {1.75, [] { Overlay().OnAddTime(false); }},
         {1.95, [&] { after = DW_Sky::instance->CycleDate; }}});
    EXPECT_DOUBLE_EQ(after - before, 3 * 900.0);
}

// The weather set loads the next weather of the cycle; the play box keeps its own.
TEST_F(InFlightScreens, WeatherButtonLoadsTheNextWeather) {
    DW_WeatherType boxType{}, shown{};
    DW_CloudType boxClouds{}, shownClouds{};
    Fly("0125", "F18", 3, 1.5,
        {{1.0,
          [&] {
              boxType = Master::SelectedPlayBox->weather->WeatherType;
              boxClouds = Master::SelectedPlayBox->weather->CloudType;
              Overlay().ChangeWeather();
              shown = DW_WeatherSet::instance->currentWeather->WeatherType;
              shownClouds = DW_WeatherSet::instance->currentWeather->CloudType;
          }}});
    DW_Weather w;
    w.WeatherType = boxType;
    w.CloudType = boxClouds;
    EXPECT_EQ(shown, NextWeatherOfCycle(w).WeatherType);
    EXPECT_EQ(shownClouds, NextWeatherOfCycle(w).CloudType);
    EXPECT_EQ(Master::SelectedPlayBox->weather->WeatherType, boxType) << "the box's record is untouched";
    EXPECT_EQ(Master::SelectedPlayBox->weather->CloudType, boxClouds);
}

// --- the pause screen --------------------------------------------------------------------------

struct RestartCase {
    const char* box;
    double pauseAt;  // flight seconds, started at 0
    bool enabled;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.box << " at " << c.pauseAt; }

class RestartButton : public InFlightScreens, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartButton, ACompetitionRestartsInItsFirstTenSecondsOnly) {
    const RestartCase& c = GetParam();
    bool enabled = !c.enabled;
    std::vector<std::string> buttons;
    Fly(c.box, "F18", 6, c.pauseAt + 0.2, {{c.pauseAt, [] { Pause(); }}}, [&] {
        ASSERT_TRUE(PauseScreen());
        enabled = PauseScreen()->GoRestart->isEnabled();
    });
    EXPECT_EQ(enabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Times, RestartButton,
                         ::testing::Values(RestartCase{"9901", 5, true}, RestartCase{"9901", 9.5, true},
                                           RestartCase{"9901", 10.5, false}, RestartCase{"0125", 10.5, true}),
                         [](const auto& i) {
                             return std::string("box") + i.param.box + "_at" +
                                    std::to_string(static_cast<int>(i.param.pauseAt * 10));
                         });

// One row per step with a briefing, ticked once accomplished; rows go with the screen's close.
TEST_F(InFlightScreens, ChecklistRowsFollowTheSteps) {
    int rows = -1, rowsAgain = -1, ticked = 0;
    std::string firstSprite;
    Fly("0125", "F18", 3, 3.2,
        {{1.0, [] { L().Steps[0]->Accomplished = true; }},
         {1.1, [] { Pause(); }},
         {1.5,
          [&] {
              engine::UIGrid* grid = PauseScreen()->Grid.get();
              rows = static_cast<int>(grid->transform().children().size());
              for (engine::UISprite* s : grid->gameObject().GetComponentsInChildren<engine::UISprite>())
                  if (s->spriteName == "briefing_check_box_on") ++ticked;
              InputManager::ActiveInputManager->SetResumed();
          }},
         {2.5, [] { Pause(); }},
         {3.0, [&] { rowsAgain = static_cast<int>(PauseScreen()->Grid->transform().children().size()); }}});
    EXPECT_EQ(rows, 3) << "the carrier final: fly to the ship, land, free flight";
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(rowsAgain, 3) << "the rows of the first pause went with its close";
}

TEST_F(InFlightScreens, NoBriefingTextsShowTheBoxDescription) {
    std::string shown;
    int rows = -1;
    Fly("0125", "F18", 3, 1.5,
        {{1.0,
          [] {
              for (const LevelStepPtr& s : L().Steps) s->MessageBriefing.clear();
              Pause();
          }}},
        [&] {
            rows = static_cast<int>(PauseScreen()->Grid->transform().children().size());
            shown = PauseScreen()->briefingText->label->text();
        });
    EXPECT_EQ(rows, 0);
    ASSERT_TRUE(Master::SelectedPlayBox);
    EXPECT_FALSE(Master::SelectedPlayBox->BoxDescription.empty());
    EXPECT_EQ(shown, Master::SelectedPlayBox->BoxDescription) << "shown at once, not typed";
}

struct ExitCase {
    const char* box;
    const char* why;
    const char* state;
    const char* missionId;  // the analytics id of the box's level
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.box << " " << c.why; }

class ExitButton : public InFlightScreens, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitButton, AFreeFlightWinsAnythingElseEndsInGameOver) {
    const ExitCase& c = GetParam();
    DAnalytics::ClearSentEvents();
    std::string endMessage = "?";
    Fly(c.box, "F18", 9, 1.6, {{1.0, [] { Pause(); }}, {1.2, [] { PauseScreen()->Press("Exit"); }}},
        [&] { endMessage = L().EndMessage; });
    EXPECT_STREQ(c.state, Master::GameState == eGameState::WIN ? "WIN" : Master::GameState == eGameState::GAMEOVER ? "GAMEOVER" : "other");
    EXPECT_EQ(endMessage, "");
    const std::string expected = "PLAY:ResultsMenu:CAR_" + Master::Scenario + ":" + c.missionId + "_Menu";
    const auto& sent = DAnalytics::SentEvents();
    EXPECT_NE(std::find(sent.begin(), sent.end(), expected), sent.end()) << expected;
}

// 0330 flies over a landmark in its free-flight step from the start; 0125 is a free flight still
// in its carrier step; 0101 is a mission.
INSTANTIATE_TEST_SUITE_P(Boxes, ExitButton,
                         ::testing::Values(ExitCase{"0330", "FreeFlightStep", "WIN", "flyover_PLT"},
                                           ExitCase{"0125", "FreeFlightBoxOnAnotherStep", "GAMEOVER", "carrierfinal"},
                                           ExitCase{"0101", "Mission", "GAMEOVER", "mission01"}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_" + i.param.why; });

// Restart builds the flight again on its start screen; the controller, the pop-up and the overlay
// of the old scene are gone from their slots, which hold the new scene's or nothing.
TEST_F(InFlightScreens, RestartBuildsTheFlightAgainAndLeavesNoStaleSingletons) {
    DAnalytics::ClearSentEvents();
    engine::Ref<Level> oldLevel;
    engine::Ref<MenuMaster> oldMenu;
    engine::Ref<UIPopup> oldPopup;
    engine::Ref<MenuViewInGame> oldOverlay;
    bool oldGone = false, newMenu = false, newPopup = false, overlayOk = false;
    std::string top;
    Fly("0125", "F18", 3, 2.0,
        {{1.0, [] { Pause(); }},
         {1.2,
          [&] {
              oldLevel = Level::ActiveLevel;
              oldMenu = MenuMaster::instance;
              oldPopup = UIPopup::Instance;
              oldOverlay = MenuViewInGame::instance;
              ASSERT_TRUE(oldMenu && oldPopup && oldOverlay);
              PauseScreen()->Press("Restart");
          }},
         {1.6,
          [&] {
              oldGone = !oldLevel && !oldMenu && !oldPopup && !oldOverlay;
              MenuMaster* m = MenuMaster::instance.get();
              newMenu = m && m->gameObject().activeInHierarchy();
              top = m && m->TopView() ? m->TopView()->gameObject().name() : "";
              newPopup = UIPopup::Instance && m && UIPopup::Instance->transform().parent() == m->transform().parent();
              MenuViewInGame* o = MenuViewInGame::instance.get();
              overlayOk = !o || (m && o->transform().parent() == &m->transform());
          }}});
    EXPECT_TRUE(oldGone) << "the old scene's objects are destroyed and their slots cleared";
    EXPECT_TRUE(newMenu);
    // The run presses the new flight's Start itself, as at its beginning (its timeline presses none).
    EXPECT_EQ(top, "InGame");
    EXPECT_TRUE(newPopup) << "the pop-up slot holds the new scene's pop-up";
    EXPECT_TRUE(overlayOk);
    const std::string expected = "PLAY:ResultsRestart:CAR_" + Master::Scenario + ":carrierfinal_Retry";
    const auto& sent = DAnalytics::SentEvents();
    EXPECT_NE(std::find(sent.begin(), sent.end(), expected), sent.end()) << expected;
}

// A second tanker request while the tanker flies does nothing; the first goes into map mode.
TEST_F(InFlightScreens, TheTankerComesOnce) {
    int tankers = -1;
    bool mapMode = false;
    std::string target;
    Fly("0125", "F18", 3, 1.5,
        {{1.0,
          [&] {
              Overlay().Refuel();
              Overlay().Refuel();
          }}},
        [&] {
            tankers = static_cast<int>(engine::FindObjectsOfType<E767DW>().size());
            mapMode = L().MapMode;
            if (DW_NavigationManager* nav = DW_NavigationManager::instance.get()) target = nav->CurrentIdent();
        });
    EXPECT_EQ(tankers, 1);
    EXPECT_TRUE(mapMode) << "toggled on once, not back off";
    EXPECT_EQ(target, "REF");
}

// Map mode: the autopilot flies, the cockpit picture sits in a corner without the controls; off,
// everything comes back.
TEST_F(InFlightScreens, MapModeOnAndOff) {
    bool autopilotOn = false, autopilotOff = true, guiOff = true, guiOn = false;
    float rectOn[4]{}, rectOff[4]{};
    const auto rectOf = [](float (&r)[4]) {
        engine::Camera* c = L().CockpitCamera->GetComponentInChildren<engine::Camera>(true);
        r[0] = c->rect.x, r[1] = c->rect.y, r[2] = c->rect.width, r[3] = c->rect.height;
    };
    Fly("0125", "F18", 3, 2.0,
        {{1.0,
          [&] {
              Overlay().Map();
              autopilotOn = L().ActiveAircraft->AutoPilot;
              guiOff = L().Controls && L().Controls->activeSelf();
              rectOf(rectOn);
          }},
         {1.5,
          [&] {
              Overlay().Map();
              autopilotOff = L().ActiveAircraft->AutoPilot;
              guiOn = L().Controls && L().Controls->activeSelf();
              rectOf(rectOff);
          }}});
    EXPECT_TRUE(autopilotOn);
    EXPECT_FALSE(guiOff);
    EXPECT_FLOAT_EQ(rectOn[0], 0.8f);
    EXPECT_FLOAT_EQ(rectOn[1], 0.7f);
    EXPECT_FLOAT_EQ(rectOn[2], 0.18f);
    EXPECT_FLOAT_EQ(rectOn[3], 0.18f);
    EXPECT_FALSE(autopilotOff);
    EXPECT_TRUE(guiOn);
    EXPECT_FLOAT_EQ(rectOff[2], 1.0f);
    EXPECT_FLOAT_EQ(rectOff[3], 1.0f);
}

}  // namespace
