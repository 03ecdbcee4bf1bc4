// For tests driven by a window script under Xvfb (tests/scripts/window_*.sh): the script names a
// data folder in SKYDECK_SCREENS_DATA, waits for the screen the test writes on top there and says
// with "done" that it has its last picture. Without that folder the test is skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/master.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"

class WindowScriptTest : public ::testing::Test {
protected:
    // `script` names the script in the skip message; `freshStore` starts from an empty store.
    void OpenScriptFolder(const char* script, bool freshStore) {
        const char* dir = std::getenv("SKYDECK_SCREENS_DATA");
        if (!dir || !*dir) GTEST_SKIP() << "run by tests/scripts/" << script << " under Xvfb";
        dir_ = dir;
        if (freshStore) std::filesystem::remove(dir_ + "/prefs.db");
        engine::Prefs::Open(dir_ + "/prefs.db");
        engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
        Master::EnsureInitialised();
    }
    void TearDown() override {
        Master::GameState = eGameState::MENU;
        engine::Prefs::Close();
    }
    // Writes the screen on top for the script, atomically, when it changes.
    void Tell(const std::string& screen) {
        if (screen == told_) return;
        told_ = screen;
        std::ofstream(dir_ + "/screen.tmp") << screen << "\n";
        std::filesystem::rename(dir_ + "/screen.tmp", dir_ + "/screen");
    }
    bool ScriptDone() const { return std::filesystem::exists(dir_ + "/done"); }

    std::string dir_, told_;
};
