// A flight without a window: builds the play box's flight scene, starts the mission as the player
// pressing start on the "Start" screen, plays an input timeline on the virtual clock and writes a
// JSON report and a CSV trace of the telemetry snapshots.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_timeline.h"

namespace engine { class Engine; }

struct FlightOptions {
    std::string box;                     // empty: the scene's TestLevel box ("0101")
    // Start at the intro and go through the menus instead of flying `box` (the command line
    // without --box); the input timeline's times count from the start of the run.
    bool fromIntro = false;
    std::string aircraft;                // empty: the box's aircraft, else the selected one
    std::optional<std::uint64_t> seed;   // none: seeded from the clock
    double seconds = 60.0;               // flight clock limit (see the README)
    std::string input;                   // input timeline file
    // Whether the run presses Start on the "Start" screen itself, as the player would, once the
    // flight is built. Unset: a headless run does unless its input file presses Start
    // ("press Start"); a window waits for the player.
    std::optional<bool> pressStart;
    std::string report;                  // JSON report file
    std::string trace;                   // CSV trace file
    // Called every frame once the flight has started (from the intro on, with `fromIntro`), after
    // the input file's events of that time: a pilot that reads the flight and moves the controls
    // (tests fly approaches with it).
    std::function<void(double flightTime)> pilot;
    // PNG of the frame at `seconds` (--screenshot); the application draws it through the hooks,
    // the run only checks before the flight that the file can be written.
    std::string screenshot;
    // Called with the engine once it is made, before the scene loads, with a clock reading the
    // flight time; and once the flight has ended, while its scene is still alive.
    std::function<void(engine::Engine&, std::function<double()> flightClock)> onEngine;
    std::function<void(engine::Engine&)> onEnd;
    // A windowed flight (RunWindowedFlight) calls this every frame once the flight has started
    // (from the intro on, with `fromIntro`), with the seconds since then; false closes the window
    // (window tests).
    std::function<bool(double seconds)> windowFrame;
    // The process ends as soon as the run returns (the command line): once the report and the
    // trace are written and closed, the flight's engine and scene are left as they are for the
    // exit to take, instead of being taken apart object by object.
    bool processEndsAfter = false;
};

// 0: flown; 1: the flight could not be built or a file could not be written; 2: bad options or
// input file (the message names the file, the line and the fault). Options, input and whether
// the outputs can be written are checked before anything flies.
int RunHeadlessFlight(const FlightOptions& options);

// Registers the flight scenes, the level templates of the catalogue, the aircraft templates and
// the flight's screens, and routes the level's screens to the flight's menu.
void RegisterFlightContent();

// The input file's vocabulary: the flight's actions and "press <button>", which clicks a button
// of the screen on top (or of the pop-up) by its object name.
const std::vector<engine::TimelineActionSpec>& HeadlessTimelineActions();
void ApplyHeadlessTimelineEvent(const engine::TimelineEvent& event);

// The last error message of RunHeadlessFlight (also printed on standard error).
const std::string& LastHeadlessFlightError();
