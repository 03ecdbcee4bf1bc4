/*
 * Shows the opening screen, then decides whether the player goes on to the menu or is first asked
 * to update; it also supplies the build codes and the exit question. InitView starts the fade and
 * the jingle's clock, Update runs both down, and CheckUpdate then compares Master::Version with
 * the stored requirement. From there the way leads to LoadNextScene or to a pop-up. The build
 * codes are read once, on the first query, into a cache shared by the getters.
 */
#include "frontend/screen_intro.h"

#include <algorithm>

#include "core/master.h"
#include "core/quality_set.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/in_flight_screens.h"
#include "frontend/menu_art.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_popup.h"
#include "frontend/ui_widgets.h"
#include "services/ad_controller.h"
#include "services/app_version.h"
#include "services/d_analytics.h"

#ifndef SKYDECK_BUILD_CODE
// A build that defines SKYDECK_BUILD_CODE has to define the other two as well, since only the
// first is tested. They must be string literals, because Load joins them at compile time.
#define SKYDECK_BUILD_CODE "0"
#define SKYDECK_VERSION_CODE "0.0.0"
#define SKYDECK_NATIVE_CODE "unknown"
#endif

namespace {

using engine::Localization;

// An absent value means the text had no such field, which differs from an empty field. `loaded` is
// separate because all three can stay absent after a load.
struct Codes {
    bool loaded = false;
    std::optional<std::string> build, version, native;
};
Codes& codes() {
    // Created on first use, so a query during static initialisation works too.
    static Codes c;
    return c;
}

}  // namespace

// --- DynamicBuildCode ------------------------------------------------------------------------------

