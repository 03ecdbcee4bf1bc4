// The headless flight from the command line: the flight options and the run itself (which lives
// in the game library, core/headless_flight.h, so that tests can fly it).
//
// Hooking into main: for each entry of FlightOptionSpecs() add an option to the table that calls
// ApplyFlightOption(name, value, options.flight) and sets options.fly; copy --seed into
// options.flight.seed; after Master is built, `if (options.fly) return RunHeadlessFlight(options.flight);`
#pragma once

#include <string>
#include <vector>

#include "core/headless_flight.h"

struct FlightOptionSpec {
    const char* name;       // "--box"
    const char* valueName;  // "ID"
    const char* help;
};

const std::vector<FlightOptionSpec>& FlightOptionSpecs();
// False when the value is not acceptable (or the name is not a flight option).
bool ApplyFlightOption(const std::string& name, const std::string& value, FlightOptions& options);
