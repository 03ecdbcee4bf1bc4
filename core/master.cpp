/*
 * Implements the shared game state: a one-time set-up fills the static fields, and afterwards
 * getters read those fields while setters change them and write the matching preference. Most
 * entry points call EnsureInitialised first, so whichever runs first triggers the set-up. The
 * set-up puts plain defaults in place, settles the language, compares the stored version, builds
 * the catalogues and then lets LoadPrefs lay the stored settings over the defaults. LoadPrefs goes
 * through the same setters as other callers, so hooks and stored values follow. Language, culture,
 * screen and time helpers at namespace or class level work on this same state.
 */
#include "core/master.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/flight_cockpit_host.h"
#include "core/flight_navigation_host.h"
#include "core/float_text.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "terrain/dw_weather.h"
#include "terrain/dw_weather_stations.h"
#include "world/dw_main.h"

#ifndef SKYDECK_VERSION
// Fallback for builds that define no version. The value ends up in the "Version" preference, so
// two such builds compare equal and skip the version-change step of the set-up.
#define SKYDECK_VERSION "0.0.0"
#endif

namespace {

// Running and Done differ only for IsInitialised, which stays false until the set-up has finished;
// EnsureInitialised lets both through.
enum class InitState { None, Running, Done };
InitState initState = InitState::None;

struct HandlerEntry {
    int token;
    Master::PausedHandler handler;
};
// Kept in order of registration, which is also the order in which handlers are called.
std::vector<HandlerEntry> pausedHandlers;
// ResetForTests does not rewind this counter, so a token kept from before a reset cannot remove a
// handler added after it.
int nextHandlerToken = 1;

// A flag of its own rather than a test for an empty name, so that even an empty language set by
// SetSystemLanguage overrides the LANG variable.
bool systemLanguageSet = false;
std::string systemLanguage;
// Until SetScreen is called these two make 1280 / 96 = 13.3 inches, which IsTablet counts as a
// tablet.
float screenDpi = 96.0f;
int screenWidth = 1280;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes. The same holds for upper.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Lower-cased engine language name, with the simplified-Chinese name folded into "chinese".
std::string normalisedLanguage(const std::string& systemLanguage) {
    // Only the simplified name is folded. "ChineseTraditional" becomes "chinesetraditional", which
    // matches no supported language, so LanguageFor answers "english" and AppCultureFor "en-US".
    std::string l = lower(systemLanguage);
    if (l == "chinesesimplified") l = "chinese";
    return l;
}

// Used on a first start and by ResetPrefs. It also stores the default aircraft, but leaves
// "weatherengine" alone; LoadPrefs falls back to "settings" when that key is absent.
void writeDefaultWeather() {
    engine::Prefs::SetString("Aircraft", "F18");
    engine::Prefs::SetFloat("weathertime", DW_SettingsWeatherDefaults::time);
    engine::Prefs::SetFloat("weatherclouds", DW_SettingsWeatherDefaults::clouds);
    engine::Prefs::SetFloat("weathertype", DW_SettingsWeatherDefaults::type);
    engine::Prefs::SetFloat("weatherwind", DW_SettingsWeatherDefaults::wind);
}

}  // namespace

Master::Master() { EnsureInitialised(); }

bool Master::IsInitialised() { return initState == InitState::Done; }

void Master::EnsureInitialised() {
    // Running counts as initialised, so the property writes inside the set-up do not recurse.
    if (initState != InitState::None) return;
    initState = InitState::Running;
    Initialise();
    initState = InitState::Done;
}

