/*
 * Builds the object trees of the two scenes that come before a flight, and runs the start-up of
 * the menu. RegisterMenuScenes gives the scene manager one builder per name; a builder makes the
 * GUI root, hangs its panels under it and publishes its controller through MenuMaster::instance.
 * MenuMasterMenu::Start then sets the time scale and game state, loads the play boxes, opens a
 * screen and requests music.
 */
#include "frontend/menu_scenes.h"

#include "core/flight_presentation.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_art.h"
#include "frontend/menu_music.h"
#include "frontend/rate_prompt.h"
#include "frontend/screen_career.h"
#include "frontend/screen_home.h"
#include "frontend/screen_intro.h"
#include "frontend/screen_kit.h"
#include "frontend/screen_loading.h"
#include "frontend/ui_popup.h"
#include "frontend/ui_widgets.h"

void MenuMasterMenu::Start() {
    MenuUtils::StopActivityIndicator();
    engine::Time::setTimeScale(1);
    Master::GameState = eGameState::MENU;
    FlightPresentation::Current().ClearLastScreen();
    PlayBox::LoadPlayBoxes();
    // With both names empty no screen is opened, and the rest of the start-up still runs.
    if (!Master::ActiveMenu.empty()) LoadView(Master::ActiveMenu);
    else if (!StartView.empty()) LoadView(StartView);
    if (Master::IntroMusicPlayed) {
        MenuMusic::Get().PlayClip(1);
    } else {
        // Set on the first start, so the intro clip is heard once; later starts go straight to the
        // loop.
        Master::IntroMusicPlayed = true;
        MenuMusic::Get().PlayClips(0, 1);
    }
    // the prompt keeps its own rule; asked once the menu has settled
    Invoke("RatePrompt", [] {
        if (RatePrompt* p = RatePrompt::Instance.get()) p->ShowIfDue();
    }, 2.0f);
}

namespace {

engine::GameObject* UIRootObject() {
    engine::GameObject* gui = engine::GameObject::Create("GUI");
    gui->AddComponent<engine::UIRoot>();
    return gui;
}

void BuildIntroScene() {
    engine::GameObject* gui = UIRootObject();
    engine::GameObject* menu = screen_kit::Node(*gui, "Menu");
    menu->AddComponent<engine::UIPanel>()->depth = 500;
    auto* master = menu->AddComponent<MenuMaster>();
    MenuMaster::instance = master;
    master->StartView = "Intro";
    master->StartViewImmediate = true;
    MenuViewIntro* intro = BuildIntroScreen(*menu);
    // Kept hidden until it is opened: MenuView::InitView activates the screen's object.
    intro->gameObject().SetActive(false);
    master->Views.push_back(intro);
    BuildPopup(*gui);
}

void BuildMenuScene() {
    engine::GameObject* gui = UIRootObject();
    engine::GameObject* back = screen_kit::Node(*gui, "MenuBackground");
    back->AddComponent<engine::UIPanel>()->depth = 0;
    menu_art::Background(*back, 0);
    engine::GameObject* menu = screen_kit::Node(*gui, "Menu");
    menu->AddComponent<engine::UIPanel>()->depth = 500;
    auto* master = menu->AddComponent<MenuMasterMenu>();
    MenuMaster::instance = master;
    master->StartView = "Home";
    FlightScreens::BuildMenuSceneScreens(*master);
    Loading* loading = BuildLoadingPanel(*gui);
    // MissionBox::Play activates this object; in a scene that leaves it null, the tap only logs a
    // warning.
    master->Loading = &loading->gameObject();
    RatePrompt::Instance = BuildRatePrompt(*gui);
}

}  // namespace

void RegisterMenuScenes() {
    RegisterHomeScreens();
    RegisterCareerScreens();
    engine::SceneManager::Register("intro", BuildIntroScene);
    engine::SceneManager::Register("menu", BuildMenuScene);
}
