// The flight's screens headless: the input file presses a screen's button by its name, and the
// report names the screen on top at the end with its buttons. Test screens stand in for the
// overlay and the pause screen.
#include <gtest/gtest.h>

#include <fstream>

#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "engine/base/json.h"
#include "engine/ui/controls.h"
#include "flight_fixture.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_view.h"
#include "frontend/screen_kit.h"

namespace {

MenuView* TestScreen(engine::GameObject& parent, const std::string& name, const std::string& button,
                     void (InputManager::*action)()) {
    engine::GameObject* go = screen_kit::Node(parent, name);
    auto* view = go->AddComponent<MenuView>();
    engine::UIButton* b = screen_kit::Button(*go, button, button, 0, 0);
    b->onClick.Add([action] {
        if (InputManager* im = InputManager::ActiveInputManager.get()) (im->*action)();
    });
    return view;
}

class ScreensFlightTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        FlightScreens::Register("InGame", [](engine::GameObject& p) {
            return TestScreen(p, "InGame", "Pause", &InputManager::SetPaused);
        });
        FlightScreens::Register("Pause", [](engine::GameObject& p) {
            return TestScreen(p, "Pause", "Resume", &InputManager::SetResumed);
        });
    }
    void TearDown() override {
        FlightScreens::Unregister("InGame");
        FlightScreens::Unregister("Pause");
        FlightTest::TearDown();
    }
    engine::Json Fly(const std::string& input, double seconds, std::uint64_t seed) {
        WriteFile("in.txt", input);
        FlightOptions o;
        o.seed = seed;
        o.seconds = seconds;
        o.input = Path("in.txt");
        o.report = Path("report.json");
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in, nullptr, false);
    }
};

class PressTest : public ScreensFlightTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(PressTest, ScreenButtonsArePressedByName) {
    const engine::Json paused = Fly("0 throttle 0.8\n1 press Pause\n", 3, GetParam());
    EXPECT_EQ(paused["screen"], "Pause");
    EXPECT_EQ(paused["buttons"], engine::Json::array({"Resume"}));
    EXPECT_NEAR(paused["level_time"].get<double>(), 1.0, 0.06) << "paused from the press on";

    const engine::Json resumed = Fly("0 throttle 0.8\n1 press Pause\n2 press Resume\n", 4, GetParam());
    EXPECT_EQ(resumed["screen"], "InGame");
    EXPECT_EQ(resumed["buttons"], engine::Json::array({"Pause"}));
    EXPECT_NEAR(resumed["level_time"].get<double>(), 3.0, 0.06) << "flying again after Resume";
}

INSTANTIATE_TEST_SUITE_P(Seeds, PressTest, ::testing::Values(3u, 11u, 42u),
                         [](const ::testing::TestParamInfo<std::uint64_t>& i) { return "seed" + std::to_string(i.param); });

TEST_F(ScreensFlightTest, PressingAMissingButtonChangesNothing) {
    const engine::Json r = Fly("1 press Nowhere\n", 2, 3);
    EXPECT_EQ(r["screen"], "InGame");
    EXPECT_NEAR(r["level_time"].get<double>(), 2.0, 0.06);
}

TEST_F(ScreensFlightTest, PressNeedsOneName) {
    WriteFile("in.txt", "1 press\n");
    FlightOptions o;
    o.seconds = 1;
    o.input = Path("in.txt");
    EXPECT_EQ(RunHeadlessFlight(o), 2);
    EXPECT_NE(LastHeadlessFlightError().find("in.txt:1: 'press' takes one word"), std::string::npos)
        << LastHeadlessFlightError();
}

}  // namespace