// The order matters: fields get their defaults first, since the setters called by LoadPrefs
// compare against them; the language comes before initCulture, which derives the culture from it;
// the catalogues are loaded before the Init calls that pick from them. Values assigned to these
// fields before the set-up are overwritten.
void Master::Initialise() {
    // The cockpit reads the game state through its host.
    InstallFlightCockpitHost();
    InstallFlightNavigationHost();
    // 1. initial values
    Market = eMarket::GOOGLE;
    Version = SKYDECK_VERSION;
    ActiveMenu.clear();
    Scenario = "Training";
    Aircraft = "F18";
    WeatherEngine = "settings";
    Replay = false;
    GameState = eGameState::MENU;
    RemoteControlled = false;
    CurrentLanguage = "english";
    IntroMusicPlayed = false;
    CurrentAirport = "LIPX";
    requestAutoSetMap = true;
    InputKeyboard = false;
    IsMobile = false;
    AudioRadioEnabled = true;
    MultiCamera = false;
    LoadingTexture = nullptr;
    // 2.
    internalIsThrottleDeviceAttached = engine::Prefs::GetInt("IsThrottleDeviceAttached", 0) == 1;
    // 3. settings storage
    cameraView = 0;
    // Placeholder until LoadPrefs reads the stored value or its default of 0.5.
    sensitivity = 0.0f;
    controlModeFull = controlModeSimulation = false;
    serverip.clear();
    username.clear();
    paused = false;
    // This is also what SetSoundOn compares with in LoadPrefs: a stored 1 changes nothing and
    // calls no hook, while a stored 0 switches the sound off through ApplySoundVolume.
    soundOn = true;
    musicVolume = 0.0f;
    musicEnabled = false;
    // 4. language
    LOG_INFO("system language: " << SystemLanguage());
    DeriveLanguage();
    // a language the player chose stays chosen
    if (const std::string stored = engine::Prefs::GetString("Language", ""); !stored.empty() && LanguageFor(stored) == stored &&
                                                                               stored != CurrentLanguage) {
        // Reached only for an exact, lower-case supported name that differs from the derived one.
        // A stored "Italian" maps to "italian", is not equal to itself after mapping, and is
        // ignored.
        CurrentLanguage = stored;
        engine::Localization::SetLanguage(CurrentLanguage);
    }
    // 5. version check
    if (engine::Prefs::HasKey("Version")) {
        // A changed version drops the stored banner and resets the download marker; the player's
        // own settings survive.
        const std::string stored = engine::Prefs::GetString("Version");
        if (stored != Version) {
            LOG_INFO("version changed from " << stored << " to " << Version);
            engine::Prefs::DeleteKey("Remote_Banner");
            engine::Prefs::SetString("LastDownloadConfig", "0");
        }
    } else {
        // No "Version" key means a first start or an emptied store, so the defaults are written.
        writeDefaultWeather();
        engine::Prefs::DeleteKey("Remote_Banner");
    }
    // Must follow the comparison above; written earlier, it would make every start look like the
    // same version.
    engine::Prefs::SetString("Version", Version);
    // 6.-10.
    initCulture();
    LoadScenarios();
    LoadAircrafts();
    InitScenarios();
    InitAircrafts();
    // ResetForTests does not clear this flag, so a set-up repeated in the same process does not
    // load the world data again while the flag is set.
    if (!DW_Main::initialized) {
        DW_Main::Init();
        DW_WeatherStations::Load();  // the weather records sit above the world data
    }
    // LoadPrefs and its setters call EnsureInitialised themselves; they pass straight through
    // because the state is Running.
    LoadPrefs();
    PlayBox::LoadPlayBoxes();
}

// Puts back fields, catalogues, hooks and device values without running the set-up; the next call
// that needs it does. The preference store, the localisation table and the world data are not
// touched, so a test that wants a first start has to supply an empty store itself. Pause is
// cleared directly, without raising the event.
void Master::ResetForTests() {
    initState = InitState::None;
    Market = eMarket::GOOGLE;
    Version.clear();
    Replay = false;
    ActiveMenu.clear();
    GameState = eGameState::MENU;
    Scenario = "Training";
    SelectedPlayBox.reset();
    RemoteControlled = false;
    AircraftsAvailable.clear();
    Aircrafts.clear();
    ScenariosAvailable.clear();
    Scenarios.clear();
    Aircraft = "F18";
    WeatherEngine = "settings";
    SysCulture = engine::Culture{"en-US", ".", ","};
    AppCulture = engine::Culture{"en-US", ".", ","};
    CurrentLanguage = "english";
    IntroMusicPlayed = false;
    CurrentAirport = "LIPX";
    requestAutoSetMap = true;
    InputKeyboard = IsMobile = false;
    AudioRadioEnabled = true;
    MultiCamera = false;
    LoadingTexture = nullptr;
    internalIsThrottleDeviceAttached = false;
    controlModeFull = controlModeSimulation = false;
    serverip.clear();
    username.clear();
    paused = false;
    soundOn = true;
    cameraView = 0;
    sensitivity = musicVolume = 0.0f;
    musicEnabled = false;
    pausedHandlers.clear();
    ApplySoundVolume = nullptr;
    systemLanguageSet = false;
    systemLanguage.clear();
    screenDpi = 96.0f;
    screenWidth = 1280;
    PlayBox::PlayBoxes.clear();
    PlayBox::AchievementsUnlocked.clear();
    PlayBox::UtcNow = nullptr;
}

