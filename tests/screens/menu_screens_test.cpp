// The menu's option screens opened directly (the menu road opens them by the same names): the
// weather screen's rounding, its coupled sliders, what leaving it writes and rebuilds, and the
// departure report; the settings' quality rule, what is kept across a restart, the panels, the
// statistics and the links; the reset with a preference dump before and after; the small
// screens; and keyboard focus reaching every control of every screen.
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "cockpit/input_keys.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/quality_set.h"
#include "engine/base/prefs.h"
#include "engine/input/key_codes.h"
#include "engine/ui/controls.h"
#include "engine/ui/markup.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_controls.h"
#include "frontend/menu_screens.h"
#include "frontend/screen_meteo.h"
#include "frontend/screen_settings.h"
#include "frontend/screen_small.h"
#include "screens_fixture.h"
#include "terrain/dw_weather.h"
#include "world/dw_flightplan.h"
#include "world/dw_main.h"

namespace {

// TearDown unregisters by this list and the focus test walks it. A screen registered in SetUp but
// missing here would stay registered for later tests and go without a focus check.
const char* const kScreens[] = {"Meteo", "Settings", "UISettings", "Remote", "Server", "Reset", "Keys"};

class MenuScreensTest : public ScreensTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        ScreensTest::SetUp();
        OpenFreshProfile("menuscreens", dir);  // a first run: the defaults are written
        // A failed ASSERT inside a helper returns from the helper alone; this check keeps SetUp
        // from going on without a profile.
        if (HasFatalFailure()) return;
        // Bindings live in the preference store (KeyGear, for one), so they are loaded after the
        // fresh profile has been opened.
        InputKeys::Load();
        RegisterMenuScreens();
        // the screens they lead to, as stand-ins
        FlightScreens::Register("Home", [](engine::GameObject& p) -> MenuView* {
            return screen_kit::Node(p, "Home")->AddComponent<CountingView>();
        });
        master = MenuSceneController(*rootObj);
        // Home is opened first so that the option screens have a screen beneath them to go back
        // to.
        master->LoadViewImmediate("Home");
    }
    void TearDown() override {
        for (const char* n : kScreens) FlightScreens::Unregister(n);
        FlightScreens::Unregister("Home");
        // The link test installs a lambda that captures its own locals by reference; left in place
        // it would refer to dead variables once that test has ended.
        MenuLinks::Opener = nullptr;
        ScreensTest::TearDown();
        Master::ResetForTests();
        engine::Localization::SetLanguage("english");
        // The store is closed before its folder is deleted on the next line.
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
    }
    // Opens without the fade, so the screen can be used at once. The cast is unchecked: T has to
    // be the type registered under that name.
    template <class T>
    T* Open(const std::string& name) {
        master->LoadViewImmediate(name);
        return static_cast<T*>(master->GetView(name));
    }
    std::string Top() { return FlightScreens::OnTop().screen; }
    // Lets a cross-fade run out (real time).
    void Settle() { Frames(90); }
    // A null slider or one without a value label gives an empty string, so a missing label shows
    // up as a failed comparison and not as a crash.
    static std::string ValueText(engine::UISlider* s) {
        engine::UILabel* l = s ? menu_controls::SliderValue(*s) : nullptr;
        return l ? l->text() : "";
    }
};

// --- weather -------------------------------------------------------------------------------------

TEST_F(MenuScreensTest, TimeLabelRoundsHalvesToEven) {
    auto* m = Open<MenuViewMeteo>("Meteo");
    struct Case {
        float slider;
        const char* shown;
    };
    // value x 24: 12, 24, 0, 12.5 -> 12 (even), 13.5 -> 14 (even)
    for (const Case c : {Case{0.5f, "TIME UTC 12:00"}, Case{1.0f, "TIME UTC 24:00"}, Case{0.0f, "TIME UTC 00:00"},
                         Case{12.5f / 24, "TIME UTC 12:00"}, Case{13.5f / 24, "TIME UTC 14:00"}}) {
        m->SldTime.get()->numberOfSteps = 0;  // the rule, not the slider's steps
        m->SldTime.get()->setValue(c.slider);
        // Called by hand so that the label is worked out anew even where the slider already stood
        // at the value, as it may with 0.5, the default time.
        m->MeteoTime();
        EXPECT_EQ(m->LblMeteoTime.get()->text(), c.shown) << c.slider;
    }
}

