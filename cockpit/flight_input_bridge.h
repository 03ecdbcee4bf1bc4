// Turns the named input actions into the input hub's operations, the way the on-screen control
// widgets do once they exist: throttle lever, brake, gear, flaps, wings, vertical engine, hook,
// catapult, rudder buttons, view and pause. Runs each frame while the game is not paused.
#pragma once

#include <string>
#include <vector>

#include "engine/input/input_timeline.h"
#include "engine/scene/game_object.h"

// The hook has no action of its own in the binding table; the timeline and the keyboard share this name.
inline constexpr const char* kHookAction = "Hook";

class FlightInputBridge : public engine::Component {
public:
    void Update() override;

private:
    float lastThrottle_ = -1.0f;  // lever position last handed to the hub; -1: never moved
    bool rudderHeld_ = false;
};

// The headless timeline's vocabulary: each name with its values and what it drives.
//   pitch v, roll v      stick axes "Vertical mov", "Horizontal Mov" (-1..1)
//   throttle v           throttle lever "Throttle" (0..1)
//   rudder v             rudder buttons: v < 0 left, v > 0 right, 0 released (-1..1)
//   brake v              airbrake button held (1) or released (0)
//   gear, flaps_up, flaps_down, wings, vertical, hook, launch, view, radar   1: one press
//   pause v              1: pause; 0: resume (the pause screen's resume button)
//   tilt x y z           device acceleration in units of gravity (-2..2 each)
const std::vector<engine::TimelineActionSpec>& FlightTimelineActions();
void ApplyFlightTimelineEvent(const engine::TimelineEvent& event);
