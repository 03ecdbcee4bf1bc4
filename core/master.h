// The process-wide game state: selections, game state, pause flag and its event, user settings
// with their preference keys, language and cultures, device flags, and the aircraft and scenario
// catalogues. Everything is static. The one-time set-up runs on the first operation or property
// call (or when a Master is constructed, which the intro does on purpose); plain fields read
// before that hold their initial values.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/aircraft_item.h"
#include "core/scenario_item.h"
#include "engine/base/culture.h"

class PlayBox;
using PlayBoxPtr = std::shared_ptr<PlayBox>;

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

enum class eGameState { MENU = 0, PLAYING = 1, WIN = 2, GAMEOVER = 3, INTRO = 4 };

enum class eMarket {
    APPLE = 0, GOOGLE = 1, AMAZON = 2, AMAZONTV = 3, AMAZONPHONE = 4, SAMSUNG = 5,
    MAC = 6, WIN = 7, WIN8 = 8, WINPHONE = 9, XBOX = 10
};

// Event arguments of PausedChanged; carries nothing.
struct EventArgs {};

namespace engine {
class UIImage;
}  // namespace engine

class Master {
public:
    // Constructing an instance only forces the one-time set-up.
    Master();

    // --- fields -------------------------------------------------------------------------------
    static inline eMarket Market = eMarket::GOOGLE;
    static inline std::string Version;
    static inline bool Replay = false;
    static inline std::string ActiveMenu;
    static inline eGameState GameState = eGameState::MENU;
    static inline std::string Scenario = "Training";
    static inline PlayBoxPtr SelectedPlayBox;
    static inline bool RemoteControlled = false;
    static inline std::vector<AircraftItemPtr> AircraftsAvailable;
    static inline std::vector<AircraftItemPtr> Aircrafts;
    static inline std::vector<ScenarioItemPtr> ScenariosAvailable;
    static inline std::vector<ScenarioItemPtr> Scenarios;
    static inline std::string Aircraft = "F18";
    static inline std::string WeatherEngine = "settings";
    static inline engine::Culture SysCulture{"en-US", ".", ","};
    static inline engine::Culture AppCulture{"en-US", ".", ","};
    static inline std::string CurrentLanguage = "english";
    static inline bool IntroMusicPlayed = false;
    static inline std::string CurrentAirport = "LIPX";
    static inline bool requestAutoSetMap = true;
    static inline bool InputKeyboard = false;
    static inline bool IsMobile = false;
    static inline bool AudioRadioEnabled = true;
    static inline bool MultiCamera = false;
    // The blurred picture the flight's first screens show behind them (none: they make their own).
    static inline std::shared_ptr<engine::UIImage> LoadingTexture;
    static inline bool internalIsThrottleDeviceAttached = false;
    static inline bool controlModeFull = false;
    static inline bool controlModeSimulation = false;
    static inline std::string serverip;
    static inline std::string username;
    static inline bool paused = false;
    static inline bool soundOn = true;
    static inline int cameraView = 0;
    static inline float sensitivity = 0.0f;
    static inline float musicVolume = 0.0f;
    static inline bool musicEnabled = false;

    // --- properties (getter = the property's name, setter = Set + name) --------------------------
    static bool Paused();
    static void SetPaused(bool value);
    static bool SoundOn();
    static void SetSoundOn(bool value);
    static int CameraView();
    static void SetCameraView(int value);
    static float Sensitivity();
    static void SetSensitivity(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static bool MusicEnabled();
    static void SetMusicEnabled(bool value);
    static bool ControlModeFull();
    static void SetControlModeFull(bool value);
    // Steering by tilting the device (the accelerometer, or on a desktop the keypad and a right
    // mouse drag) instead of the stick keys and pad; stored as "TiltSteering".
    static bool TiltSteering();
    static void SetTiltSteering(bool value);
    static bool ControlModeSimulation();
    static void SetControlModeSimulation(bool value);
    static std::string ServerIP();
    static void SetServerIP(const std::string& value);
    static std::string Username();
    static void SetUsername(const std::string& value);
    static bool isThrottleDeviceAttached();
    static void SetIsThrottleDeviceAttached(bool value);
    static AircraftItemPtr SelectedAircraftItem();
    static bool IsTablet();
    static bool IsStandalone();
    static std::string ProductName();
    static std::string BundleIdentifier();
    static std::string MarketUrl();

    // --- the pause event -----------------------------------------------------------------------
    using PausedHandler = std::function<void(const void* sender, const EventArgs& args)>;
    // Returns a token for RemovePausedChanged (handlers are not comparable).
    static int AddPausedChanged(PausedHandler handler);
    static void RemovePausedChanged(int token);
    static void OnPausedChanged(const EventArgs& args);

    // --- operations ----------------------------------------------------------------------------
    static void SetMusicVolume();  // applies the volume to the "MenuMusic" player when present
    static void SetSoundOff();
    static void LoadPrefs();
    static void ResetPrefs();
    static std::string GetRandomAircraft();
    static bool isDetailedMapAvailable();
    static bool isRealMeteoAvailable() { return true; }
    static std::string GetAnalyticsMissionType();
    static std::string GetAnalyticsMissionID();
    static std::string FormatTime(float seconds);
    static engine::GameObject* FindGO(engine::GameObject* container, const std::string& name);
    static engine::Transform* FindGO(engine::Transform* container, const std::string& name);
    static engine::Transform* FindInChildrens(engine::Transform* parent, const std::string& name);
    static void ReleaseInGameResources();

    static void LoadScenarios();
    static void LoadAircrafts();
    static void InitScenarios();
    static void InitAircrafts();
    static void initCulture();

    // Language of the localisation table for an engine language name ("Italian" -> "italian";
    // unsupported languages -> "english").
    static std::string LanguageFor(const std::string& systemLanguage);
    // Culture name of the numbers shown to the player for an engine language name.
    static std::string AppCultureFor(const std::string& systemLanguage);
    // The ten languages of the texts, in the order the settings offer them.
    static const std::vector<std::string>& Languages();
    // The player's choice of language (one of Languages(); any other is ignored with a log line):
    // the texts and the numbers' culture change now, and "Language" keeps it across starts.
    static void SetLanguage(const std::string& language);
    static bool IsTablet(float dpi, int widthPixels);

    // --- device seams --------------------------------------------------------------------------
    // The system language in the engine's names ("English", "ChineseSimplified", ...). Defaults
    // to the one derived from the LANG environment variable.
    static std::string SystemLanguage();
    static void SetSystemLanguage(const std::string& language);
    static std::string SystemLanguageFromLocale(const std::string& locale);
    static void SetScreen(float dpi, int widthPixels);
    // The audio layer installs this to follow the sound switch (listener and UI volume, 0 or 1).
    static inline std::function<void(float)> ApplySoundVolume;

    // Runs the one-time set-up if it has not run yet.
    static void EnsureInitialised();
    static bool IsInitialised();
    // Back to the state before the set-up (fields, catalogues, play catalogue, handlers), so a
    // test can run a first start against a fresh store.
    static void ResetForTests();

private:
    static void Initialise();
    static void DeriveLanguage();
};