TEST_F(MenuScreensTest, PrecipitationNeedsAnOvercastSky) {
    auto* m = Open<MenuViewMeteo>("Meteo");
    engine::UISlider *clouds = m->SldClouds.get(), *type = m->SldType.get();
    // storm, then broken clouds: the type goes back to clear
    type->setValue(0.75f);
    // The coupling runs inside setValue: no frame is stepped between moving one slider and reading
    // the other. This holds for the whole test.
    EXPECT_EQ(clouds->value(), 1.0f) << "a storm raises the clouds to overcast";
    clouds->setValue(0.75f);
    EXPECT_EQ(type->value(), 0.0f);
    EXPECT_EQ(m->LblMeteoType.get()->text(), engine::Localization::Get("meteo_NORMAL"));
    // few clouds, then snow: overcast
    clouds->setValue(0.25f);
    type->setValue(1.0f);
    EXPECT_EQ(clouds->value(), 1.0f);
    EXPECT_EQ(m->LblMeteoClouds.get()->text(), engine::Localization::Get("meteo_CLOUDSOVERCAST"));
    // fog survives every cloud cover
    for (float c : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        // 0.25 is fog. It is set again before each cloud value, so every round starts from fog
        // whatever the round before did to the type.
        type->setValue(0.25f);
        clouds->setValue(c);
        EXPECT_EQ(type->value(), 0.25f) << c;
        EXPECT_EQ(clouds->value(), c) << "fog leaves the clouds alone";
    }
}

// Goes through the three weather modes. Each round opens the screen on a store without weather
// keys, moves the mode slider alone and leaves, so the other four values written must come from
// the defaults.
TEST_F(MenuScreensTest, LeavingWritesAllFiveKeysAndRebuildsTheBoxes) {
    struct Case {
        float mode;
        const char* engine;
        bool panel;
    };
    for (const Case c : {Case{0.0f, "real", false}, Case{0.5f, "random", false}, Case{1.0f, "settings", true}}) {
        // Removed before the screen opens, because opening reads them. Otherwise the second round
        // would read back the 0.5 for clouds written by the first, and the defaults would be
        // tested just once.
        for (const char* k : {"weatherengine", "weathertime", "weatherclouds", "weathertype", "weatherwind"})
            engine::Prefs::DeleteKey(k);
        master->LoadViewImmediate("Home");
        auto* m = Open<MenuViewMeteo>("Meteo");
        m->SldMode.get()->setValue(c.mode);
        EXPECT_EQ(m->PanelSettings.get()->activeSelf(), c.panel) << c.engine;
        // Kept to compare identity after leaving: a catalogue merely updated in place would hand
        // back the same pointer and fail the check below.
        const PlayBoxPtr before = PlayBox::Find("0101");
        m->Home();
        EXPECT_EQ(Master::WeatherEngine, c.engine);
        EXPECT_EQ(engine::Prefs::GetString("weatherengine"), c.engine);
        // untouched sliders write the first run's defaults, at their slider's positions: 0.4 on
        // five positions is 0.5, and both are scattered clouds (x 4 = 1.6 and 2, rounded)
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("weathertime", -1), 0.5f);
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("weatherclouds", -1), 0.5f);
        EXPECT_EQ(DW_Weather::GetFromSettings()->CloudType, DW_CloudType::Scattered);
        // The fallback of -1 lies outside the slider's range, so a key that was not written fails
        // here. With 0 as the fallback a missing key would look like the expected value.
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("weathertype", -1), 0.0f);
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("weatherwind", -1), 0.0f);
        EXPECT_NE(PlayBox::Find("0101"), before) << "the catalogue was built anew";
        Settle();
        EXPECT_EQ(Top(), "Home") << "back one screen";
    }
}

