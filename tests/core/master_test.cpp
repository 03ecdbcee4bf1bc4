/*
 * Pins down how Master starts up, stores its settings, raises the paused event and computes its
 * small text and device helpers. The fixture opens an empty preference store but does not call
 * Start, so a test can first seed keys or a system language that start-up must react to. Results
 * are read both through Master and straight from the store, which separates what is held in memory
 * from what was saved. Restart drops the memory and starts again on the same store, proving that a
 * value really survives.
 */
#include <limits>
#include <set>
#include <vector>

#include "core_fixture.h"

namespace {

using engine::Prefs;

// With no stored Version the weather and aircraft defaults are written and a leftover Remote_ key
// is removed. LastDownloadConfig stays absent here, whereas a version change sets it to "0".
TEST_F(CoreTest, FirstRunWritesDefaultsAndLeavesDownloadStateAlone) {
    Prefs::SetString("Remote_Banner", "banner.png");
    Start();
    EXPECT_EQ(Prefs::GetString("Aircraft"), "F18");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("weathertime", -1), 0.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("weatherclouds", -1), 0.4f);
    // The default is 0 itself, so the fallback of -1 is what proves the key was written.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("weathertype", -1), 0.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("weatherwind", -1), 0.0f);
    EXPECT_FALSE(Prefs::HasKey("Remote_Banner"));
    EXPECT_FALSE(Prefs::HasKey("LastDownloadConfig"));
    EXPECT_EQ(Prefs::GetString("Version"), Master::Version);
    EXPECT_FALSE(Master::Version.empty());
}

// A stored but different Version clears the download state only. The missing weatherwind shows
// that the first-run defaults are not filled in again.
TEST_F(CoreTest, VersionChangeResetsDownloadsButKeepsWeather) {
    Prefs::SetString("Version", "0.0.0-old");
    Prefs::SetString("Remote_Banner", "banner.png");
    Prefs::SetString("LastDownloadConfig", "20260101");
    Prefs::SetFloat("weathertime", 0.9f);
    Start();
    EXPECT_FALSE(Prefs::HasKey("Remote_Banner"));
    EXPECT_EQ(Prefs::GetString("LastDownloadConfig"), "0");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("weathertime"), 0.9f);
    EXPECT_FALSE(Prefs::HasKey("weatherwind"));
    EXPECT_EQ(Prefs::GetString("Version"), Master::Version);
}

// The first Start stores the current Version, so the keys set after it meet a matching version on
// Restart and must all survive.
TEST_F(CoreTest, SameVersionTouchesNothingElse) {
    Start();
    Prefs::SetString("Remote_Banner", "banner.png");
    Prefs::SetString("LastDownloadConfig", "20260101");
    Prefs::SetFloat("weathertime", 0.9f);
    Restart();
    EXPECT_EQ(Prefs::GetString("Remote_Banner"), "banner.png");
    EXPECT_EQ(Prefs::GetString("LastDownloadConfig"), "20260101");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("weathertime"), 0.9f);
}

TEST_F(CoreTest, FreshStartSettingsAndCatalogues) {
    Start();
    EXPECT_EQ(Master::GameState, eGameState::MENU);
    EXPECT_EQ(Master::Aircraft, "F18");
    EXPECT_EQ(Master::Scenario, "Training");
    EXPECT_FLOAT_EQ(Master::Sensitivity(), 0.5f);
    EXPECT_EQ(Master::Username(), "pilot");
    EXPECT_FLOAT_EQ(Master::MusicVolume(), 0.3f);
    EXPECT_TRUE(Master::MusicEnabled());
    EXPECT_TRUE(Master::SoundOn());
    EXPECT_TRUE(Master::AudioRadioEnabled);
    EXPECT_EQ(Prefs::GetString("AudioRadioEnabled"), "1");
    EXPECT_EQ(Master::WeatherEngine, "settings");
    EXPECT_TRUE(Master::InputKeyboard);
    // These totals follow the shipped catalogues: adding or removing an entry means changing them
    // here, and also in the random aircraft and ResetPrefs tests, which repeat 19 and 162.
    EXPECT_EQ(Master::Aircrafts.size(), 19u);
    EXPECT_EQ(Master::Scenarios.size(), 7u);
    EXPECT_EQ(PlayBox::PlayBoxes.size(), 162u);
    EXPECT_TRUE(Master::isDetailedMapAvailable());
}

struct LanguageCase {
    const char* system;
    const char* language;
    const char* culture;
};

class LanguageTest : public CoreTest, public ::testing::WithParamInterface<LanguageCase> {};

