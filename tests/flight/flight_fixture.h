// A fresh preference store in a temporary folder, the game's texts and catalogues, and an engine
// of its own for each test.
#pragma once

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/level.h"
#include "core/master.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "support/test_folder.h"

class FlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        dir_ = FreshTestFolder("skydeck_flight_");
        engine::Prefs::Open((dir_ / "prefs.db").string());
        engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
        // The game's state read from the store (the scenario, the aircraft and its fuel, the
        // catalogue's records) is read again from this one, as at a first start: a flight must
        // not fly the last test's choices.
        Master::ResetForTests();
        Master::EnsureInitialised();
        engine::Input::Reset();
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        Master::GameState = eGameState::MENU;
        Master::SelectedPlayBox = nullptr;
        engine::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        engine::log::setStderr(true);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};
