// The menu road in a real window: tests/scripts/window_menus.sh runs these under Xvfb. The
// keyboard road is typed by the script with xdotool; the controller road presses the buttons of
// SDL's virtual game controller from here, screen by screen. Both write the screen on top to
// "$SKYDECK_SCREENS_DATA/screen" every frame (the script takes a picture of each) and check the
// way: Home, Career, the Islands page, the free-flight tab, box 0126's panel, Play, the start
// screen, the flight, Pause, Exit, the result, Home to the career screen, Home. Without that
// folder they are skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/runner/flight_runner.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/log.h"
#include "flight/window_script_fixture.h"
#include "frontend/flight_screens.h"

namespace {

const std::vector<std::string> kRoad = {"Intro", "Home", "Career", "Loading", "Start", "InGame",
                                        "Pause", "End", "Career", "Home"};

class WindowMenus : public WindowScriptTest {
protected:
    void SetUp() override {
        OpenScriptFolder("window_menus.sh", true);
        if (IsSkipped()) return;
        Master::ActiveMenu.clear();
        Master::Scenario = "Training";
        for (const PlayBoxPtr& b : PlayBox::PlayBoxes) b->LoadRecord();
    }
    // Runs the window from the intro; `perFrame` sees the screen on top and the seconds since the
    // window opened. Returns the screens in the order they came on top.
    std::vector<std::string> Road(const std::function<void(const std::string&, double)>& perFrame) {
        std::vector<std::string> order;
        FlightOptions o;
        o.fromIntro = true;
        o.aircraft = "F18";
        o.seed = 3;
        o.windowFrame = [&](double t) {
            const std::string screen = FlightScreens::OnTop().screen;
            if (!screen.empty() && (order.empty() || order.back() != screen)) order.push_back(screen);
            Tell(screen);
            if (perFrame) perFrame(screen, t);
            if (Level* l = Level::ActiveLevel.get(); l && Master::SelectedPlayBox) flown_ = Master::SelectedPlayBox->ID;
            return !ScriptDone() && t < 150;  // the script is done once it has its last picture
        };
        EXPECT_EQ(RunWindowedFlight(o), 0);
        return order;
    }
    std::string flown_;
};

TEST_F(WindowMenus, KeyboardRoad) {
    const std::vector<std::string> order = Road({});
    EXPECT_EQ(order, kRoad);
    EXPECT_EQ(flown_, "0126");
}

// The buttons a player presses on each screen, with the pad: the d-pad moves the focus, A
// presses, Start pauses the flight.
struct PadStep {
    const char* screen;
    double wait;  // seconds on that screen before the presses
    std::vector<SDL_GameControllerButton> buttons;
};

TEST_F(WindowMenus, ControllerRoad) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Skydeck test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_TRUE(pad) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "a virtual game controller has a mapping of its own";

    using B = SDL_GameControllerButton;
    const B A = SDL_CONTROLLER_BUTTON_A, UP = SDL_CONTROLLER_BUTTON_DPAD_UP, DOWN = SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            LEFT = SDL_CONTROLLER_BUTTON_DPAD_LEFT, RIGHT = SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
            START = SDL_CONTROLLER_BUTTON_START;
    std::deque<PadStep> steps = {
        {"Home", 1.5, {A}},
        {"Career", 1.5, {A, DOWN, RIGHT, RIGHT, RIGHT, RIGHT, A, DOWN, RIGHT, A}},
        {"Loading", 1.5, {A}},
        {"Start", 2.0, {A}},
        {"InGame", 2.0, {START}},
        {"Pause", 1.5, {UP, A}},
        {"End", 4.0, {A}},
        {"Career", 1.5, {LEFT, LEFT, A}},
    };
    std::string on;
    double since = 0, next = 0, pressed = 0;
    std::deque<B> queue;
    bool held = false;
    B last = A;
    PadStep done{"", 0, {}};  // the last step pressed
    const std::vector<std::string> order = Road([&](const std::string& screen, double t) {
        if (screen != on) {
            on = screen;
            since = t;
        }
        if (held && t >= next) {  // each press lasts 0.1 s, then 0.25 s until the next
            SDL_JoystickSetVirtualButton(pad, last, 0);
            held = false;
            next = t + 0.25;
            return;
        }
        if (held || t < next) return;
        if (queue.empty() && !steps.empty() && steps.front().screen == screen && t - since >= steps.front().wait) {
            queue.assign(steps.front().buttons.begin(), steps.front().buttons.end());
            done = steps.front();
            steps.pop_front();
        } else if (queue.empty() && done.buttons.size() == 1 && screen == done.screen && t - pressed > 3.0) {
            // a single press that a slow frame missed (the screen still waits for it): again
            queue.assign(done.buttons.begin(), done.buttons.end());
        }
        if (queue.empty()) return;
        last = queue.front();
        queue.pop_front();
        SDL_JoystickSetVirtualButton(pad, last, 1);
        held = true;
        pressed = t;
        next = t + 0.1;
    });
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    EXPECT_EQ(order, kRoad);
    EXPECT_EQ(flown_, "0126");
    EXPECT_TRUE(steps.empty()) << "stuck before " << (steps.empty() ? "" : steps.front().screen);
}

}  // namespace