// A reset and the weather screen name the same defaults: 12:00 and cloud cover 0.4 (x 4 = 1.6:
// scattered), also when the store has lost the keys (the screen used to take 0.2 then: few).
TEST_F(MenuScreensTest, ResetAndWeatherScreenAgreeOnTheDefaults) {
    // Time and clouds are first moved away from their defaults, so that the reset has something to
    // undo.
    engine::Prefs::SetFloat("weathertime", 0.9f);
    engine::Prefs::SetFloat("weatherclouds", 1.0f);
    Master::ResetPrefs();
    auto* m = Open<MenuViewMeteo>("Meteo");
    EXPECT_EQ(m->LblMeteoTime.get()->text(), "TIME UTC 12:00");
    EXPECT_FLOAT_EQ(m->SldClouds.get()->value(), 0.5f) << "0.4 on a slider of five positions";
    EXPECT_EQ(m->LblMeteoClouds.get()->text(), engine::Localization::Get("meteo_CLOUDSSCATTERED"));
    // The second half covers the other source of the defaults: with the keys gone, the screen has
    // to fall back on its own values and still show scattered clouds.
    for (const char* k : {"weathertime", "weatherclouds", "weathertype", "weatherwind"}) engine::Prefs::DeleteKey(k);
    master->LoadViewImmediate("Home");
    m = Open<MenuViewMeteo>("Meteo");
    EXPECT_EQ(m->LblMeteoClouds.get()->text(), engine::Localization::Get("meteo_CLOUDSSCATTERED"));
    // Five positions lie 0.25 apart, so 0.4 snaps to 0.5 and hides the number really used. Without
    // steps, InitView leaves the bare 0.4 on the slider.
    m->SldClouds.get()->numberOfSteps = 0;
    m->InitView();
    EXPECT_FLOAT_EQ(m->SldClouds.get()->value(), DW_SettingsWeatherDefaults::clouds);
    EXPECT_FLOAT_EQ(DW_SettingsWeatherDefaults::clouds, 0.4f);
}

TEST_F(MenuScreensTest, ShowsTheDepartureAirportsReport) {
    const DW_AirportPtr lipx = DW_Main::findAirport("LIPX");
    ASSERT_TRUE(lipx && lipx->CurrentWeather) << "the world data gives LIPX its weather";
    // Without a flight plan the report is expected to be that of LIPX, so any plan left over is
    // cleared before the screen opens.
    DW_Main::UserFlightPlan = nullptr;
    auto* m = Open<MenuViewMeteo>("Meteo");
    const std::string shown = m->LblMetar.get()->text();
    // rfind with position 0 looks at the start of the text only, which makes this a "starts with"
    // test.
    EXPECT_EQ(shown.rfind("METAR: LIPX ", 0), 0u) << shown;
    // An empty report is skipped because searching for an empty string succeeds in any text. The
    // label holds the report with its markup escaped, so the expected text is escaped too.
    if (!lipx->CurrentWeather->Metar.empty()) {
        EXPECT_NE(shown.find(engine::EscapeMarkup(lipx->CurrentWeather->Metar)), std::string::npos) << shown;
    }
    // a flight plan departs from its first point
    auto plan = std::make_shared<DW_FlightPlan>();
    const DW_AirportPtr other = DW_Main::Airports.size() > 1 ? DW_Main::Airports[1] : nullptr;
    ASSERT_TRUE(other);
    // The first target added is the departure point, so the plan needs just this one airport.
    plan->AddTarget(other);
    DW_Main::UserFlightPlan = plan;
    EXPECT_EQ(MenuViewMeteo::DepartureAirport(), other->Ident);
    EXPECT_EQ(MenuViewMeteo::DepartureMetar().rfind("METAR: " + other->Ident + " ", 0), 0u);
    // The plan is static state; left set, it would change the departure airport for the tests that
    // follow.
    DW_Main::UserFlightPlan = nullptr;
}

