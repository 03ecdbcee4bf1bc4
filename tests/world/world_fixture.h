// A throw-away data folder and preference store for world-database tests: write the "dworld/"
// files a test needs, point SKYDECK_DATA at the folder, and start from an empty database.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/prefs.h"
#include "world/dw_main.h"

class WorldDataFixture : public ::testing::Test {
protected:
    std::filesystem::path root;

    void SetUp() override {
        char tmpl[] = "/tmp/skydeck-world-XXXXXX";
        root = mkdtemp(tmpl);
        std::filesystem::create_directories(root / "dworld/data");
        std::filesystem::create_directories(root / "dworld/waypoints");
        setenv("SKYDECK_DATA", root.c_str(), 1);
        engine::Prefs::Open((root / "prefs.db").string());
        engine::Prefs::DeleteAll();
        DW_Main::Reset();
    }

    void TearDown() override {
        DW_Main::Reset();
        engine::Prefs::Close();
        unsetenv("SKYDECK_DATA");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    // An airports file with the given lines and empty companions, so Init has all it reads.
    void WriteWorld(const std::string& airports, const std::string& metars = "") {
        Write("dworld/data/airports", airports);
        Write("dworld/data/cities", "");
        Write("dworld/data/buildings", "");
        Write("dworld/data/airportmetars", metars);
    }
};
