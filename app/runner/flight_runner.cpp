#include "app/runner/flight_runner.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "engine/base/message_text.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/frame_capture.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "frontend/render/flight_bindings.h"
#include "frontend/render/flight_scene_dressing.h"
#include "world/dw_resources.h"

const std::vector<FlightOptionSpec>& FlightOptionSpecs() {
    static const std::vector<FlightOptionSpec> specs = {
        {"--box", "ID", "fly this play box headless (default: the scene's test box 0101)"},
        {"--aircraft", "ID", "aircraft to fly (default: the box's aircraft, else the selected one)"},
        {"--seconds", "S", "stop the headless flight after S seconds of flight (default 60)"},
        {"--input", "FILE", "input timeline: lines \"time action value\" (see the README)"},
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
        if (ec != std::errc() || p != value.data() + value.size() || !std::isfinite(s) || s <= 0) return false;
        o.seconds = s;
    } else {
        return false;
    }
    return true;
}

int RunFlightFromCommandLine(FlightOptions o) {
    if (o.screenshot.empty()) return RunHeadlessFlight(o);
    std::unique_ptr<engine::FrameCapture> shot;
    bool noGl = false;
    o.onEngine = [&](engine::Engine& eng, std::function<double()> clock) {
        InstallFlightSceneDresser();
        shot = std::make_unique<engine::FrameCapture>(o.screenshot, o.seconds, 1280, 720, std::move(clock));
        if (!shot->available()) {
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
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

const char* kNoWindow = "skydeck: cannot open a window (no display, or no OpenGL 3.3); use --headless to fly without one\n";

}  // namespace

int RunWindowedFlight(const FlightOptions& o) {
    if (!HaveDisplay()) {
        std::cerr << kNoWindow;
        return 1;
    }
    Master::EnsureInitialised();
    RegisterFlightContent();
    PlayBoxPtr box = PlayBox::Find(o.box.empty() ? "0101" : o.box);
    if (!o.box.empty() && !box) {
        std::cerr << "--box: no play box '" << engine::MessageText(o.box) << "'\n";
        return 2;
    }
    if (!o.aircraft.empty()) {
        bool known = false;
        for (const auto& item : Master::Aircrafts) known = known || (item && item->ID == o.aircraft);
        if (!known) {
            std::cerr << "--aircraft: no aircraft '" << engine::MessageText(o.aircraft) << "'\n";
            return 2;
        }
    }
    const std::string scene = box ? FlightSceneFor(box->sceneName()) : "scene1";
    if (!engine::SceneManager::Exists(scene)) {
        std::cerr << "box " << (box ? box->ID : engine::MessageText(o.box)) << ": scene '" << scene << "' cannot be flown yet\n";
        return 2;
    }
    if (o.seed) {
        SeedLevelRuntimeRandom(static_cast<unsigned>(*o.seed));
        Manager::SeedFromClock = false;
    } else {
        Manager::SeedFromClock = true;
    }
    Master::SelectedPlayBox = o.box.empty() ? nullptr : box;
    if (!o.aircraft.empty()) Master::Aircraft = o.aircraft;
    else if (box && box->randomAircraft) Master::Aircraft = Master::GetRandomAircraft();
    else if (box && !box->aircraft.empty()) Master::Aircraft = box->aircraft;

    engine::WindowOptions w;
    w.controllerDatabase = DW_Resources::DataDir() + "/gamecontrollerdb.txt";
    w.keyBindings = DefaultFlightKeyBindings();
    w.controllerBindings = DefaultFlightControllerBindings();

    engine::Input::Reset();
    engine::Engine eng;
    InstallFlightSceneDresser();
    eng.LoadSceneNow(scene);
    bool started = false;
    double startClock = 0;
    const int rc = engine::RunWindowed(eng, w, [&] {
        // the player presses start on the "Start" screen once the level is up
        if (!started && Level::ActiveLevel.get()) {
            if (InputManager* im = InputManager::ActiveInputManager.get()) {
                // the "Start" screen takes the device's attitude as level before the flight
                if (Master::TiltSteering()) im->SetCalibration();
                im->SetResumed();
            }
            started = true;
            startClock = engine::Time::realtimeAsDouble();
        }
        if (started && o.windowFrame) return o.windowFrame(engine::Time::realtimeAsDouble() - startClock);
        return true;
    });
    if (rc != 0) std::cerr << kNoWindow;
    return rc;
}
