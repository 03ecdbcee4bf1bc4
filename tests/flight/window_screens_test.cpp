// The flight's screens in a real window: tests/scripts/window_screens.sh runs this under Xvfb,
// types on the window with xdotool and takes a picture of each screen. The test writes the screen
// on top to "$SKYDECK_SCREENS_DATA/screen" every frame so that the script knows when to type, and
// checks the way through: Start, Return, the overlay, P, the pause screen with its buttons,
// Return on Resume, and a flight that moves again. Without that folder it is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/flight_runner.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/base/log.h"
#include "flight/window_script_fixture.h"
#include "frontend/flight_screens.h"

namespace {

class WindowScreens : public WindowScriptTest {
protected:
    void SetUp() override { OpenScriptFolder("window_screens.sh", false); }
};

TEST_F(WindowScreens, StartOverlayPauseAndResume) {
    std::vector<std::string> order;  // the screens on top, as they came
    std::vector<std::string> pauseButtons;
    bool ranBeforeStart = false;
    double resumedAt = -1, x1 = 0, x2 = 0;
    bool moved = false;
    FlightOptions o;
    o.box = "0125";
    o.aircraft = "F18";
    o.seed = 3;
    o.windowFrame = [&](double t) {
        const FlightScreens::Top top = FlightScreens::OnTop();
        if (order.empty() || order.back() != top.screen) order.push_back(top.screen);
        Tell(top.screen);
        Level* level = Level::ActiveLevel.get();
        if (top.screen == "Start" && level && level->LevelTime > 0) ranBeforeStart = true;
        if (top.screen == "Pause") pauseButtons = top.buttons;
        const bool resumed = order.size() >= 4 && top.screen == "InGame";
        engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
        if (resumed && go) {
            if (resumedAt < 0) resumedAt = t;
            const engine::Vector3 p = go->transform().position();
            if (t - resumedAt < 1.0) x1 = p.x + p.z;
            else if (t - resumedAt > 2.0) {
                x2 = p.x + p.z;
                moved = std::abs(x2 - x1) > 10.0;
            }
        }
        return !(moved && ScriptDone()) && t < 90;
    };
    ASSERT_EQ(RunWindowedFlight(o), 0);
    ASSERT_GE(order.size(), 4u) << "screens seen: " << ::testing::PrintToString(order);
    EXPECT_EQ(order[0], "Start");
    EXPECT_EQ(order[1], "InGame");
    EXPECT_EQ(order[2], "Pause");
    EXPECT_EQ(order[3], "InGame");
    EXPECT_FALSE(ranBeforeStart) << "the flight waits on the start screen";
    EXPECT_EQ(pauseButtons, (std::vector<std::string>{"Resume", "Map", "Restart", "Calibrate", "Exit"}));
    EXPECT_TRUE(moved) << "the aircraft moves again after Resume";
}

}  // namespace
