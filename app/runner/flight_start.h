// How a flight of a play box starts, one way for the window and the headless run: the options
// checked, the generators seeded, the box and its aircraft selected as the menu does, then the
// scene built and start pressed on its "Start" screen. A window flight and a headless flight of
// the same box, aircraft and seed therefore start from the same state.
#pragma once

#include <string>

#include "app/runner/headless_flight.h"
#include "core/play_box.h"

namespace engine { class Engine; }

struct FlightStart {
    PlayBoxPtr box;      // the box flown (the scenes' test box 0101 when none was asked for)
    std::string scene;   // its flight scene
};

// Checks the options' box, aircraft and scene, seeds the engine's and the level's generators from
// the seed (or marks them for the clock) and selects the box and its aircraft. 0, or 2 with the
// message in `error` when an option names nothing that can be flown.
int PrepareFlight(const FlightOptions& options, FlightStart& start, std::string& error);

// Loads the prepared scene in `eng` with the input cleared, runs its first frame (the level starts
// and opens its "Start" screen) and, with `pressStart`, presses Start there. False when no level
// with an aircraft was built.
bool StartFlight(engine::Engine& eng, const FlightStart& start, bool pressStart = true);

// Presses the "Start" screen's Start button as the player does; without that screen on top (a
// test's own presentation) it does what the button does through the input hub.
void PressStart();

// The menu scene, which the result screens' Home loads; "intro" leads to it.
inline constexpr const char* kHomeScene = "menu";
inline constexpr const char* kIntroScene = "intro";

// Follows the flights of one run: Retry and Next build a new flight scene, whose start is pressed
// one frame later (once its level has started) when `pressStart`, as at the beginning of the run.
class FlightFollower {
public:
    enum class State { Flying, Home };  // Home: the menu scene is on
    explicit FlightFollower(const FlightStart& start, bool pressStart = true);
    // After each frame.
    State AfterFrame();
    // The box and scene of the flight flown last.
    const std::string& box() const { return box_; }
    const std::string& scene() const { return scene_; }

private:
    bool pressStart_ = false;
    bool autoPress_ = true;
    std::string box_, scene_;
};

// One frame at the engine's frame time; the sound sources move with the clock as in the window,
// where each frame hands them its time.
void TickFlightFrame(engine::Engine& eng);