// --- settings ------------------------------------------------------------------------------------

TEST_F(MenuScreensTest, QualitySliderRoundsHalvesToEven) {
    // Three tiers share the slider's range, so the value counts double: 0.25 gives 0.5, which
    // rounds to 0 (Low), and 0.75 gives 1.5, which rounds to 2 (Full). Rounding halves up would
    // make the first one Medium.
    auto* s = Open<MenuViewSettings>("Settings");
    s->SldQuality.get()->numberOfSteps = 0;
    struct Case {
        float slider;
        const char* stored;
    };
    for (const Case c : {Case{0.0f, "Details Low"}, Case{0.25f, "Details Low"}, Case{0.5f, "Details Medium"},
                         Case{0.75f, "Details Full"}, Case{1.0f, "Details Full"}}) {
        s->SldQuality.get()->setValue(c.slider);
        s->QualityChanged();
        EXPECT_EQ(engine::Prefs::GetString("DetailLevel"), c.stored) << c.slider;
        EXPECT_EQ(s->LblQuality.get()->text(), c.stored);
    }
}

// Starting from Medium: no move at all, a move to Full and back to Medium, and a move to Full that
// stays. Only the last leaves with another tier than it came with.
TEST_F(MenuScreensTest, QualitySetUpRunsOnlyWhenTheTierChanged) {
    engine::Prefs::SetString("DetailLevel", "Details Medium");
    struct Case {
        std::vector<float> moves;
        bool reruns;
    };
    for (const Case& c : {Case{{}, false}, Case{{1.0f, 0.5f}, false}, Case{{1.0f}, true}}) {
        master->LoadViewImmediate("Home");
        auto* s = Open<MenuViewSettings>("Settings");
        for (float v : c.moves) s->SldQuality.get()->setValue(v);
        // A marker value, set after the slider moves and right before leaving, so that only a
        // set-up run by Home() can overwrite it.
        QualitySet::GlobalLevel = -7;  // the set-up writes its own level
        s->Home();
        EXPECT_EQ(QualitySet::GlobalLevel != -7, c.reruns) << c.moves.size();
        // Puts the stored tier back, since each case is measured against Medium.
        engine::Prefs::SetString("DetailLevel", "Details Medium");
    }
}

// Everything the screen sets is in force at once and comes back after a restart.
TEST_F(MenuScreensTest, SettingsAreAppliedAndKeptAfterARestart) {
    auto* s = Open<MenuViewSettings>("Settings");
    s->SldMaster.get()->setValue(0);
    EXPECT_FALSE(Master::SoundOn()) << "applied as the slider moves";
    s->SldMusic.get()->setValue(0);
    s->SldMusicVolume.get()->setValue(0.7f);
    s->SldRadio.get()->setValue(0);
    s->SldSensitivity.get()->setValue(0.3f);
    s->SldQuality.get()->setValue(1.0f);
    s->NextLanguage();  // english -> italian
    EXPECT_EQ(engine::Localization::Language(), "italian");
    EXPECT_EQ(engine::Localization::Get("settings_Audio"), "Audio");
    EXPECT_EQ(engine::Localization::Get("menu_back"), "Indietro");
    UITextField* pilot = s->InpPilot.get();
    // Puts the field into typing, so the key presses below go to it.
    pilot->Toggle();
    // Down and up get a frame each, so every letter arrives as a press of its own.
    for (int code : {'m', 'a', 'v'}) {
        engine::Input::SetKey(code, true);
        Frames(1);
        engine::Input::SetKey(code, false);
        Frames(1);
    }
    // Only the end is compared, because the typed letters are added to the name the field already
    // held.
    EXPECT_EQ(pilot->text().substr(pilot->text().size() - 3), "mav");
    pilot->setText("Maverick");
    s->Home();
    Settle();
    EXPECT_EQ(Top(), "Home");

    // a new process on the same store
    Master::ResetForTests();
    engine::Localization::SetLanguage("english");
    // The system language is set to English on purpose: the Italian expected below can then come
    // only from the stored choice.
    Master::SetSystemLanguage("English");
    Master::EnsureInitialised();
    EXPECT_FALSE(Master::SoundOn());
    EXPECT_FALSE(Master::MusicEnabled());
    EXPECT_FLOAT_EQ(Master::MusicVolume(), 0.7f);
    EXPECT_FALSE(Master::AudioRadioEnabled);
    EXPECT_FLOAT_EQ(Master::Sensitivity(), 0.3f);
    EXPECT_EQ(Master::Username(), "Maverick");
    EXPECT_EQ(engine::Prefs::GetString("DetailLevel"), "Details Full");
    EXPECT_EQ(Master::CurrentLanguage, "italian");
    EXPECT_EQ(engine::Localization::Language(), "italian");
    EXPECT_EQ(Master::AppCulture.name, "it-IT");
}

