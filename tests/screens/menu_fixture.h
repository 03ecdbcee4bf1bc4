// The menu scene with a fresh preference store: the game's texts and catalogues, the menu's
// screens registered, and frames stepped by hand with the input set between them.
#pragma once

#include <gtest/gtest.h>


#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "support/test_folder.h"

class MenuSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        dir_ = FreshTestFolder("skydeck_menu_");
        engine::Prefs::Open((dir_ / "prefs.db").string());
        engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
        Master::EnsureInitialised();
        RegisterFlightContent();
        Master::ActiveMenu.clear();
        Master::Scenario = "Training";
        Master::Aircraft = "F18";
        Master::InputKeyboard = true;
        engine::Screen::SetSize(1280, 720);
        engine::Input::Reset();
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        Master::InputKeyboard = false;
        Master::SelectedPlayBox = nullptr;
        engine::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        engine::log::setStderr(true);
    }
    // One frame; `input` runs after the frame's input has started.
    void Frame(const std::function<void()>& input = {}) {
        engine::Input::BeginFrame();
        if (input) input();
        engine_->Tick();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The menu scene, with `screen` opened once its first screen is on.
    void OpenMenu(const std::string& screen = "") {
        engine_->LoadSceneNow("menu");
        Frames(40);  // the home screen's fade
        if (screen.empty()) return;
        ASSERT_TRUE(MenuMaster::instance);
        MenuMaster::instance->LoadViewImmediate(screen);
        Frames(40);  // a tab bar's cross-fade
    }
    void Press(const std::string& button, int frames = 40) {
        EXPECT_TRUE(FlightScreens::Press(button)) << button << " on " << FlightScreens::OnTop().screen;
        Frames(frames);
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};