// The system language has to be replaced before Start, which derives the game language and
// AppCulture from it. SysCulture stays en-US in every row, whatever the language.
TEST_P(LanguageTest, LanguageAndCultureFollowTheSystemLanguage) {
    Master::SetSystemLanguage(GetParam().system);
    Start();
    EXPECT_EQ(Master::CurrentLanguage, GetParam().language);
    EXPECT_EQ(Master::AppCulture.name, GetParam().culture);
    EXPECT_EQ(Master::SysCulture.name, "en-US");
}

// A language without its own texts falls back to English in both columns. Traditional Chinese is
// among these, while plain Chinese and the simplified form share one row result.
INSTANTIATE_TEST_SUITE_P(Table, LanguageTest,
                         ::testing::Values(LanguageCase{"ChineseSimplified", "chinese", "zh-CN"},
                                           LanguageCase{"Chinese", "chinese", "zh-CN"},
                                           LanguageCase{"ChineseTraditional", "english", "en-US"},
                                           LanguageCase{"Dutch", "english", "en-US"},
                                           LanguageCase{"English", "english", "en-US"},
                                           LanguageCase{"Italian", "italian", "it-IT"},
                                           LanguageCase{"French", "french", "fr-FR"},
                                           LanguageCase{"German", "german", "de-DE"},
                                           LanguageCase{"Spanish", "spanish", "es-ES"},
                                           LanguageCase{"Portuguese", "portuguese", "pt-BR"},
                                           LanguageCase{"Russian", "russian", "ru-RU"},
                                           LanguageCase{"Japanese", "japanese", "ja-JP"},
                                           LanguageCase{"Korean", "korean", "ko-KR"},
                                           LanguageCase{"Unknown", "english", "en-US"}));

// The encoding suffix is optional, and Chinese is split by its region. A recognised language such
// as Dutch keeps its name although the game later falls back to English for it; an unrecognised
// code becomes Unknown, while "C" and an empty locale count as English.
TEST(SystemLanguageTest, LocaleNamesMapToEngineLanguages) {
    const std::pair<const char*, const char*> cases[] = {
        {"it_IT.UTF-8", "Italian"},         {"de_DE", "German"},  {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"}, {"pt_BR.UTF-8", "Portuguese"}, {"C", "English"},
        {"", "English"},                    {"nl_NL.UTF-8", "Dutch"}, {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(Master::SystemLanguageFromLocale(locale), language) << locale;
}

// Start leaves the game unpaused, so the first SetPaused(true) is a change and the second is not.
// The event belongs to no object, hence the null sender.
TEST_F(CoreTest, PausedRaisesItsEventOnlyOnChange) {
    Start();
    int calls = 0;
    const int token = Master::AddPausedChanged([&](const void* sender, const EventArgs&) {
        EXPECT_EQ(sender, nullptr);
        ++calls;
    });
    Master::SetPaused(true);
    Master::SetPaused(true);
    EXPECT_EQ(calls, 1);
    Master::SetPaused(false);
    EXPECT_EQ(calls, 2);
    Master::RemovePausedChanged(token);
    Master::SetPaused(true);
    EXPECT_EQ(calls, 2);
}

// An invocation works through the handlers registered when it began. The first pause therefore
// runs 1 and 2, although 1 removes itself and adds 3 meanwhile; the second change runs 2 and 3,
// giving 1, 2, 2, 3.
TEST_F(CoreTest, PausedHandlerThatRemovesItselfDoesNotDisturbTheRunningInvocation) {
    Start();
    std::vector<int> order;
    int first = 0;
    // The token is known only after this call returns, so the handler captures the variable by
    // reference and reads it when it runs.
    first = Master::AddPausedChanged([&](const void*, const EventArgs&) {
        order.push_back(1);
        Master::RemovePausedChanged(first);
        Master::AddPausedChanged([&](const void*, const EventArgs&) { order.push_back(3); });
    });
    Master::AddPausedChanged([&](const void*, const EventArgs&) { order.push_back(2); });
    Master::SetPaused(true);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Master::SetPaused(false);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 3}));
}

// A missing key means music on, as a fresh start shows, so off has to be a present but empty
// string. HasKey and the fallback "x" tell the two apart.
TEST_F(CoreTest, MusicOffIsStoredAsEmptyTextAndReadAsOffNextStart) {
    Start();
    Master::SetMusicEnabled(false);
    EXPECT_TRUE(Prefs::HasKey("MusicEnabled"));
    EXPECT_EQ(Prefs::GetString("MusicEnabled", "x"), "");
    Restart();
    EXPECT_FALSE(Master::MusicEnabled());
}

