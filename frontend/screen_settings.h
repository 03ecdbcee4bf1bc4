// "Settings": the player's options on five panels that cross-fade into one another ("Profile",
// "System", "Controls", "Audio", "Info"), and "UISettings", the rows that rebind the nine keys the
// player may change. Options of the global state are written through its setters (each keeps its
// own preference); audio and sensitivity apply as the sliders move and are written again on
// leaving, as is the pilot's name; a changed quality tier is applied on leaving.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class UILabel;
class UISlider;
}  // namespace engine
class MenuCrossFade;
class UITextField;

// The addresses behind the settings' links, and the opener (the platform's URL handler; it
// answers false when nothing could take the address).
struct MenuLinks {
    static inline std::string WebSite = "https://skydeck.example.org/";
    static inline std::string SocialApp = "skydeck-social://page/skydeck";
    static inline std::string SocialPage = "https://social.example.org/skydeck";
    static inline std::string VideoChannel = "https://video.example.org/skydeck";
    static inline std::string PrivacyPage = "https://skydeck.example.org/privacy";
    static inline std::function<bool(const std::string&)> Opener;
    // Opener, else the desktop's handler for web addresses (none for app links).
    static bool Open(const std::string& url);
};

class MenuViewSettings : public MenuView {
public:
    std::vector<engine::Ref<engine::GameObject>> Panels;
    engine::Ref<MenuCrossFade> CrossFade;
    engine::Ref<engine::GameObject> GOSldSensitivty, GOSldServer, GOSldRemote, GOKeyBindings, Quality;
    engine::Ref<engine::UISlider> SldMaster, SldRadio, SldMusic, SldMusicVolume, SldThrottle, SldReset, SldQuality,
        SldServer, SldRemote, SldSensitivity;
    engine::Ref<engine::UILabel> LblQuality, LblLanguage, Title, LabelResult;
    engine::Ref<UITextField> InpPilot;
    engine::Ref<engine::GameObject> ActivePanel, nextPanel;
    // Shown only where the platform has a games service.
    engine::Ref<engine::GameObject> BtnAchievements, BtnLeaderboards;
    std::string originalQuality;
    bool opening = false;  // the sliders being set from the state: their events change nothing

    MenuViewSettings();
    void InitView() override;
    void ShowPanel(const std::string& name);  // the panel buttons
    void CrossFadeMiddle();
    void QualityChanged();
    void Cloche();
    void Reset();
    void Server();
    void Remote();
    void NextLanguage();
    void ApplyAudio();
    void Web();
    void Rate();
    void FB();
    void Video();
    void Privacy();
    void OpenControlMapper();
    void Home();
    // The games service's screens when the player is signed in; otherwise "SocialUserCancelled"
    // = 0 and a sign-in answered by AuthenticationResult (the screen does not open afterwards).
    void Achievements();
    void Leaderboards();
    static void AuthenticationResult(bool success);

    // The quality tier stored, or what the quality set-up applies when none is ("Details Low").
    static std::string DetailLevel();
    // The eight lines of the landing statistics.
    static std::string LandingStatistics();
};

// "UISettings": one row per rebindable key ("[ KEY ]", a click waits for the new key); Back
// returns to the settings.
class MenuViewUISettings : public MenuView {
public:
    void Back();
};

MenuViewSettings* BuildSettingsScreen(engine::GameObject& parent);
MenuViewUISettings* BuildUISettingsScreen(engine::GameObject& parent);
