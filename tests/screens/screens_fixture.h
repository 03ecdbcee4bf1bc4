// A fresh engine with a UI root, the game's texts and a screen controller with the screens the
// test asks for; frames are ticked at time scale 0 so only real time moves the UI.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/master.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/ui.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_popup.h"

// A menu scene's controller under `root` with the menu's registered screens (as the menu scene
// builds them), for tests that open those screens directly.
inline MenuMaster* MenuSceneController(engine::GameObject& root) {
    engine::GameObject* menu = screen_kit::Node(root, "Menu");
    menu->AddComponent<engine::UIPanel>()->depth = 500;
    auto* m = menu->AddComponent<MenuMaster>();
    MenuMaster::instance = m;
    FlightScreens::BuildMenuSceneScreens(*m);
    return m;
}

// Counts the operations the controller calls.
class CountingView : public MenuView {
public:
    int inits = 0, precloses = 0, closes = 0, fadeEnds = 0;
    CountingView() {
        OnMessage("CrossFadeEnd", [this] { ++fadeEnds; });
    }
    void InitView() override {
        MenuView::InitView();
        ++inits;
    }
    void PreCloseView() override {
        MenuView::PreCloseView();
        ++precloses;
    }
    void CloseView() override {
        MenuView::CloseView();
        ++closes;
    }
};

class ScreensTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Engine> eng;
    engine::GameObject* rootObj = nullptr;
    engine::UIRoot* root = nullptr;
    MenuMaster* master = nullptr;

    // A fresh English profile in a new folder /tmp/skydeck-<tag>-*, its first run done.
    void OpenFreshProfile(const std::string& tag, std::filesystem::path& dir) {
        std::string tmpl = "/tmp/skydeck-" + tag + "-XXXXXX";
        dir = mkdtemp(tmpl.data());
        ASSERT_TRUE(engine::Prefs::Open((dir / "prefs.db").string()));
        Master::ResetForTests();
        Master::SetSystemLanguage("English");
        engine::Localization::SetLanguage("english");
        Master::EnsureInitialised();
    }

    void SetUp() override {
        engine::log::setStderr(false);
        engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
        engine::Input::Reset();
        eng = std::make_unique<engine::Engine>();
        rootObj = engine::GameObject::Create("GUI");
        root = rootObj->AddComponent<engine::UIRoot>();
        root->setScreenSize(1366, 768);
        engine::UIRoot::setSelectedObject(nullptr);
        engine::Time::setTimeScale(0);
    }
    void TearDown() override {
        eng.reset();
        Master::InputKeyboard = false;
        engine::log::setStderr(true);
    }
    // A controller with one screen per name (inactive) and the fade curtain.
    void MakeMenu(const std::vector<std::string>& names, bool fade = true) {
        engine::GameObject* menu = screen_kit::Node(*rootObj, "Menu");
        master = menu->AddComponent<MenuMaster>();
        for (const std::string& n : names) {
            engine::GameObject* v = screen_kit::Node(*menu, n);
            master->Views.push_back(v->AddComponent<CountingView>());
            v->SetActive(false);
        }
        if (!fade) return;
        engine::GameObject* curtain = screen_kit::Node(*rootObj, "CrossFade");
        curtain->AddComponent<engine::UIPanel>()->alpha = 0;
        auto* f = curtain->AddComponent<MenuCrossFade>();
        f->Target = menu;
        curtain->SetActive(false);
        master->CrossFade = f;
    }
    CountingView* View(const std::string& name) { return static_cast<CountingView*>(master->GetView(name)); }
    // Frames of `dt` seconds of real time (time scale 0).
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) eng->Tick(dt);
    }
};
