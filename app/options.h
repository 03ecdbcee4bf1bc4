// Command-line options of the executable. Each option is one entry of the table in options.cpp,
// so a new option is one line there plus its field here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"

struct Options {
    bool help = false;
    bool headless = false;
    std::string dataDir;                 // user data folder; empty: the default one
    std::optional<std::uint64_t> seed;   // none: seed from the clock
    std::optional<bool> tiltSteering;    // --steering: none keeps the stored choice
    bool fly = false;                    // a flight option was given: fly instead of only starting up
    FlightOptions flight;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage(const std::string& program);
// $XDG_DATA_HOME/skydeck, else ~/.local/share/skydeck.
std::string DefaultDataDir();
