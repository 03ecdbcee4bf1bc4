// A key binding changed by the player survives a restart and acts, in a real window: the script
// tests/scripts/remap_keys.sh runs the two halves as two processes under Xvfb, sharing one data
// folder (SKYDECK_KEYS_DATA), and types on the window with xdotool. Without that folder the
// halves are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "app/runner/flight_runner.h"
#include "cockpit/input_keys.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"

namespace {

class WindowKeys : public ::testing::Test {
protected:
    // Tells the script that the flight runs and keys may come.
    void Ready() {
        if (ready_) return;
        ready_ = true;
        std::ofstream(std::string(std::getenv("SKYDECK_KEYS_DATA")) + "/ready") << "1\n";
    }
    bool ready_ = false;
    void SetUp() override {
        const char* dir = std::getenv("SKYDECK_KEYS_DATA");
        if (!dir || !*dir) GTEST_SKIP() << "run by tests/scripts/remap_keys.sh under Xvfb";
        engine::Prefs::Open(std::string(dir) + "/prefs.db");
        Master::EnsureInitialised();
        InputKeys::Load();
    }
    void TearDown() override {
        Master::GameState = eGameState::MENU;
        engine::Prefs::Close();
    }
};

// The gear's row waits for a key; the script holds J on the window.
TEST_F(WindowKeys, RowCapturesTheKeyHeld) {
    ASSERT_EQ(InputKeys::Get(InputKeys::Gear), 'g') << "a fresh store starts with the default";
    InputKeyText* row = nullptr;
    bool captured = false;
    std::string label;
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.pressStart = true;  // flown from the start, as before the start screen waited
    o.windowFrame = [&](double t) {
        if (!row) {
            row = engine::GameObject::Create("KeyGearRow")->AddComponent<InputKeyText>();
            row->KeyPrefCode = "KeyGear";
            row->changeClick();
            Ready();
        }
        captured = !row->changing;
        label = row->LblKey;  // read here: the row is freed with the flight's scene
        return !captured && t < 30;
    };
    ASSERT_EQ(RunWindowedFlight(o), 0);
    ASSERT_TRUE(captured) << "no key came";
    EXPECT_EQ(label, "[ J ]");
    EXPECT_EQ(engine::Prefs::GetInt("KeyGear", 0), 'j');
}

// A new process: the stored J lowers the gear; G, the old key, does nothing.
TEST_F(WindowKeys, StoredKeyActsAfterARestart) {
    ASSERT_EQ(InputKeys::Get(InputKeys::Gear), 'j');
    bool sawG = false, sawJ = false, gearBeforeJ = false, gearAfterJ = false;
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.pressStart = true;  // flown from the start, as before the start screen waited
    o.aircraft = "F18";
    o.windowFrame = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        const Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!a) return t < 40;
        Ready();
        const bool moved = a->LandingGearState != UP;
        if (engine::Input::GetKeyDown('g')) sawG = true;
        if (engine::Input::GetKeyDown('j')) sawJ = true;
        if (moved && !sawJ) gearBeforeJ = true;
        if (moved && sawJ) gearAfterJ = true;
        return !gearAfterJ && t < 40;
    };
    ASSERT_EQ(RunWindowedFlight(o), 0);
    EXPECT_TRUE(sawG) << "the script's G never arrived";
    EXPECT_TRUE(sawJ) << "the script's J never arrived";
    EXPECT_FALSE(gearBeforeJ) << "the gear moved before J (G still acts?)";
    EXPECT_TRUE(gearAfterJ) << "J did not lower the gear";
}

}  // namespace