// Opening the screen sets its sliders from the state; leaving it untouched changes nothing.
TEST_F(MenuScreensTest, OpeningAndLeavingUntouchedKeepsEverySetting) {
    // Values unlike the defaults and not round: if leaving wrote back a slider position snapped to
    // a coarse step, 0.45 or 0.65 would come back changed.
    Master::SetMusicVolume(0.45f);
    Master::SetSensitivity(0.65f);
    engine::Prefs::SetString("DetailLevel", "Details Medium");
    const bool sound = Master::SoundOn(), music = Master::MusicEnabled(), radio = Master::AudioRadioEnabled;
    // The sliders are expected at 1 below, which is right only if all three start switched on, so
    // this is made a precondition.
    ASSERT_TRUE(sound && music && radio) << "a first run has them on";
    auto* s = Open<MenuViewSettings>("Settings");
    EXPECT_EQ(s->SldMusic.get()->value(), 1.0f);
    EXPECT_EQ(s->SldRadio.get()->value(), 1.0f);
    EXPECT_EQ(ValueText(s->SldRadio.get()), engine::Localization::Get("settings_on"));
    s->Home();
    EXPECT_EQ(Master::SoundOn(), sound);
    EXPECT_EQ(Master::MusicEnabled(), music);
    EXPECT_EQ(Master::AudioRadioEnabled, radio);
    EXPECT_EQ(engine::Prefs::GetString("AudioRadioEnabled"), "1");
    EXPECT_FLOAT_EQ(Master::MusicVolume(), 0.45f);
    EXPECT_FLOAT_EQ(Master::Sensitivity(), 0.65f);
    EXPECT_EQ(engine::Prefs::GetString("DetailLevel"), "Details Medium");
    EXPECT_EQ(Master::Username(), "pilot");
}

TEST_F(MenuScreensTest, PanelsCrossFadeAndTheLastOneComesBack) {
    engine::Prefs::DeleteKey("LastSettings");  // as the home screen leaves it
    auto* s = Open<MenuViewSettings>("Settings");
    ASSERT_TRUE(s->ActivePanel.get());
    // With no panel remembered in LastSettings, the screen starts on Profile.
    EXPECT_EQ(s->ActivePanel.get()->name(), "Profile");
    ASSERT_TRUE(FlightScreens::Press("Audio"));
    EXPECT_EQ(s->ActivePanel.get()->name(), "Profile") << "swapped in the fade's middle";
    Settle();
    EXPECT_EQ(s->ActivePanel.get()->name(), "Audio");
    EXPECT_EQ(engine::Prefs::GetString("LastSettings"), "Audio");
    int shown = 0;
    // Counts the active panels: the swap must have switched the old one off as well as the new one
    // on.
    for (auto& p : s->Panels) shown += p.get()->activeSelf();
    EXPECT_EQ(shown, 1);
    // to a sub-screen and back
    ASSERT_TRUE(FlightScreens::Press("Controls"));
    Settle();
    ASSERT_TRUE(FlightScreens::Press("Keys"));
    Settle();
    EXPECT_EQ(Top(), "Keys");
    ASSERT_TRUE(FlightScreens::Press("Home"));
    Settle();
    EXPECT_EQ(Top(), "Settings");
    // Coming back to Controls, and not to the first panel Profile, shows that the choice outlives
    // the visit to the Keys screen.
    EXPECT_EQ(s->ActivePanel.get()->name(), "Controls");
}

