/*
 * Lists the command line's flight options with their help and writes one option's text value into
 * its FlightOptions field; the two lists are separate, so a name added to the table is refused
 * until ApplyFlightOption has a branch for it.
 */
#include "app/flight_runner.h"

#include <charconv>
#include <cmath>

const std::vector<FlightOptionSpec>& FlightOptionSpecs() {
    static const std::vector<FlightOptionSpec> specs = {
        {"--box", "ID", "fly this play box headless (default: the scene's test box 0101)"},
        {"--aircraft", "ID", "aircraft to fly (default: the box's aircraft, else the selected one)"},
        {"--seconds", "S", "stop the headless flight after S seconds of flight (default 60)"},
        {"--input", "FILE", "input timeline: lines \"time action value\" (see the README)"},
        {"--report", "FILE", "write the flight's end state as JSON"},
        {"--trace", "FILE", "write the telemetry snapshot of every physics step as CSV"},
    };
    return specs;
}

bool ApplyFlightOption(const std::string& name, const std::string& value, FlightOptions& o) {
    if (value.empty()) return false;
    if (name == "--box") o.box = value;
    else if (name == "--aircraft") o.aircraft = value;
    else if (name == "--input") o.input = value;
    else if (name == "--report") o.report = value;
    else if (name == "--trace") o.trace = value;
    else if (name == "--seconds") {
        double s = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
        // Parsing stops at the first unusable character, so the whole text must be consumed: 12x
        // reads as 12 but is refused. from_chars also accepts inf and nan, hence isfinite.
        if (ec != std::errc() || p != value.data() + value.size() || !std::isfinite(s) || s <= 0) return false;
        o.seconds = s;
    } else {
        return false;
    }
    return true;
}
