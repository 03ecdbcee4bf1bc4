// Makes the pictures of the result screens, which a command-line flight cannot reach yet (no box
// can be won from the command line before the pause screen's exit and the missions exist):
// headless flights ended by hand, as the pause screen's exit and a scoring level end them.
//
//   build/tools/make_result_pictures docs/screenshots
//
// result_win_challenge_box0118.png  challenge 0118 won in 100 s (silver) with an older record of
//                                   110 s, 3.5 s after the win: medals, record, buttons
// result_end_timeout_box0125.png    box 0125 given a 3 s time limit, 3.5 s after the time ran out
#include <string>

#include "core/level.h"
#include "core/play_box.h"
#include "tools/picture_flight.h"

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "docs/screenshots";
    PictureSession session("skydeck_result_pictures");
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
        o.screenshot = out + "/result_win_challenge_box0118.png";  // the run goes on under the result screen
        ok = FlyPicture(o, out + "/result_win_challenge_box0118.png", 4.5) && ok;
    }
    {
        FlightOptions o;
        o.box = "0125";
        o.aircraft = "F18";
        o.seed = 3;
        o.pilot = [](double) {
            if (Level* level = Level::ActiveLevel.get()) level->LevelAvailableTime = 3;
        };
        o.screenshot = out + "/result_end_timeout_box0125.png";
        ok = FlyPicture(o, out + "/result_end_timeout_box0125.png", 6.5) && ok;
    }
    return ok ? 0 : 1;
}