// Guards against opening a sub-screen, the reset among them, by a slider that has only nearly
// reached its end.
TEST_F(MenuScreensTest, SubScreensOpenOnlyWithTheirSliderAtOne) {
    auto* s = Open<MenuViewSettings>("Settings");
    struct Case {
        engine::Ref<engine::UISlider> MenuViewSettings::*slider;
        // A pointer to member, so that one loop can drive three different sliders of the same
        // screen.
        const char* screen;
    };
    for (const Case c : {Case{&MenuViewSettings::SldReset, "Reset"}, Case{&MenuViewSettings::SldServer, "Server"},
                         Case{&MenuViewSettings::SldRemote, "Remote"}}) {
        engine::UISlider* sl = (s->*c.slider).get();
        // With steps on, 0.99 could be snapped to 1 and open the screen, and the near miss would
        // not be tested.
        sl->numberOfSteps = 0;
        sl->setValue(0.99f);
        Settle();
        EXPECT_EQ(Top(), "Settings") << c.screen;
        sl->setValue(1.0f);
        Settle();
        EXPECT_EQ(Top(), c.screen);
        master->LoadViewImmediate("Settings");
        EXPECT_EQ(sl->value(), 0.0f) << "back at 0 on reopening";
    }
}

TEST_F(MenuScreensTest, LandingStatistics) {
    // Eight lines, in this order: success in per cent, good landings, failed ones, wires 1 to 4,
    // airbase. With no landing at all the percentage is given as 0, so the division by the total
    // must not take place.
    EXPECT_EQ(MenuViewSettings::LandingStatistics(), "0\n0\n0\n0\n0\n0\n0\n0") << "no landing yet";
    using engine::Prefs;
    Prefs::SetInt("StatTotalLandings", 1200);
    Prefs::SetInt("StatLandingsWire3", 600);
    // The good landings are the sum of the wires and the airbase: 600 + 150 + 40 + 10 + 100 = 900.
    Prefs::SetInt("StatLandingsWire2", 150);
    Prefs::SetInt("StatLandingsWire1", 40);
    Prefs::SetInt("StatLandingsWire4", 10);
    Prefs::SetInt("StatLandingsAirbase", 100);
    // good 900 of 1200: 75 %; failed 300
    EXPECT_EQ(MenuViewSettings::LandingStatistics(), "75\n900\n300\n40\n150\n600\n10\n100");
    // 900 of 2700 is 33.33 per cent and leaves 1800 failed. The twelve characters compared end
    // right after the "1," of "1,800", which is enough to show the grouping.
    Prefs::SetInt("StatTotalLandings", 2700);
    EXPECT_EQ(MenuViewSettings::LandingStatistics().substr(0, 12), "33.33\n900\n1,") << "two decimals, grouped";
}

TEST_F(MenuScreensTest, SocialLinkFallsBackToTheWebPageOnlyWhenTheAppDoesNotOpen) {
    auto* s = Open<MenuViewSettings>("Settings");
    std::vector<std::string> opened;
    for (bool appInstalled : {false, true}) {
        opened.clear();
        // Stands in for the system's opener: it records each address and reports failure just for
        // the app's own link when the app is not installed. That failure is what should make the
        // screen try the web page next.
        MenuLinks::Opener = [&](const std::string& url) {
            opened.push_back(url);
            return url != MenuLinks::SocialApp || appInstalled;
        };
        s->FB();
        const std::vector<std::string> want = appInstalled ? std::vector<std::string>{MenuLinks::SocialApp}
                                                           : std::vector<std::string>{MenuLinks::SocialApp, MenuLinks::SocialPage};
        EXPECT_EQ(opened, want) << appInstalled;
    }
    // Emptied again, so the comparison below also proves that the privacy link opens exactly one
    // address, the one in the store.
    opened.clear();
    engine::Prefs::SetString("PRIVACY_LINK", "https://remote.example.org/p");
    s->Privacy();
    EXPECT_EQ(opened, std::vector<std::string>{"https://remote.example.org/p"});
}

