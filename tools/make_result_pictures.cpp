// Makes the pictures of the result screens, which a command-line flight cannot reach yet (no box
// can be won from the command line before the pause screen's exit and the missions exist):
// headless flights ended by hand, as the pause screen's exit and a scoring level end them.
//
//   build/tools/make_result_pictures docs/screenshots
//
// result_win_challenge_box0118.png  challenge 0118 won in 100 s (silver) with an older record of
//                                   110 s, 3.5 s after the win: medals, record, buttons
// result_end_timeout_box0125.png    box 0125 given a 3 s time limit, 3.5 s after the time ran out
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/render/frame_capture.h"
#include "frontend/render/flight_scene_dressing.h"
#include "world/dw_resources.h"

namespace {

bool Fly(FlightOptions o, const std::string& path, double at) {
    std::unique_ptr<engine::FrameCapture> shot;
    o.seconds = at + 0.05;
    o.screenshot = path;  // the run goes on under the result screen until the picture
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

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "docs/screenshots";
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "skydeck_result_pictures";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::log::setStderr(false);
    engine::Prefs::Open((data / "prefs.db").string());
    engine::Localization::Load(DW_Resources::DataDir() + "/locale");
    Master master;
    RegisterFlightContent();
    bool ok = true;
    {
        engine::Prefs::SetFloat("score_level1challenge18", 110.0f);
        if (PlayBoxPtr box = PlayBox::Find("0118")) box->LoadRecord();
        FlightOptions o;
        o.box = "0118";
        o.aircraft = "F18";
        o.seed = 3;
        bool won = false;
        o.pilot = [&](double t) {
            Level* level = Level::ActiveLevel.get();
            if (won || !level || t < 1.0) return;
            won = true;
            if (Master::SelectedPlayBox) Master::SelectedPlayBox->SaveScore(100.0f);
            level->Win();
        };
        ok = Fly(o, out + "/result_win_challenge_box0118.png", 4.5) && ok;
    }
    {
        FlightOptions o;
        o.box = "0125";
        o.aircraft = "F18";
        o.seed = 3;
        o.pilot = [](double) {
            if (Level* level = Level::ActiveLevel.get()) level->LevelAvailableTime = 3;
        };
        ok = Fly(o, out + "/result_end_timeout_box0125.png", 6.5) && ok;
    }
    engine::Prefs::Close();
    return ok ? 0 : 1;
}