void DynamicBuildCode::Load() {
    Codes& c = codes();
    // Set before reading, so a Source that yields nothing is not asked again at each query; only
    // Reset allows another load.
    c.loaded = true;
    // Source, when set, takes the place of the built-in text, which with the fallback values is
    // "0;0.0.0;unknown".
    const std::optional<std::string> text = Source ? Source() : std::optional<std::string>(SKYDECK_BUILD_CODE ";" SKYDECK_VERSION_CODE ";" SKYDECK_NATIVE_CODE);
    if (!text) return;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits at each semicolon and keeps empty fields: "7;;abc" gives "7", "" and "abc". Text
    // without a semicolon is one field, so only the build code is set. Fields after the third are
    // ignored.
    while (true) {
        const std::size_t semi = text->find(';', start);
        fields.push_back(text->substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    if (fields.size() > 0) c.build = fields[0];
    if (fields.size() > 1) c.version = fields[1];
    if (fields.size() > 2) {
        std::string n = fields[2];
        // Removes line breaks, which would otherwise end up in the one-line label.
        n.erase(std::remove(n.begin(), n.end(), '\n'), n.end());
        c.native = n;
    }
}

void DynamicBuildCode::Reset() { codes() = {}; }

std::optional<std::string> DynamicBuildCode::BuildCode() {
    if (!codes().loaded) Load();
    return codes().build;
}
std::optional<std::string> DynamicBuildCode::NativeBuildCode() {
    if (!codes().loaded) Load();
    return codes().native;
}
std::optional<std::string> DynamicBuildCode::VersionCode() {
    if (!codes().loaded) Load();
    return codes().version;
}
long long DynamicBuildCode::VersionToNumber(const std::string& version) { return app_version::ToNumber(version); }

void DynamicBuildCodeLabel::Start() {
    // Native code first, then build code, "unknown-0" with the fallback values; an absent code
    // leaves its side of the dash empty.
    if (auto* l = gameObject().GetComponent<engine::UILabel>())
        l->setText(DynamicBuildCode::NativeBuildCode().value_or("") + "-" + DynamicBuildCode::BuildCode().value_or(""));
}

engine::UILabel* BuildBuildCodeLabel(engine::GameObject& parent, float x, float y) {
    engine::GameObject* go = screen_kit::Node(parent, "BuildCode", x, y);
    engine::UILabel* l = screen_kit::Label(*go, "", 16, 240, 24, engine::Color(1, 1, 1, 0.5f), 3);
    // Fills in the text in Start, and looks for the label on its own object, so both components
    // have to sit on the same node.
    go->AddComponent<DynamicBuildCodeLabel>();
    return l;
}

// --- MenuViewIntro ---------------------------------------------------------------------------------

bool MenuViewIntro::RequireUpdateVersion() {
    // With no stored requirement the version is compared with itself.
    const std::string required = engine::Prefs::GetString("REQUIRED_VERSION", Master::Version);
    return app_version::IsOlder(Master::Version, required);
}

bool MenuViewIntro::MandatoryUpdateVersion() {
    // Only the exact text "YES" makes the update mandatory; a missing entry counts as "NO".
    return engine::Prefs::GetString("REQUIRED_VERSION_MANDATORY", "NO") == "YES";
}

void MenuViewIntro::LoadNextScene() {
    // The menu is loaded from the callback, so code after a call to this method cannot count on
    // the scene having changed.
    AdController::Instance().ShowInterstitial("menu_firsttime", [] { engine::SceneManager::LoadScene("menu"); });
}

void MenuViewIntro::InitView() {
    // a desktop build has no reachability probe and downloads nothing: offline
    DAnalytics::DesignEvents("ONLINE", "Offline");
    Master master;
    MenuView::InitView();
    engine::Time::setTimeScale(1);
    QualitySet::Init();
    AdController::Instance().Init();
    playing_ = true;
    jingleStart_ = engine::Time::realtimeAsDouble();
    // Starts above 1 on purpose of the clamp in Update: the panel stays opaque for 2.5 s and then
    // fades out during the last second.
    panelStartAlpha = 3.5f;
    if (engine::UIPanel* p = panel.get()) p->alpha = 1;
}

void MenuViewIntro::Update() {
    if (!playing_) return;
    panelStartAlpha -= engine::Time::unscaledDeltaTime();
    if (engine::UIPanel* p = panel.get()) p->alpha = std::clamp(panelStartAlpha, 0.0f, 1.0f);
    // The jingle's length, not the fade, decides when the screen ends; both ignore the time scale.
    if (engine::Time::realtimeAsDouble() - jingleStart_ < jingleSeconds) return;
    // Cleared before the check so that the check runs once for each opening.
    playing_ = false;
    gameObject().SetActive(false);
    CheckUpdate();
}

// Without a required update the menu loads at once. Otherwise the pop-up takes over, and the scene
// changes only if the player may postpone and does.
void MenuViewIntro::CheckUpdate() {
    LOG_INFO("version: current " << Master::Version << " (" << app_version::ToNumber(Master::Version) << "), required "
                                 << engine::Prefs::GetString("REQUIRED_VERSION", Master::Version) << ", mandatory "
                                 << (MandatoryUpdateVersion() ? "YES" : "NO"));
    if (!RequireUpdateVersion()) {
        LoadNextScene();
        return;
    }
    MenuUtils::StopActivityIndicator();
    UIPopup* popup = UIPopup::Instance.get();
    // With no pop-up to ask through, even a mandatory update lets the player go on instead of
    // leaving an empty screen.
    if (!popup) {
        LOG_WARN("intro: an update is required but there is no pop-up; going on");
        LoadNextScene();
        return;
    }
    const bool mandatory = MandatoryUpdateVersion();
    // Confirm opens the store and shows the pop-up again: the player stays until a later update.
    struct Again {
        // A named function, because the confirm callback has to call it again. A mandatory update
        // gets no callback for postponing, so nothing in this pop-up leads to LoadNextScene.
        static void Show(UIPopup* p, bool mandatory) {
            p->Init(Localization::Get("UPDATEREQUIREDTITLE"), Localization::Get("updaterequiredmessage"),
                    Localization::Get("STORE_UPDATE"), mandatory ? "" : Localization::Get("POPUPNOADS_NOT_NOW"),
                    [p, mandatory] {
                        const std::string url = Master::MarketUrl();
                        // OpenStore is an optional hook; when unset the address is only logged.
                        if (OpenStore) OpenStore(url);
                        else LOG_INFO("intro: store page " << url);
                        DAnalytics::DesignEvents("POPUPUPDATE", "Ok");
                        Show(p, mandatory);
                    },
                    mandatory ? UIPopup::Callback{} : UIPopup::Callback{[] {
                        DAnalytics::DesignEvents("POPUPUPDATE", "Later");
                        LoadNextScene();
                    }},
                    false);
            p->Show();
        }
    };
    // Outside Show, so reopening the pop-up after a confirm does not count as another view.
    DAnalytics::DesignEvents("POPUPUPDATE", "View");
    Again::Show(popup, mandatory);
}

MenuViewIntro* BuildIntroScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Intro");
    auto* panel = go->AddComponent<engine::UIPanel>();
    panel->depth = 100;
    auto* view = go->AddComponent<MenuViewIntro>();
    // InitView and Update fade the whole screen through this reference; without it the timing
    // still runs, but nothing fades.
    view->panel = panel;
    menu_art::Background(*go, 0);
    Label(*Node(*go, "Name", 0, 120), Master::ProductName(), 96, 900, 120, engine::Color::White(), 3);
    Label(*Node(*go, "Tagline", 0, 30), Localization::Get("intro_tagline"), 28, 900, 40,
          engine::Color(0.75f, 0.82f, 0.9f, 1), 3);
    BuildBuildCodeLabel(*go, 560, -365);
    return view;
}

// --- MenuViewExit ----------------------------------------------------------------------------------

void MenuViewExit::Back() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView("Home");
}

void MenuViewExit::Exit() {
    // Quitting is left to a hook; when none is set the request is only logged and the screen
    // stays.
    if (QuitApplication) QuitApplication();
    else LOG_INFO("exit: quit asked (nothing to end here)");
}

MenuViewExit* BuildExitScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Exit");
    auto* view = go->AddComponent<MenuViewExit>();
    in_flight::Frame(*go, 640, 300, 0);
    Label(*Node(*go, "Question", 0, 60), Localization::Get("exit_question"), 32, 560, 60);
    engine::UIButton* back = Button(*go, "Back", Localization::Get("BACK"), -150, -70, 260, 60);
    engine::UIButton* exit = Button(*go, "Exit", Localization::Get("EXIT"), 150, -70, 260, 60);
    back->onClick.Add([view] { view->Back(); });
    exit->onClick.Add([view] { view->Exit(); });
    LinkFocusRing({&back->gameObject(), &exit->gameObject()});
    // Focus starts on Back, so confirming straight away returns to Home instead of quitting.
    view->FirstControlFocus = &back->gameObject();
    return view;
}