TEST_F(MenuScreensTest, KeyRowsRebindAndTheKeysScreenShowsThem) {
    auto* ui = Open<MenuViewUISettings>("UISettings");
    ASSERT_TRUE(ui);
    // Pressing the row makes it wait for a key. A frame passes before the key goes down, so the
    // press is seen as a new one by the waiting row.
    ASSERT_TRUE(FlightScreens::Press("KeyGear"));
    Frames(1);
    engine::Input::SetKey('u', true);
    Frames(1);
    engine::Input::SetKey('u', false);
    // The binding is checked in both places: the one in force now and the one in the store that a
    // later start will load.
    EXPECT_EQ(InputKeys::Get(InputKeys::Gear), 'u');
    EXPECT_EQ(engine::Prefs::GetInt("KeyGear"), 'u');
    Frames(1);
    // The help text puts the key's name in bold markup after the action's label, so the expected
    // string includes the opening tag.
    EXPECT_NE(MenuViewKeys::HelpText().find(engine::Localization::Get("keys_gear") + ": [b]" + engine::KeyCodeName('u')),
              std::string::npos);
}

// --- reset ---------------------------------------------------------------------------------------

// Progress, settings and bindings made, then the reset: the store holds what a first run wrote
// and the settings screen shows the defaults.
TEST_F(MenuScreensTest, ResetBringsBackTheFirstRunStore) {
    // Taken before anything is changed, as the base line. The assertion confirms that the first
    // run really wrote its defaults; 0.400000006 is 0.4 as a float, printed with nine digits.
    const std::string firstRun = engine::Prefs::Dump();
    ASSERT_NE(firstRun.find("weatherclouds = 0.400000006"), std::string::npos) << firstRun;
    engine::Prefs::SetFloat("score_level1mission01", 100.0f);
    engine::Prefs::SetInt("StatTotalLandings", 12);
    Master::SetUsername("Maverick");
    Master::SetSoundOn(false);
    Master::SetLanguage("german");
    InputKeys::Set(InputKeys::Gear, 'u');
    const std::string before = engine::Prefs::Dump();
    // Makes sure the changes reached the store, since otherwise the checks after the reset would
    // prove nothing.
    EXPECT_NE(before, firstRun);

    auto* r = Open<MenuViewReset>("Reset");
    r->Reset();
    const std::string after = engine::Prefs::Dump();
    EXPECT_EQ(after.find("score_"), std::string::npos) << after;
    EXPECT_EQ(after.find("Maverick"), std::string::npos);
    EXPECT_NE(after.find("Language = \"english\""), std::string::npos) << "the system's language again";
    EXPECT_NE(after.find("KeyGear = 103"), std::string::npos) << "G again";
    // The line end belongs to the search: without it, "0.5" would also match a longer number such
    // as 0.55.
    EXPECT_NE(after.find("weathertime = 0.5\n"), std::string::npos);
    EXPECT_NE(after.find("weatherclouds = 0.400000006\n"), std::string::npos);
    EXPECT_EQ(engine::Localization::Language(), "english");
    // The reset leads on to Settings with a fade, so the frames have to run before that screen and
    // its controls are read.
    Settle();
    ASSERT_EQ(Top(), "Settings");
    auto* s = static_cast<MenuViewSettings*>(master->GetView("Settings"));
    EXPECT_EQ(s->SldMaster.get()->value(), 1.0f);
    EXPECT_EQ(s->InpPilot.get()->text(), "pilot");
    EXPECT_EQ(s->LabelResult.get()->text().substr(0, 2), "0\n");
}