// --- language and cultures -----------------------------------------------------------------------

std::string Master::SystemLanguageFromLocale(const std::string& locale) {
    // "it_IT.UTF-8" -> language "it", region "IT"
    std::string lang = locale.substr(0, locale.find_first_of("_.@-"));
    // Stays empty when the locale has no underscore. For "zh_TW.UTF-8" the underscore is at 2 and
    // the dot at 5, so 5 - 2 - 1 = 2 characters give "TW". Without a suffix the length is huge and
    // substr stops at the end of the string.
    std::string region;
    if (auto us = locale.find('_'); us != std::string::npos)
        region = upper(locale.substr(us + 1, locale.find_first_of(".@", us) - us - 1));
    lang = lower(lang);
    // An unset LANG, "C.UTF-8" and "POSIX" all count as English rather than "Unknown".
    if (lang.empty() || lang == "c" || lang == "posix") return "English";
    // Chinese is the one language where the region decides: "zh_HK" is traditional, while "zh_CN"
    // and a bare "zh" are simplified.
    if (lang == "zh") return (region == "TW" || region == "HK" || region == "MO") ? "ChineseTraditional"
                                                                                 : "ChineseSimplified";
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
        {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
        {"el", "Greek"},     {"he", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},  {"id", "Indonesian"},
        {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
        {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
        {"ro", "Romanian"},  {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
        {"sk", "Slovak"},    {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},
        {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"hi", "Hindi"},
    };
    auto it = names.find(lang);
    return it == names.end() ? "Unknown" : it->second;
}

// The environment is read again on each call unless an override is set. A missing LANG is passed
// on as an empty locale, because a std::string must not be built from a null pointer.
std::string Master::SystemLanguage() {
    if (systemLanguageSet) return systemLanguage;
    const char* lang = std::getenv("LANG");
    return SystemLanguageFromLocale(lang ? lang : "");
}

// Only records the override. CurrentLanguage follows when DeriveLanguage next runs, in the set-up
// or in ResetPrefs, so call this before the first use of the game state.
void Master::SetSystemLanguage(const std::string& language) {
    systemLanguageSet = true;
    systemLanguage = language;
}

// A supported lower-case name maps to itself, and callers use LanguageFor(x) == x as the test for
// a valid language.
std::string Master::LanguageFor(const std::string& sys) {
    // Holds the same ten names as Languages(). Keep the two in step: a name offered there but
    // absent here would be refused by SetLanguage.
    static const char* const supported[] = {"english", "italian", "french",   "german", "spanish",
                                            "portuguese", "russian", "japanese", "korean", "chinese"};
    const std::string l = normalisedLanguage(sys);
    for (const char* s : supported)
        if (l == s) return l;
    return "english";
}

// English has no entry: it takes the same "en-US" fallback as unsupported languages. A new
// language needs an entry here to get its own number format.
std::string Master::AppCultureFor(const std::string& sys) {
    static const std::map<std::string, std::string> cultures = {
        {"russian", "ru-RU"}, {"chinese", "zh-CN"}, {"french", "fr-FR"}, {"portuguese", "pt-BR"}, {"japanese", "ja-JP"},
        {"italian", "it-IT"}, {"korean", "ko-KR"},  {"german", "de-DE"}, {"spanish", "es-ES"},
    };
    auto it = cultures.find(normalisedLanguage(sys));
    return it == cultures.end() ? "en-US" : it->second;
}

void Master::DeriveLanguage() { CurrentLanguage = LanguageFor(SystemLanguage()); }

// Has to run again after each change of CurrentLanguage, as SetLanguage and ResetPrefs do, or
// numbers keep the previous language's separators. SysCulture is en-US whatever the language.
void Master::initCulture() {
    SysCulture = engine::Culture::EnUS();
    // the language in force names the culture (for a supported system language, the same one)
    AppCulture = engine::Culture::Get(AppCultureFor(CurrentLanguage));
}

const std::vector<std::string>& Master::Languages() {
    static const std::vector<std::string> languages = {"english", "italian", "french",   "german", "spanish",
                                                       "portuguese", "russian", "japanese", "korean", "chinese"};
    return languages;
}

// The name must match exactly: "italian" is accepted, "Italian" is refused and nothing changes.
// The field is set before initCulture, which reads it.
void Master::SetLanguage(const std::string& language) {
    EnsureInitialised();
    if (LanguageFor(language) != language) {
        LOG_WARN("language '" << language << "' is not one of the texts' languages; kept " << CurrentLanguage);
        return;
    }
    CurrentLanguage = language;
    engine::Localization::SetLanguage(CurrentLanguage);
    engine::Prefs::SetString("Language", CurrentLanguage);
    initCulture();
}

// --- catalogues ----------------------------------------------------------------------------------

void Master::LoadAircrafts() { Aircrafts = BuildAircraftCatalogue(); }

// Builds the menu list in menu order from the full catalogue. An ID without an aircraft is
// skipped, and with duplicate IDs the first one wins. The list points at the same items as
// Aircrafts, so run it again after LoadAircrafts; otherwise it keeps the items of the old
// catalogue.
void Master::InitAircrafts() {
    std::vector<AircraftItemPtr> list;
    for (const std::string& id : AircraftMenuOrder())
        for (const auto& a : Aircrafts)
            if (a->ID == id) {
                list.push_back(a);
                break;
            }
    AircraftsAvailable = std::move(list);
}

void Master::LoadScenarios() { Scenarios = BuildScenarioCatalogue(); }

// Works as InitAircrafts does, and likewise depends on LoadScenarios having run just before.
void Master::InitScenarios() {
    std::vector<ScenarioItemPtr> list;
    for (const std::string& id : ScenarioMenuOrder())
        for (const auto& s : Scenarios)
            if (s->ID == id) {
                list.push_back(s);
                break;
            }
    ScenariosAvailable = std::move(list);
}

// --- preferences ---------------------------------------------------------------------------------

void Master::LoadPrefs() {
    // Needed for a direct call from outside; within the set-up it returns at once.
    EnsureInitialised();
    IsMobile = false;  // a desktop build: never a phone player
    InputKeyboard = !IsMobile && engine::Prefs::GetInt("TiltSteering", 0) == 0;
    if (!engine::Prefs::HasKey("AudioRadioEnabled")) engine::Prefs::SetString("AudioRadioEnabled", "1");
    if (!engine::Prefs::HasKey("Aircraft")) engine::Prefs::SetString("Aircraft", "F18");
    Aircraft = engine::Prefs::GetString("Aircraft", "F18");
    Scenario = engine::Prefs::GetString("Scenario", "Training");
    // Sensitivity, pilot name and server address are assigned directly, so their defaults are not
    // written to the store, and the name check of SetUsername does not apply to a stored name.
    sensitivity = engine::Prefs::GetFloat("Sensitivity", 0.5f);
    username = engine::Prefs::GetString("PilotName", "pilot");
    serverip = engine::Prefs::GetString("ServerIP", "");
    // The volume may be applied here while musicEnabled still holds its old value. SetMusicEnabled
    // on the next line applies it again without an early return, so the player ends up with both
    // settings.
    SetMusicVolume(engine::Prefs::GetFloat("MusicVolume", 0.3f));
    SetMusicEnabled(engine::Prefs::GetString("MusicEnabled", "1") == "1");
    AudioRadioEnabled = engine::Prefs::GetString("AudioRadioEnabled", "1") == "1";
    SetSoundOn(engine::Prefs::GetInt("SoundOn", 1) == 1);
    // A stored view outside 0 to 2 is corrected by the setter, which writes 0 back.
    SetCameraView(engine::Prefs::GetInt("CameraView", 0));
    SetControlModeSimulation(engine::Prefs::GetString("ControlModeSimulation", "0") == "1");
    SetControlModeFull(engine::Prefs::GetString("ControlModeFull", "0") == "1");
    WeatherEngine = engine::Prefs::GetString("weatherengine", "settings");
}

// Wipes the whole store, then rebuilds the state much as a first start would, with the language
// taken from the system again. LoadPrefs comes after the defaults are written so that it reads
// them back into the fields.
void Master::ResetPrefs() {
    EnsureInitialised();
    engine::Prefs::DeleteAll();
    DeriveLanguage();
    engine::Localization::SetLanguage(CurrentLanguage);
    engine::Prefs::SetString("Language", CurrentLanguage);
    writeDefaultWeather();
    // Without this the next start would find no version and treat itself as a first start.
    engine::Prefs::SetString("Version", Version);
    initCulture();
    LoadScenarios();
    LoadAircrafts();
    InitScenarios();
    InitAircrafts();
    LoadPrefs();
    PlayBox::LoadPlayBoxes();
}

// --- properties ----------------------------------------------------------------------------------

bool Master::Paused() {
    EnsureInitialised();
    return paused;
}

// Raises the event only on a real change. The field is set before the handlers run, so Paused()
// inside a handler already gives the new value.
void Master::SetPaused(bool value) {
    EnsureInitialised();
    if (value == paused) return;
    paused = value;
    OnPausedChanged(EventArgs{});
}

// Tokens start at 1 and count up. Registering does not trigger the set-up.
int Master::AddPausedChanged(PausedHandler handler) {
    const int token = nextHandlerToken++;
    pausedHandlers.push_back({token, std::move(handler)});
    return token;
}

// An unknown or already removed token has no effect.
void Master::RemovePausedChanged(int token) {
    std::erase_if(pausedHandlers, [token](const HandlerEntry& e) { return e.token == token; });
}

void Master::OnPausedChanged(const EventArgs& args) {
    // A handler that adds or removes handlers does not change this invocation.
    const std::vector<HandlerEntry> snapshot = pausedHandlers;
    // Because of the copy, a handler removed by an earlier one in this round is still called once
    // more, so what it captured must outlive the round. The sender passed is null.
    for (const HandlerEntry& e : snapshot)
        if (e.handler) e.handler(nullptr, args);
}

bool Master::SoundOn() {
    EnsureInitialised();
    return soundOn;
}

// The hook is optional; without it only the field and the preference change.
void Master::SetSoundOn(bool value) {
    EnsureInitialised();
    if (value == soundOn) return;
    soundOn = value;
    if (ApplySoundVolume) ApplySoundVolume(value ? 1.0f : 0.0f);
    engine::Prefs::SetInt("SoundOn", value ? 1 : 0);
}

// Mutes without touching the "SoundOn" preference, so the next LoadPrefs brings back the player's
// stored choice. It calls the hook even when the sound is already off.
void Master::SetSoundOff() {
    EnsureInitialised();
    soundOn = false;
    if (ApplySoundVolume) ApplySoundVolume(0.0f);
}

int Master::CameraView() {
    EnsureInitialised();
    return cameraView;
}

void Master::SetCameraView(int value) {
    EnsureInitialised();
    // Only the chase, cockpit and head-up views are remembered; the extra mounts differ per model.
    if (value < 0 || value > 2) {
        LOG_WARN("Master: view " << value << " is not one to remember; the chase view is stored instead");
        cameraView = 0;
        engine::Prefs::SetInt("CameraView", 0);
        return;
    }
    if (value == cameraView) return;
    cameraView = value;
    engine::Prefs::SetInt("CameraView", value);
}

float Master::Sensitivity() {
    EnsureInitialised();
    return sensitivity;
}

void Master::SetSensitivity(float value) {
    EnsureInitialised();
    if (value == sensitivity) return;
    sensitivity = value;
    engine::Prefs::SetFloat("Sensitivity", value);
}

float Master::MusicVolume() {
    EnsureInitialised();
    return musicVolume;
}

void Master::SetMusicVolume(float value) {
    EnsureInitialised();
    if (value == musicVolume) return;
    musicVolume = value;
    // The overload without arguments receives no value, so the field has to be set before this
    // call.
    SetMusicVolume();
    engine::Prefs::SetFloat("MusicVolume", value);
}

bool Master::MusicEnabled() {
    EnsureInitialised();
    return musicEnabled;
}

// Has no early return, so the volume is applied on each call. Off is stored as an empty string,
// which LoadPrefs reads as off because it accepts only "1" as on.
void Master::SetMusicEnabled(bool value) {
    EnsureInitialised();
    musicEnabled = value;
    SetMusicVolume();
    engine::Prefs::SetString("MusicEnabled", value ? "1" : "");
}

bool Master::ControlModeFull() {
    EnsureInitialised();
    return controlModeFull;
}

void Master::SetControlModeFull(bool value) {
    EnsureInitialised();
    if (value == controlModeFull) return;
    controlModeFull = value;
    engine::Prefs::SetString("ControlModeFull", value ? "1" : "0");
}

// Read from the store each time; there is no field to keep in step.
bool Master::TiltSteering() { return engine::Prefs::GetInt("TiltSteering", 0) != 0; }

void Master::SetTiltSteering(bool value) {
    engine::Prefs::SetInt("TiltSteering", value ? 1 : 0);
    // The same rule as in LoadPrefs. If this runs before the set-up, LoadPrefs works the flag out
    // again from the preference just written.
    InputKeyboard = !IsMobile && !value;
}

bool Master::ControlModeSimulation() {
    EnsureInitialised();
    return controlModeSimulation;
}

void Master::SetControlModeSimulation(bool value) {
    EnsureInitialised();
    if (value == controlModeSimulation) return;
    controlModeSimulation = value;
    engine::Prefs::SetString("ControlModeSimulation", value ? "1" : "0");
}

std::string Master::ServerIP() {
    EnsureInitialised();
    return serverip;
}

void Master::SetServerIP(const std::string& value) {
    EnsureInitialised();
    if (value == serverip) return;
    serverip = value;
    engine::Prefs::SetString("ServerIP", value);
}

std::string Master::Username() {
    EnsureInitialised();
    return username;
}

// An empty name becomes "pilot". A name containing the reserved word in any mix of cases leaves
// the current name and the preference as they are, and the caller is not told.
void Master::SetUsername(const std::string& value) {
    EnsureInitialised();
    LOG_INFO("username: " << value);
    if (value == username) return;
    std::string name = value;
    if (name.empty())
        name = "pilot";
    else if (upper(name).find("DOVREL") != std::string::npos)
        return;  // the maker's name is reserved
    username = name;
    engine::Prefs::SetString("PilotName", name);
}

bool Master::isThrottleDeviceAttached() {
    EnsureInitialised();
    return internalIsThrottleDeviceAttached;
}

void Master::SetIsThrottleDeviceAttached(bool value) {
    EnsureInitialised();
    if (value == internalIsThrottleDeviceAttached) return;
    internalIsThrottleDeviceAttached = value;
    engine::Prefs::SetInt("IsThrottleDeviceAttached", value ? 1 : 0);
}

// Searches the full catalogue, not the menu list, so an aircraft missing from the menu can still
// be selected. Although a getter, it changes Aircraft when the ID is unknown. The result is null
// when the catalogue lacks "F18" as well, for instance when it is empty.
AircraftItemPtr Master::SelectedAircraftItem() {
    EnsureInitialised();
    for (const auto& a : Aircrafts)
        if (a->ID == Aircraft) return a;
    Aircraft = "F18";  // in memory only; the preference keeps what it holds
    for (const auto& a : Aircrafts)
        if (a->ID == Aircraft) return a;
    return nullptr;
}

// Pixels divided by dpi give the width in inches, and 5 or more is a tablet: 1080 pixels at 420
// dpi are about 2.6 inches, so a phone. A dpi of 0 means the density is unknown, and the pixel
// count decides.
bool Master::IsTablet(float dpi, int widthPixels) {
    if (dpi != 0.0f) return float(widthPixels) / dpi >= 5.0f;
    return widthPixels >= 1024;
}

void Master::SetScreen(float dpi, int widthPixels) {
    screenDpi = dpi;
    screenWidth = widthPixels;
}

bool Master::IsTablet() { return IsTablet(screenDpi, screenWidth); }

// Does not run the set-up, which assigns GOOGLE to Market; a market chosen before the set-up is
// therefore lost. WIN8 does not count as standalone here.
bool Master::IsStandalone() {
    return Market == eMarket::MAC || Market == eMarket::WIN || Market == eMarket::XBOX;
}

std::string Master::ProductName() { return "Skydeck"; }
std::string Master::BundleIdentifier() { return "org.skydeck.game"; }
std::string Master::MarketUrl() { return "https://skydeck.example.org/"; }

// --- operations ----------------------------------------------------------------------------------

std::string Master::GetRandomAircraft() {
    EnsureInitialised();
    // Answers before drawing, since an empty list has no valid index.
    if (AircraftsAvailable.empty()) return "F18";
    return AircraftsAvailable[std::size_t(engine::Random::Range(0, int(AircraftsAvailable.size())))]->ID;
}

bool Master::isDetailedMapAvailable() {
    // Looks in the menu list, so a "FlightSim" scenario that is in the catalogue but not on the
    // menu does not count.
    EnsureInitialised();
    return std::any_of(ScenariosAvailable.begin(), ScenariosAvailable.end(),
                       [](const ScenarioItemPtr& s) { return s->ID == "FlightSim"; });
}

// Career-style boxes report the scenario, for example "CAR_Training"; the other two types have
// fixed names. Without a selected box the result is empty.
std::string Master::GetAnalyticsMissionType() {
    EnsureInitialised();
    if (!SelectedPlayBox) return {};
    switch (SelectedPlayBox->playBoxType) {
        case PlayBox::PlayBoxType::Mission:
        case PlayBox::PlayBoxType::Challenge:
        case PlayBox::PlayBoxType::FreeFlight:
        case PlayBox::PlayBoxType::Tutorials:
            return "CAR_" + Scenario;
        case PlayBox::PlayBoxType::Competition:
            return "Competition";
        case PlayBox::PlayBoxType::FlightSimulator:
            return "FlightSimulator";
    }
    // Reached when the type holds a value that no case lists.
    return {};
}

std::string Master::GetAnalyticsMissionID() {
    EnsureInitialised();
    if (!SelectedPlayBox) return {};
    const std::string& name = SelectedPlayBox->levelName;
    const auto at = name.find("level");
    if (at == std::string::npos) return name;
    // Skips the five letters of "level" and one character after them: "level_0101" gives "0101". A
    // name that ends right there, such as "level", gives an empty string instead of a start
    // position past the end, for which substr would throw.
    const std::size_t from = at + 6;
    return from >= name.size() ? std::string() : name.substr(from);
}

// The tests are written as negations so that NaN, which fails every comparison, lands in the empty
// result too. The upper bound keeps the hundredths inside the range of long long.
std::string Master::FormatTime(float seconds) {
    // NaN, infinity and times beyond a whole number of hundredths are no time, as 0 is.
    if (!(seconds > 0.0f) || !(double(seconds) * 100.0 < 9.0e18)) return {};
    // Round to the shown hundredths before splitting, so that 119.999 s reads 02:00.00 and
    // never 01:60.00.
    const long long hundredths = std::llround(FloatAsDecimal(seconds) * 100.0);
    // There are 6000 hundredths in a minute. 83.456 s rounds to 8346, which is 1 minute and 2346
    // hundredths, so rest is 23.46. A time such as 0.004 s rounds to 0 and shows as zero, not as
    // the empty string.
    const long long minutes = hundredths / 6000;
    const double rest = double(hundredths % 6000) / 100.0;
    // The decimal separator comes from AppCulture, so the text changes with the chosen language.
    return engine::FormatComposite("{0:00}:{1:00.00}", {double(minutes), rest}, AppCulture);
}
