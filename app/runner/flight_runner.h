// The headless flight from the command line: the flight options and the run itself (which lives
// beside it, app/runner/headless_flight.h, so that tests can fly it).
//
// Hooking into main: for each entry of FlightOptionSpecs() add an option to the table that calls
// ApplyFlightOption(name, value, options.flight) and sets options.fly; copy --seed into
// options.flight.seed; after Master is built, `if (options.fly) return RunHeadlessFlight(options.flight);`
#pragma once

#include <string>
#include <vector>

#include "app/runner/headless_flight.h"

namespace engine { class Engine; }

struct FlightOptionSpec {
    const char* name;       // "--box"
    const char* valueName;  // "ID"
    const char* help;
};

const std::vector<FlightOptionSpec>& FlightOptionSpecs();
// False when the value is not acceptable (or the name is not a flight option).
bool ApplyFlightOption(const std::string& name, const std::string& value, FlightOptions& options);

// Whether frames are drawn: false switches off the work whose only reader is a drawn frame (the
// particles' simulation, the shadows, the head-up display), which flies the same flight. The
// command line's run without a screenshot sets it false; the default is true.
void SetFramesDrawn(bool drawn);

// The headless flight; with `screenshot` set, also draws the flight offscreen (EGL, no display)
// and writes the frame at `seconds` as PNG (exit status 1 when it cannot be drawn or written).
int RunFlightFromCommandLine(FlightOptions options);

// The same flight in a window, flown with the keyboard, mouse and controllers until the window
// closes. 1 with a message on standard error when no window can be opened; 2 for bad options.
int RunWindowedFlight(const FlightOptions& options);

// The window's flight up to the player's press of start, in `eng` and without the window: the
// flight prepared and started as headless, with the scene dressed for drawing. 0, or the exit
// status with a message on standard error.
int StartWindowedFlight(const FlightOptions& options, engine::Engine& eng);
