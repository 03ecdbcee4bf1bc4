/*
 * Keeps a table of screen builders and turns it into a working menu for the current scene. Menu,
 * when the scene has no controller, or BuildMenuSceneScreens in the menu scene runs the matching
 * builders and hands the hidden views to the MenuMaster. Builders must be registered before that
 * moment, since a menu already built does not look at the table again. Presentation then passes
 * the level's requests to the controller, while OnTop and Press work on whatever stands in front.
 * MenuMaster::instance is the shared state that ties these together.
 */
#include "frontend/flight_screens.h"

#include <map>

#include "engine/base/log.h"
#include "engine/base/message_text.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "frontend/menu_master.h"
#include "frontend/menu_music.h"
#include "frontend/rate_prompt.h"
#include "frontend/screen_kit.h"
#include "frontend/screen_loading_terrain.h"
#include "frontend/ui_popup.h"

namespace FlightScreens {
namespace {

// A function-local static exists as soon as someone registers, even from another file's static
// initialiser. The map is sorted by name, so screens are built in that order and not in the order
// of registration.
std::map<std::string, Builder>& builders() {
    static std::map<std::string, Builder> b;
    return b;
}

// A "GUI" object counts if it carries a UIRoot. The fallback "MenuRoot" is looked up by name
// before it is created, so later calls reuse it.
engine::GameObject* UIParent() {
    if (engine::GameObject* gui = engine::GameObject::Find("GUI"); gui && gui->GetComponent<engine::UIRoot>()) return gui;
    if (engine::GameObject* root = engine::GameObject::Find("MenuRoot")) return root;
    engine::GameObject* root = engine::GameObject::Create("MenuRoot");
    root->AddComponent<engine::UIRoot>();
    return root;
}

// `menuScene` picks the part of the table to build: false takes the names that IsMenuScreen
// rejects, true those it accepts. An empty builder is passed over, and one that returns null costs
// a warning but not the rest of the menu.
void BuildInto(MenuMaster* master, engine::GameObject* parent, bool menuScene) {
    engine::GameObject* menu = &master->gameObject();
    for (const auto& [name, build] : builders()) {
        if (!build || IsMenuScreen(name) != menuScene) continue;
        MenuView* view = build(*menu);
        if (!view) {
            LOG_WARN("screens: the builder of " << name << " made no screen");
            continue;
        }
        view->gameObject().SetActive(false);
        master->Views.push_back(view);
    }
    // the curtain of the fade over the screens
    engine::GameObject* curtain = screen_kit::Node(*parent, "CrossFade");
    auto* cp = curtain->AddComponent<engine::UIPanel>();
    // Panels draw in depth order, so 900 puts the curtain above the menu panel, which Build sets
    // to 500.
    cp->depth = 900;
    cp->alpha = 0;
    screen_kit::FullScreen(*curtain, engine::Color::Black());
    auto* fade = curtain->AddComponent<MenuCrossFade>();
    fade->Target = menu;
    fade->ModeIn = false;
    curtain->SetActive(false);
    master->CrossFade = fade;
    BuildPopup(*parent);
}

MenuMaster& Build() {
    engine::GameObject* parent = UIParent();
    engine::GameObject* menu = screen_kit::Node(*parent, "Menu");
    auto* panel = menu->AddComponent<engine::UIPanel>();
    panel->depth = 500;
    auto* master = menu->AddComponent<MenuMaster>();
    // Set before the builders run: a builder that calls Menu() then gets this controller, where an
    // empty instance would start a second Build inside the first.
    MenuMaster::instance = master;  // also while the scene is still being built
    BuildInto(master, parent, false);
    return *master;
}

}  // namespace

// The match is exact and case-sensitive. A name absent from the list counts as a flight screen, so
// a new menu screen has to be added here or BuildMenuSceneScreens will leave it out.
bool IsMenuScreen(const std::string& name) {
    static const char* const kMenu[] = {"Home", "Career", "Competitions", "Contents", "FlightSimulator", "World",
                                        "Meteo", "Aircraft", "Aircraft1", "Extra", "Settings", "UISettings", "Moregames",
                                        "Remote", "Server", "Reset", "Keys", "Exit"};
    for (const char* m : kMenu)
        if (name == m) return true;
    return false;
}

void BuildMenuSceneScreens(MenuMaster& master) {
    engine::GameObject* parent = master.gameObject().transform().parent()
                                     ? &master.gameObject().transform().parent()->gameObject()
                                     : UIParent();
    BuildInto(&master, parent, true);
}

void Register(const std::string& name, Builder builder) { builders()[name] = std::move(builder); }
void Unregister(const std::string& name) { builders().erase(name); }

MenuMaster& Menu() {
    // A controller already queued for destruction counts as none; screens opened on it would
    // vanish with it.
    if (MenuMaster* m = MenuMaster::instance.get(); m && !m->destroyQueued()) return *m;
    return Build();
}

namespace {

// The pre-flight panel while it is open: it stands over the screen under it.
MenuView* OpenPanel(const MenuMaster* m) {
    engine::GameObject* go = m ? m->Loading.get() : nullptr;
    // The test covers the parents too: a panel that is itself active under a hidden object counts
    // as closed.
    if (!go || !go->activeInHierarchy()) return nullptr;
    return go->GetComponent<MenuView>();
}

}  // namespace

// The branches run from front to back, and the first that applies wins. The last one has a name
// but no view, so the button list stays empty. In the "menu" and "intro" scenes that branch is
// skipped and the screen name stays empty as well.
Top OnTop() {
    Top top;
    MenuView* view = nullptr;
    MenuMaster* m = MenuMaster::instance.get();
    if (UIPopup* p = UIPopup::Instance.get(); p && p->isShowed()) {
        top.screen = "Popup";
        view = p;
    } else if (RatePrompt* r = RatePrompt::Instance.get(); r && r->isShowed()) {
        top.screen = "RatePrompt";
        view = r;
    } else if ((view = OpenPanel(m))) {
        top.screen = view->gameObject().name();
    } else if (m && (view = m->TopView())) {
        top.screen = view->gameObject().name();
    } else if (const std::string& scene = engine::SceneManager::activeSceneName(); scene != "menu" && scene != "intro") {
        top.screen = FlightPresentation::Current().lastScreen();
    }
    if (view)
        for (engine::UIButton* b : view->Buttons()) top.buttons.push_back(b->gameObject().name());
    return top;
}

// Has to test the same candidates in the same order as OnTop, or a button listed there would be
// looked for on a different screen. With no view, or when the view does not accept the name,
// control falls through to the warning.
bool Press(const std::string& button) {
    MenuView* view = nullptr;
    MenuMaster* m = MenuMaster::instance.get();
    if (UIPopup* p = UIPopup::Instance.get(); p && p->isShowed()) view = p;
    else if (RatePrompt* r = RatePrompt::Instance.get(); r && r->isShowed()) view = r;
    else if (!(view = OpenPanel(m)) && m) view = m->TopView();
    if (view && view->Press(button)) {
        LOG_DEBUG("screens: pressed " << button << " on " << view->gameObject().name());
        return true;
    }
    LOG_WARN("screens: no button '" << engine::MessageText(button) << "' on " << OnTop().screen);
    return false;
}

void Presentation::LoadView(const std::string& screen) {
    FlightPresentation::LoadView(screen);
    Menu().LoadView(screen);
}

void Presentation::LoadViewImmediate(const std::string& screen) {
    FlightPresentation::LoadViewImmediate(screen);
    Menu().LoadViewImmediate(screen);
}

void Presentation::MusicStop() { MenuMusic::Get().Stop(); }
void Presentation::MusicPlayClip(int clip) { MenuMusic::Get().PlayClip(clip); }
void Presentation::MusicPlayClips(int first, int second) { MenuMusic::Get().PlayClips(first, second); }

namespace {
// Reads the instance directly and not through Menu(), so a progress report never causes a menu to
// be built. The cast turns a view of another type into null.
MenuViewLoadingTerrain* LoadingScreen() {
    MenuMaster* m = MenuMaster::instance.get();
    if (!m || m->destroyQueued()) return nullptr;
    return dynamic_cast<MenuViewLoadingTerrain*>(m->GetView("LoadingTerrain"));
}
}  // namespace

void Presentation::TerrainProgress(float fraction) {
    if (MenuViewLoadingTerrain* view = LoadingScreen()) view->UpdateProgress(fraction);
}

// Without a loading screen the end of loading goes to the base class, whereas a progress report is
// simply dropped.
void Presentation::TerrainCompleted() {
    if (MenuViewLoadingTerrain* view = LoadingScreen()) view->Completed();
    else FlightPresentation::TerrainCompleted();
}

void InstallPresentation() { FlightPresentation::Install(std::make_unique<Presentation>()); }

}  // namespace FlightScreens
