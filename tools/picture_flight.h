// What the picture tools share: a scratch profile and the flight content, and one headless flight
// that captures a 1280x720 frame at a given flight time.
#pragma once

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/render/frame_capture.h"
#include "frontend/render/flight_scene_dressing.h"
#include "world/dw_resources.h"

// A fresh profile in the temporary folder `name`, so a tool never touches the player's.
class PictureSession {
public:
    explicit PictureSession(const std::string& name) {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::log::setStderr(false);
        engine::Prefs::Open((data / "prefs.db").string());
        engine::Localization::Load(DW_Resources::DataDir() + "/locale");
        master_.emplace();  // after the profile opens: the master reads it
        RegisterFlightContent();
    }
    ~PictureSession() { engine::Prefs::Close(); }
    PictureSession(const PictureSession&) = delete;
    PictureSession& operator=(const PictureSession&) = delete;

private:
    std::optional<Master> master_;
};

// Flies `o` until just after `at` seconds and writes the frame drawn at `at` to `path`.
inline bool FlyPicture(FlightOptions o, const std::string& path, double at) {
    std::unique_ptr<engine::FrameCapture> shot;
    o.seconds = at + 0.05;
    o.onEngine = [&](engine::Engine& eng, std::function<double()> clock) {
        InstallFlightSceneDresser();
        shot = std::make_unique<engine::FrameCapture>(path, at, 1280, 720, std::move(clock));
        if (shot->available()) shot->Install(eng);
    };
    o.onEnd = [&](engine::Engine&) {
        if (shot && shot->available()) shot->Finish();
    };
    if (RunHeadlessFlight(o) != 0 || !shot || !shot->ok()) {
        std::cerr << "cannot make " << path << "\n";
        return false;
    }
    std::cout << path << "\n";
    return true;
}
