// Turns the named input actions of the keyboard, the pad and the headless timeline into the input
// hub's operations, the way the on-screen control widgets do once they exist: stick, throttle
// lever, rudder, airbrake, gear, flaps, wings, vertical engine, hook, catapult, view and pause
// (the pause key only pauses; the pause screen resumes).
// Buttons are read each frame while the game is not paused; the stick is copied each physics
// step, so the aircraft steers with the stick of the same step (the flight scene makes the hub's
// object before the aircraft's, so the copy comes first in the step).
#pragma once

#include <string>
#include <vector>

#include "engine/input/input_timeline.h"
#include "engine/scene/game_object.h"

// The hook has no action of its own in the binding table; the timeline and the keyboard share this name.
inline constexpr const char* kHookAction = "Hook";

class FlightInputBridge : public engine::Component {
public:
    // Full travel of the throttle lever takes 2 s with a key held.
    static constexpr float kLeverRate = 0.5f;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    unsigned throttleWrites_ = 0;  // writes of the lever position already handed to the hub
    bool rudderHeld_ = false;
};

// The headless timeline's vocabulary: each name with its values and what it drives.
//   pitch v, roll v      stick axes "Vertical mov", "Horizontal Mov" (-1..1)
//   throttle v           throttle lever position "Throttle" (0..1)
//   rudder v             rudder buttons: v < 0 left, v > 0 right, 0 released (-1..1)
//   brake v              airbrake button held (1) or released (0)
//   gear, flaps_up, flaps_down, wings, vertical, hook, launch, view, radar   1: one press
//   pause v              1: pause; 0: resume (the pause screen's resume button)
//   tilt x y z           device acceleration in units of gravity (-2..2 each)
//   look x y             look axes "Look Horiz", "Look Vert" held at x, y (-1..1; 0 0 lets go)
//   view_reset 1         one press of "View reset": the look-around glides back to rest
const std::vector<engine::TimelineActionSpec>& FlightTimelineActions();
void ApplyFlightTimelineEvent(const engine::TimelineEvent& event);