TEST_F(CoreTest, SettingsPersistWithTheirOwnRepresentation) {
    Start();
    Master::SetSoundOn(false);
    Master::SetCameraView(2);
    Master::SetControlModeFull(true);
    Master::SetControlModeSimulation(true);
    Master::SetSensitivity(0.8f);
    Master::SetIsThrottleDeviceAttached(true);
    EXPECT_EQ(Prefs::GetInt("SoundOn", -1), 0);
    EXPECT_EQ(Prefs::GetString("ControlModeFull"), "1");
    // Turned on and then off again, so that the restart must read "0" as off and not merely as a
    // non-empty text, the opposite of how MusicEnabled stores it.
    Master::SetControlModeFull(false);
    EXPECT_EQ(Prefs::GetString("ControlModeFull"), "0");
    Restart();
    EXPECT_FALSE(Master::SoundOn());
    EXPECT_EQ(Master::CameraView(), 2);
    EXPECT_FALSE(Master::ControlModeFull());
    EXPECT_TRUE(Master::ControlModeSimulation());
    EXPECT_FLOAT_EQ(Master::Sensitivity(), 0.8f);
    EXPECT_TRUE(Master::isThrottleDeviceAttached());
}

TEST_F(CoreTest, SoundSwitchDrivesTheListenerVolume) {
    Start();
    std::vector<float> volumes;
    // Hooked after Start, so that only the volumes caused by the calls below are recorded.
    Master::ApplySoundVolume = [&](float v) { volumes.push_back(v); };
    Master::SetSoundOn(false);
    Master::SetSoundOn(false);
    Master::SetSoundOn(true);
    Master::SetSoundOff();
    // Four calls give three volumes, because the repeated SetSoundOn(false) changes nothing and is
    // not passed on.
    EXPECT_EQ(volumes, (std::vector<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(Prefs::GetInt("SoundOn", -1), 1);  // SetSoundOff does not store
}

TEST_F(CoreTest, UsernameRules) {
    Start();
    struct Case {
        const char* write;
        const char* expected;
        bool written;
    };
    // The rows depend on their order, as each one starts from the name the row before it left in
    // memory.
    const Case cases[] = {
        {"", "pilot", true},  // the stored "pilot" is written again
        {"Maverick", "Maverick", true},
        {"team dovrel", "Maverick", false},  // the maker's name in any letter case is refused
        {"DoVrEl", "Maverick", false},
        {"Maverick", "Maverick", false},  // unchanged: nothing to write
        {"", "pilot", true},
    };
    for (const Case& c : cases) {
        // Removing the key first makes its presence afterwards show whether this very call wrote
        // it; the name in memory is unaffected.
        Prefs::DeleteKey("PilotName");
        Master::SetUsername(c.write);
        EXPECT_EQ(Master::Username(), c.expected) << c.write;
        EXPECT_EQ(Prefs::HasKey("PilotName"), c.written) << c.write;
        if (c.written) {
            EXPECT_EQ(Prefs::GetString("PilotName"), c.expected);
        }
    }
}

TEST_F(CoreTest, EmptyUsernameOverStoredPilotWritesPilotAgain) {
    Start();
    ASSERT_EQ(Master::Username(), "pilot");
    Prefs::DeleteKey("PilotName");
    Master::SetUsername("");
    EXPECT_EQ(Prefs::GetString("PilotName"), "pilot");
}

// The time is rounded to hundredths before it is split, so 59.996 becomes 6000 hundredths and
// reads 01:00.00, never 00:60.00. Minutes are not carried into hours: 3725.25 is 62 minutes and
// 5.25 seconds. Zero and negative times give an empty text.
TEST(FormatTimeTest, Table) {
    const std::pair<float, const char*> cases[] = {
        {75.5f, "01:15.50"}, {0.0f, ""},          {-3.0f, ""},         {59.994f, "00:59.99"},
        {59.996f, "01:00.00"}, {119.999f, "02:00.00"}, {3725.25f, "62:05.25"}, {0.01f, "00:00.01"},
        {600.0f, "10:00.00"},
        // no time at all reads as none, never as the digits of an overflowed integer
        {std::numeric_limits<float>::quiet_NaN(), ""}, {std::numeric_limits<float>::infinity(), ""},
        {-std::numeric_limits<float>::infinity(), ""}, {3e38f, ""},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Master::FormatTime(seconds), text) << seconds;
}

// With a dpi of 0 the width alone decides, from 1024 pixels up. At 160 dpi the limit lies at 800
// pixels, which is 5 inches; 750 pixels at 326 dpi are only about 2.3 inches.
TEST(IsTabletTest, Table) {
    struct Case {
        float dpi;
        int width;
        bool tablet;
    };
    const Case cases[] = {{0, 1023, false}, {0, 1024, true}, {160, 799, false}, {160, 800, true}, {326, 750, false}};
    for (const Case& c : cases) EXPECT_EQ(Master::IsTablet(c.dpi, c.width), c.tablet) << c.dpi << " " << c.width;
}

TEST_F(CoreTest, AnalyticsMissionWords) {
    Start();
    struct Case {
        const char* id;
        const char* scenario;
        const char* type;
        const char* missionId;
    };
    // The type is normally CAR_ plus the scenario, but box 9901 reports Competition even under
    // Islands, and the FlightSim scenario has a word of its own.
    const Case cases[] = {
        {"0101", "Islands", "CAR_Islands", "mission01"},  {"0107", "Islands", "CAR_Islands", "challenge07"},
        {"0001", "Training", "CAR_Training", "tutorial0"}, {"0325", "Artic", "CAR_Artic", "carrierfinal"},
        {"9901", "Islands", "Competition", "fastlanding"}, {"0604", "FlightSim", "FlightSimulator", "mission04"},
    };
    for (const Case& c : cases) {
        Master::SelectedPlayBox = PlayBox::Find(c.id);
        ASSERT_TRUE(Master::SelectedPlayBox) << c.id;
        Master::Scenario = c.scenario;
        EXPECT_EQ(Master::GetAnalyticsMissionType(), c.type) << c.id;
        EXPECT_EQ(Master::GetAnalyticsMissionID(), c.missionId) << c.id;
    }
    Master::SelectedPlayBox = PlayBox::Find("0101");
    // The mission id is what follows "level" and one more character, wherever "level" stands:
    // "xlevel1ab" gives "ab". Names that end there give an empty id, and a name without "level" is
    // used whole.
    for (const auto& [name, id] : std::vector<std::pair<std::string, std::string>>{
             {"level1", ""}, {"level", ""}, {"xlevel1ab", "ab"}, {"freeflight", "freeflight"}}) {
        Master::SelectedPlayBox->levelName = name;
        EXPECT_EQ(Master::GetAnalyticsMissionID(), id) << name;
    }
    Master::SelectedPlayBox = nullptr;
    EXPECT_EQ(Master::GetAnalyticsMissionType(), "");
}

// Asking for the selected item has a side effect: an unknown id is replaced by F18 in
// Master::Aircraft, while the stored preference keeps X99.
TEST_F(CoreTest, SelectedAircraftFallsBackToF18InMemoryOnly) {
    Start();
    Master::Aircraft = "A6";
    EXPECT_EQ(Master::SelectedAircraftItem()->ID, "A6");
    Prefs::SetString("Aircraft", "X99");
    Master::Aircraft = "X99";
    EXPECT_EQ(Master::SelectedAircraftItem()->ID, "F18");
    EXPECT_EQ(Master::Aircraft, "F18");
    EXPECT_EQ(Prefs::GetString("Aircraft"), "X99");
}

// With even draws, 400 tries miss any of the 19 aircraft about once in a hundred million runs, and
// the fixed seed makes the outcome repeatable.
TEST_F(CoreTest, RandomAircraftIsACatalogueEntry) {
    Start();
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) seen.insert(Master::GetRandomAircraft());
    EXPECT_EQ(seen.size(), 19u);
}

// Italian is used because English could not show whether the language was worked out again or just
// fell back after the store was emptied.
TEST_F(CoreTest, ResetPrefsForgetsEverythingButTheDefaults) {
    Master::SetSystemLanguage("Italian");
    Start();
    Master::Aircrafts[0]->SetSettingFuel(0.1f);
    Master::Aircrafts[0]->SaveSettingFuel();
    Prefs::SetString("DetailLevel", "3");
    Prefs::SetFloat("score_level1mission01", 100.0f);
    Master::SetUsername("Maverick");
    const auto oldF18 = Master::Aircrafts[0];
    Master::ResetPrefs();
    EXPECT_FALSE(Prefs::HasKey("DetailLevel"));
    EXPECT_FALSE(Prefs::HasKey("F18_Fuel"));
    EXPECT_EQ(Prefs::GetString("Language"), "italian");
    EXPECT_EQ(engine::Localization::Language(), "italian");
    EXPECT_EQ(Prefs::GetString("Aircraft"), "F18");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("weatherclouds"), 0.4f);
    EXPECT_EQ(Prefs::GetString("Version"), Master::Version);
    EXPECT_NE(Master::Aircrafts[0], oldF18);  // new records: the cached fuel is gone
    // The default of 7/11 is about 0.64, well away from the 0.1 saved above, so a surviving value
    // would show.
    EXPECT_FLOAT_EQ(Master::Aircrafts[0]->GetSettingFuel(), 7.0f / 11.0f);
    EXPECT_EQ(Master::Username(), "pilot");
    EXPECT_FLOAT_EQ(PlayBox::Find("0101")->record, 0.0f);
    EXPECT_EQ(PlayBox::PlayBoxes.size(), 162u);
}

}  // namespace
