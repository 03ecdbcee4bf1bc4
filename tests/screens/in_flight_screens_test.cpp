// The in-flight screens' pieces without a flight: the terrain-loading bar, the weather button's
// cycle, the landing score list, the start screen's briefing and the focus of every screen's buttons.
#include <cmath>
#include <filesystem>
#include <set>
#include <limits>

#include "core/play_box.h"
#include "engine/base/prefs.h"
#include "engine/ui/controls.h"
#include "frontend/screen_in_game.h"
#include "frontend/screen_loading_terrain.h"
#include "frontend/screen_map.h"
#include "frontend/screen_pause.h"
#include "frontend/screen_start.h"
#include "frontend/in_flight_screens.h"
#include "frontend/ui_widgets.h"
#include "frontend/screen_blur.h"
#include "services/ad_controller.h"
#include "terrain/dw_sky.h"
#include "screens_fixture.h"

namespace {

struct ProgressCase {
    float fraction;
    float width;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.fraction; }

class LoadingBar : public ScreensTest, public ::testing::WithParamInterface<ProgressCase> {};

// The bar is floor(fraction x 800) wide and 20 high; outside 0..1 it stays within the track.
TEST_P(LoadingBar, WidthFollowsTheFraction) {
    MenuViewLoadingTerrain* view = BuildLoadingTerrainScreen(*rootObj);
    view->UpdateProgress(GetParam().fraction);
    EXPECT_FLOAT_EQ(view->ProgressBar->width(), GetParam().width);
    EXPECT_FLOAT_EQ(view->ProgressBar->height(), 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Fractions, LoadingBar,
                         ::testing::Values(ProgressCase{0.5f, 400}, ProgressCase{0, 0}, ProgressCase{1, 800},
                                           ProgressCase{0.3337f, 266}, ProgressCase{1.5f, 800},
                                           ProgressCase{-1, 0},
                                           ProgressCase{std::numeric_limits<float>::quiet_NaN(), 0}),
                         [](const auto& i) { return "case" + std::to_string(i.index); });

struct WeatherCase {
    const char* name;
    DW_WeatherType type;
    DW_CloudType clouds;
    float base;
    DW_WeatherType nextType;
    DW_CloudType nextClouds;
    float nextBase;
};

void PrintTo(const WeatherCase& c, std::ostream* os) { *os << c.name; }

class WeatherCycle : public ::testing::TestWithParam<WeatherCase> {};

TEST_P(WeatherCycle, StepsThroughTheCycle) {
    const WeatherCase& c = GetParam();
    DW_Weather w;
    w.WeatherType = c.type;
    w.CloudType = c.clouds;
    w.CloudsBase = c.base;
    w.Wind = 7;
    const DW_Weather n = NextWeatherOfCycle(w);
    EXPECT_EQ(n.WeatherType, c.nextType);
    EXPECT_EQ(n.CloudType, c.nextClouds);
    EXPECT_EQ(n.CloudsBase, c.nextBase);
    EXPECT_EQ(n.Wind, 7) << "only sky and clouds change";
}

using T = DW_WeatherType;
using K = DW_CloudType;
INSTANTIATE_TEST_SUITE_P(
    Table, WeatherCycle,
    ::testing::Values(WeatherCase{"ClearNone", T::Clear, K::None, 2500, T::Clear, K::Overcast, 2500},
                      WeatherCase{"ClearFew", T::Clear, K::Few, 1800, T::Clear, K::Overcast, 1800},
                      WeatherCase{"ClearScattered", T::Clear, K::Scattered, 3200, T::Clear, K::Overcast, 3200},
                      WeatherCase{"ClearBroken", T::Clear, K::Broken, 1000, T::Fog, K::Broken, 3000},
                      WeatherCase{"ClearOvercast", T::Clear, K::Overcast, 1000, T::Fog, K::Broken, 3000},
                      WeatherCase{"Fog", T::Fog, K::Broken, 3000, T::Storm, K::Overcast, 1500},
                      WeatherCase{"Rain", T::Rain, K::Broken, 900, T::Snow, K::Overcast, 2000},
                      WeatherCase{"Storm", T::Storm, K::Overcast, 1500, T::Snow, K::Overcast, 2000},
                      WeatherCase{"Snow", T::Snow, K::Overcast, 2000, T::Clear, K::Few, 4000}),
    [](const auto& i) { return std::string(i.param.name); });

// Seven stored scores, the eighth missing and a ninth stored: seven rows, newest (7) first, five
// white ones and two plain ones.
TEST_F(ScreensTest, LandingScoreListCountsToTheFirstGap) {
    const std::string dir = ::testing::TempDir() + "/landscores";
    std::filesystem::create_directories(dir);
    engine::Prefs::Open(dir + "/prefs.db");
    for (int i = 1; i <= 7; ++i) engine::Prefs::SetInt("LandScore" + std::to_string(i), i * 1000 + 234);
    engine::Prefs::SetInt("LandScore9", 5);
    std::string first, rest;
    in_flight::LandingScoreRows(first, rest);
    engine::Prefs::Close();
    EXPECT_EQ(first,
              "[FFFFFF]07: [b]7,234[/b] pts\n[FFFFFF]06: [b]6,234[/b] pts\n[FFFFFF]05: [b]5,234[/b] pts\n"
              "[FFFFFF]04: [b]4,234[/b] pts\n[FFFFFF]03: [b]3,234[/b] pts\n");
    EXPECT_EQ(rest, "02: [b]2,234[/b] pts\n01: [b]1,234[/b] pts\n");
}

// A competition without its own aircraft shows its description; other boxes title and aircraft.
TEST_F(ScreensTest, StartBriefingNamesTheAircraft) {
    Master::EnsureInitialised();
    PlayBox competition("9990", "", "scene1", 0, 1, "x", "", "", PlayBox::PlayBoxType::Competition, nullptr);
    competition.Title = "Competition";
    competition.BoxDescription = "Land as fast as you can.";
    EXPECT_EQ(in_flight::StartBriefing(competition), "Land as fast as you can.");

    PlayBox fixed("0990", "F14", "scene1", 0, 1, "x", "", "", PlayBox::PlayBoxType::Mission, nullptr);
    fixed.Title = "Patrol";
    fixed.BoxDescription = "Fly.";
    std::string f14;
    for (const AircraftItemPtr& a : Master::Aircrafts)
        if (a && a->ID == "F14") f14 = a->Name;
    ASSERT_FALSE(f14.empty());
    Master::Aircraft = "F18";  // the selection does not count for a box with its own aircraft
    EXPECT_EQ(in_flight::StartBriefing(fixed), "[b]Patrol // " + f14 + "[/b]\nFly.");
}

// Every button (and slider) of the start, pause and map screens is in a focus ring that reaches all of them.
TEST_F(ScreensTest, EveryScreenButtonTakesTheFocus) {
    Master::EnsureInitialised();
    const std::vector<MenuView*> views = {BuildStartScreen(*rootObj), BuildPauseScreen(*rootObj),
                                          BuildMapScreen(*rootObj)};
    for (MenuView* view : views) {
        std::vector<engine::UIButton*> buttons = view->gameObject().GetComponentsInChildren<engine::UIButton>(true);
        ASSERT_FALSE(buttons.empty());
        // sliders are in the ring too
        const std::size_t controls = buttons.size() + view->gameObject().GetComponentsInChildren<engine::UISlider>(true).size();
        ASSERT_TRUE(view->FirstControlFocus) << view->gameObject().name();
        // walk Down from the first focus: the ring holds every button once
        std::set<engine::GameObject*> seen;
        engine::GameObject* at = view->FirstControlFocus.get();
        for (std::size_t i = 0; i < controls && at; ++i) {
            seen.insert(at);
            auto* nav = at->GetComponent<engine::UIKeyNavigation>();
            at = nav ? nav->onDown.get() : nullptr;
        }
        EXPECT_EQ(at, view->FirstControlFocus.get()) << view->gameObject().name() << ": the ring closes";
        EXPECT_EQ(seen.size(), controls) << view->gameObject().name();
        for (engine::UIButton* b : buttons) EXPECT_TRUE(seen.count(&b->gameObject())) << b->gameObject().name();
    }
}

}  // namespace

namespace {

// The start and terrain-loading screens show the stored loading picture when there is one, and
// make their own dark backdrop otherwise; the start screen passes the gate with "game_start".
struct BackdropCase {
    const char* screen;
    bool stored;
};
void PrintTo(const BackdropCase& c, std::ostream* os) { *os << c.screen << (c.stored ? " stored" : " none"); }

class Backdrops : public ScreensTest, public ::testing::WithParamInterface<BackdropCase> {};

TEST_P(Backdrops, StoredPictureOrTheScreensOwn) {
    const BackdropCase& c = GetParam();
    Master::EnsureInitialised();
    auto picture = std::make_shared<engine::UIImage>(4, 4);
    Master::LoadingTexture = c.stored ? picture : nullptr;
    MenuView* view = std::string(c.screen) == "Start" ? static_cast<MenuView*>(BuildStartScreen(*rootObj))
                                                      : BuildLoadingTerrainScreen(*rootObj);
    view->gameObject().SetActive(true);
    view->InitView();
    eng->Tick(1.0 / 60);
    engine::GameObject* bg = view->gameObject().transform().Find("Background")
                                 ? &view->gameObject().transform().Find("Background")->gameObject()
                                 : nullptr;
    ASSERT_TRUE(bg);
    auto* tex = bg->GetComponent<engine::UITexture>();
    auto* own = bg->GetComponent<ScreenBlurInGame>();
    ASSERT_TRUE(tex && own);
    if (c.stored) {
        EXPECT_EQ(tex->texture(), picture.get());
        EXPECT_FALSE(own->enabled()) << "no backdrop of its own";
    } else {
        EXPECT_TRUE(own->enabled());
        ASSERT_TRUE(tex->texture()) << "its own dark backdrop";
        EXPECT_NEAR(tex->color().a, 0.4f, 1e-4f);
    }
    if (std::string(c.screen) == "Start") {
        EXPECT_EQ(AdController::Instance().GetLastTag(), "game_start");
    }
    // the dark veil is never kept as the loading picture
    EXPECT_EQ(Master::LoadingTexture.get(), c.stored ? picture.get() : nullptr);
    Master::LoadingTexture = nullptr;
    MenuUtils::StopActivityIndicator();
    Master::SetPaused(false);
}

INSTANTIATE_TEST_SUITE_P(Screens, Backdrops,
                         ::testing::Values(BackdropCase{"Start", true}, BackdropCase{"Start", false},
                                           BackdropCase{"LoadingTerrain", true},
                                           BackdropCase{"LoadingTerrain", false}),
                         [](const auto& i) {
                             return std::string(i.param.screen) + (i.param.stored ? "_stored" : "_own");
                         });

}  // namespace

namespace {

// The overlay's UTC clock follows the sky's date, and the add-time button moves it on by a
// quarter of an hour at once (past midnight it wraps), before the label's own timer runs.
TEST_F(ScreensTest, AddTimeMovesTheUtcClockAtOnce) {
    Master::EnsureInitialised();
    auto* sky = engine::GameObject::Create("Sky")->AddComponent<DW_Sky>();
    sky->CycleDate = 1430481600.0 + 11.5 * 3600;  // 1 May 2015 23:30 UTC
    MenuViewInGame* view = BuildInGameScreen(*rootObj);
    ASSERT_TRUE(view->utcLabel);
    view->gameObject().SetActive(true);
    view->moreCtls->SetActive(true);
    engine::UILabel* label = view->utcLabel->label;
    ASSERT_TRUE(label);
    view->utcLabel->UpdateNow();
    EXPECT_EQ(label->text(), "23:30");
    view->AddTime();
    EXPECT_EQ(label->text(), "23:45");
    view->AddTime();
    EXPECT_EQ(label->text(), "00:00");
    view->AddTime();
    EXPECT_EQ(label->text(), "00:15");
    EXPECT_DOUBLE_EQ(sky->CycleDate, 1430481600.0 + 12.25 * 3600);
}

}  // namespace