// --- the small screens ---------------------------------------------------------------------------

TEST_F(MenuScreensTest, NetworkScreensShowTheAddressAndLeadBack) {
    std::string ip;
    try {
        // Throws when no adapter has an IPv4 address. That is an accepted outcome: ip stays empty
        // and the checks on the address further down are skipped.
        ip = GetLocalIPAddress();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "No network adapters with an IPv4 address in the system!");
    }
    // a machine with a network interface other than the loopback shows that one
    bool lan = false;
    // The test asks the system itself whether an IPv4 interface is up besides the loopback, so
    // that the check on 127. applies only to machines that have one.
    ifaddrs* ifs = nullptr;
    if (getifaddrs(&ifs) == 0) {
        // An entry may come without an address, so ifa_addr is tested for null before its family
        // is read.
        for (ifaddrs* i = ifs; i; i = i->ifa_next)
            if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK))
                lan = true;
        // The list is allocated by getifaddrs and has to be released by the caller, which is done
        // only after the call succeeded.
        freeifaddrs(ifs);
    }
    if (lan) {
        EXPECT_NE(ip.rfind("127.", 0), 0u) << ip;
    }
    for (const char* name : {"Remote", "Server"}) {
        master->LoadViewImmediate(name);
        auto* label = master->GetView(name)->gameObject().transform().Find("LblText");
        ASSERT_TRUE(label);
        const std::string text = label->gameObject().GetComponent<engine::UILabel>()->text();
        if (!ip.empty()) {
            EXPECT_NE(text.find(ip), std::string::npos) << name << ": " << text;
            EXPECT_NE(text.find("\n\n" + engine::Localization::Get("networkhelp")), std::string::npos);
        }
        // Remote is opened straight from Home here, yet Back must land on Settings: it leads to a
        // fixed parent and does not just step back to the screen before.
        ASSERT_TRUE(FlightScreens::Press("Back"));
        Settle();
        EXPECT_EQ(Top(), "Settings") << name;
    }
}

// Every control of every screen is reached by walking the focus with the arrows (Down, as a
// keyboard or a pad's stick does) from the one focused first.
TEST_F(MenuScreensTest, FocusReachesEveryControl) {
    // Set before the screens open, because a screen gives its first control the focus as it opens
    // only with keyboard input on.
    Master::InputKeyboard = true;
    for (const char* name : kScreens) {
        master->LoadViewImmediate(name);
        Frames(2);
        MenuView* view = master->GetView(name);
        ASSERT_TRUE(view->FirstControlFocus.get()) << name;
        std::set<engine::GameObject*> want;
        // Gathers what should be reachable. Controls that are not usable at the moment are left
        // out, as the focus cannot be expected to stop on them.
        for (auto* nav : view->gameObject().GetComponentsInChildren<engine::UIKeyNavigation>())
            if (engine::UIKeyNavigation::IsUsable(&nav->gameObject())) want.insert(&nav->gameObject());
        std::set<engine::GameObject*> seen;
        engine::UIRoot::setSelectedObject(view->FirstControlFocus.get());
        // the panels' rings hang off their buttons: Right enters one
        for (int i = 0; i < 200; ++i) {
            engine::GameObject* at = engine::UIRoot::selectedObject();
            if (!at) break;
            seen.insert(at);
            // Six times Down, then once Right, over and over: Right falls on i = 6, 13, 20 and so
            // on. Down alone would keep circling in one ring and miss the controls inside the
            // panels.
            root->KeyDown(i % 7 == 6 ? engine::UIKey::Right : engine::UIKey::Down);
        }
        // Checks each control by itself, so a failure names the screen and the control that was
        // not reached.
        for (engine::GameObject* c : want) EXPECT_TRUE(seen.count(c)) << name << ": " << c->name() << " never focused";
    }
}

}  // namespace
