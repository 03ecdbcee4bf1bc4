/*
 * Runs a flight for the command line, either headless, with an optional offscreen picture, or in a
 * window. Both ways go through PrepareFlight, which checks the options and seeds the generators
 * before a scene is loaded. A headless run lends RunHeadlessFlight two callbacks that create and
 * finish the picture; a windowed run builds its scene first, then opens the window and lets a
 * per-frame callback decide when to stop. Results are exit statuses: 0, 1 for a failed run, 2 for
 * refused options.
 */
#include "app/runner/flight_runner.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "aircraft/aircraft_shadow.h"
#include "app/runner/flight_start.h"
#include "cockpit/flight_hud.h"
#include "engine/base/message_text.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/frame_capture.h"
#include "engine/render/particles.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "frontend/render/flight_bindings.h"
#include "frontend/render/flight_scene_dressing.h"
#include "frontend/screen_intro.h"
#include "world/dw_resources.h"

const std::vector<FlightOptionSpec>& FlightOptionSpecs() {
    static const std::vector<FlightOptionSpec> specs = {
        {"--box", "ID", "fly this play box (without it the game starts at the intro and the menus)"},
        {"--aircraft", "ID", "aircraft to fly (default: the box's aircraft, else the selected one)"},
        {"--seconds", "S", "stop the headless flight after S seconds of flight (default 60)"},
        {"--input", "FILE", "input timeline: lines \"time action value\", and \"time press NAME\" to press a screen's button (see the README)"},
        {"--report", "FILE", "write the flight's end state as JSON"},
        {"--trace", "FILE", "write the telemetry snapshot of every physics step as CSV"},
        {"--screenshot", "FILE", "with --headless: draw the flight offscreen and write the frame at --seconds as PNG"},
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
    else if (name == "--screenshot") o.screenshot = value;
    else if (name == "--seconds") {
        double s = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
        // inf and nan parse as numbers and must be refused here, since the headless loop runs
        // until the flight time reaches this value.
        if (ec != std::errc() || p != value.data() + value.size() || !std::isfinite(s) || s <= 0) return false;
        o.seconds = s;
    } else {
        return false;
    }
    return true;
}

void SetFramesDrawn(bool drawn) {
    engine::ParticleSystem::SetSimulatedInUpdate(drawn);
    SetShadowsDrawn(drawn);
    FlightInstruments::SetDrawn(drawn);
}

int RunFlightFromCommandLine(FlightOptions o) {
    if (o.screenshot.empty()) {
        SetFramesDrawn(false);  // no frame is drawn
        return RunHeadlessFlight(o);
    }
    std::unique_ptr<engine::FrameCapture> shot;
    bool noGl = false;
    // The copy o receives the callbacks, which refer to shot and noGl, so both are declared before
    // the run and must outlive it. clock reads a variable inside RunHeadlessFlight and is valid
    // only until that returns.
    o.onEngine = [&](engine::Engine& eng, std::function<double()> clock) {
        InstallFlightSceneDresser();
        shot = std::make_unique<engine::FrameCapture>(o.screenshot, o.seconds, 1280, 720, std::move(clock));
        if (!shot->available()) {
            // The run goes on without a picture, so the report and trace are still written; the
            // status becomes 1 afterwards.
            noGl = true;
            return;
        }
        shot->Install(eng);
    };
    o.onEnd = [&](engine::Engine&) {
        if (shot && shot->available()) shot->Finish();
    };
    const int rc = RunHeadlessFlight(o);
    if (rc != 0) return rc;
    if (noGl) {
        std::cerr << "--screenshot: no offscreen OpenGL 3.3 (EGL) on this machine; " << engine::MessageText(o.screenshot, 512) << " not written\n";
        return 1;
    }
    if (!shot || !shot->ok()) {
        std::cerr << engine::MessageText(o.screenshot, 512) << ": cannot write the screenshot\n";
        return 1;
    }
    return 0;
}

namespace {

// SDL falls back to an invisible offscreen "window" when there is no display; a game nobody can
// see must not fly, so without a display (and no video driver asked for) there is no window.
bool HaveDisplay() {
    // A variable that is set but empty counts as missing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

const char* kNoWindow = "skydeck: cannot open a window (no display, or no OpenGL 3.3); use --headless to fly without one\n";

}  // namespace

int StartWindowedFlight(const FlightOptions& o, engine::Engine& eng) {
    FlightStart start;
    std::string error;
    if (const int rc = PrepareFlight(o, start, error)) {
        std::cerr << error << "\n";
        return rc;
    }
    InstallFlightSceneDresser();
    // Start is left to the player unless pressStart asks otherwise; the headless run presses it by
    // default.
    if (!StartFlight(eng, start, o.pressStart.value_or(false))) {
        std::cerr << "the flight of box " << (start.box ? start.box->ID : std::string("?")) << " could not be built\n";
        return 1;
    }
    return 0;
}

int RunWindowedFlight(const FlightOptions& o) {
    if (!HaveDisplay()) {
        std::cerr << kNoWindow;
        return 1;
    }
    engine::WindowOptions w;
    w.controllerDatabase = DW_Resources::DataDir() + "/gamecontrollerdb.txt";
    w.keyBindings = DefaultFlightKeyBindings();
    w.controllerBindings = DefaultFlightControllerBindings();

    engine::Engine eng;
    if (o.fromIntro) {
        FlightStart start;
        std::string error;
        // The player picks the box later, but this call still registers the scenes and levels,
        // checks --aircraft and seeds the generators, so it must come before the intro is loaded.
        if (const int rc = PrepareFlight(o, start, error)) {
            std::cerr << error << "\n";
            return rc;
        }
        InstallFlightSceneDresser();
        // StartFlight clears the input on the other path; here it is not called.
        engine::Input::Reset();
        eng.LoadSceneNow(kIntroScene);
    } else if (const int rc = StartWindowedFlight(o, eng)) {
        return rc;
    }
    const double startClock = engine::Time::realtimeAsDouble();
    // An empty start is enough: only the follower's state is read here, not its box or scene.
    FlightFollower follower{FlightStart{}, o.pressStart.value_or(false)};
    bool quit = false;
    MenuViewExit::QuitApplication = [&quit] { quit = true; };
    // A flight of --box ends at Home; from the intro the menus go on until Exit or the window closes.
    const int rc = engine::RunWindowed(eng, w, [&] {
        // AfterFrame must run on every frame, from the intro too, because it can press Start for
        // flights built by Retry or Next; hence it stands before the fromIntro test.
        if (follower.AfterFrame() == FlightFollower::State::Home && !o.fromIntro) return false;
        if (quit) return false;
        return o.windowFrame ? o.windowFrame(engine::Time::realtimeAsDouble() - startClock) : true;
    });
    // The hook refers to the local quit, so it is cleared before this function returns.
    MenuViewExit::QuitApplication = nullptr;
    if (rc != 0) std::cerr << kNoWindow;
    return rc;
}
