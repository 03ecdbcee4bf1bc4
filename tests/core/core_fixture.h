// A fresh game for each test: an empty preference store in a temporary folder, the shipped
// English texts, an English system language, a fixed seed and nobody signed in.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "services/game_services.h"

class CoreTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        engine::log::setStderr(false);
        char tmpl[] = "/tmp/skydeck-core-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(engine::Prefs::Open((dir / "prefs.db").string()));
        Master::ResetForTests();
        GameServices::ResetForTests();
        Master::SetSystemLanguage("English");
        engine::Random::InitState(1);
        UseTexts(std::string(SKYDECK_DATA_DIR) + "/locale");
    }

    void TearDown() override {
        Master::ResetForTests();
        GameServices::ResetForTests();
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
        engine::log::setStderr(true);
    }

    static void UseTexts(const std::string& folder) {
        engine::Localization::Load(folder);
        engine::Localization::SetLanguage("english");
    }

    // A locale folder holding only the given English json text.
    std::string WriteTexts(const std::string& json) {
        const auto folder = dir / "locale";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "english.json") << json;
        return folder.string();
    }

    // The one-time start-up, as the intro forces it.
    static void Start() { Master m; }

    // A second process start against the same store.
    static void Restart() {
        Master::ResetForTests();
        Master::SetSystemLanguage("English");
        Start();
    }
};
