// The result screen per frame (a won challenge's summary with medals, record and buttons over a
// 1280x720 window), and the blurred backdrops made from a 1280x720 frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/ui.h"
#include "bench/ui_frames.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_blur.h"
#include "frontend/screen_results.h"
#include "frontend/ui_widgets.h"

namespace {

using namespace engine;

struct WinScreen {
    std::filesystem::path dir;
    std::unique_ptr<Engine> eng;
    UIRoot* root = nullptr;
    MenuViewWin* view = nullptr;

    WinScreen() {
        log::setStderr(false);
        char tmpl[] = "/tmp/skydeck-bench-results-XXXXXX";
        dir = mkdtemp(tmpl);
        Prefs::Open((dir / "prefs.db").string());
        Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
        Localization::SetLanguage("english");
        eng = std::make_unique<Engine>();
        GameObject* gui = GameObject::Create("GUI");
        root = gui->AddComponent<UIRoot>();
        root->setScreenSize(1280, 720);
        // A challenge won with silver, a record from before.
        auto box = std::make_shared<PlayBox>("0111", "F18", "scene1", 1, 5, "level1challenge11", "", "0112",
                                             PlayBox::PlayBoxType::Challenge, nullptr,
                                             PlayBox::ChallengerType::TakeoffLanding, 150.f, 120.f, 90.f);
        box->record = 110;
        box->score = 100;
        box->TitleAndNumber = "Challenge 11";
        box->FullTitleAndNumber = "Islands // CHALLENGE 11";
        Master::SelectedPlayBox = box;
        RegisterResultScreens();
        FlightScreens::Menu().LoadViewImmediate("Win");
        view = static_cast<MenuViewWin*>(MenuMaster::instance->GetView("Win"));
        for (int i = 0; i < 60 * 5; ++i) eng->Tick(1.0 / 60);  // summary shown, typing and counting done
    }
    ~WinScreen() {
        eng.reset();
        Master::SelectedPlayBox = nullptr;
        Prefs::Close();
        std::filesystem::remove_all(dir);
    }
};

// One frame of the shown summary: the screen's update, the widgets' layout and the draw list.
void BM_ResultScreenFrame(benchmark::State& state) {
    WinScreen s;
    DrawUIFrames(state, *s.root, [&] { s.eng->Tick(1.0 / 60); });
}
BENCHMARK(BM_ResultScreenFrame)->Unit(benchmark::kMicrosecond);

// A frame while the summary fills in: the result counts up and the description is typed, so the
// changed labels are laid out again.
void BM_ResultScreenFrameTyping(benchmark::State& state) {
    WinScreen s;
    int n = 0;
    DrawUIFrames(state, *s.root, [&] {
        if (n++ % 120 == 0) {  // a new summary every two seconds of frames
            s.view->challengerResultDesc->setText(s.view->challengerResultDesc->fullText(), true);
            s.view->challengerResultManager->init(Master::SelectedPlayBox, true);
        }
        s.eng->Tick(1.0 / 60);
    });
}
BENCHMARK(BM_ResultScreenFrameTyping)->Unit(benchmark::kMicrosecond);

UIImage Frame1280x720() {
    UIImage img(1280, 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            img.SetPixel(x, y, Color((x % 97) / 96.0f, (y % 53) / 52.0f, ((x + y) % 31) / 30.0f, 1));
    return img;
}

// The pop-up's backdrop, every frame while it shows: a quarter size, blurred and darkened.
void BM_BlurDarken1280x720(benchmark::State& state) {
    const UIImage frame = Frame1280x720();
    for (auto _ : state) {
        UIImage out = BlurDarken(frame);
        benchmark::DoNotOptimize(out.width());
    }
}
BENCHMARK(BM_BlurDarken1280x720)->Unit(benchmark::kMicrosecond);

// The screens' backdrop: a frame reduced to an eighth and blurred in its ten passes (one a frame
// in the game; all ten here).
void BM_ScreenBlur1280x720(benchmark::State& state) {
    const UIImage frame = Frame1280x720();
    for (auto _ : state) {
        UIImage small = Reduce(frame, BlurCaptureSize(1280), BlurCaptureSize(720));
        for (int i = 0; i < ScreenBlurBase::kPasses; ++i) BlurPass(small);
        benchmark::DoNotOptimize(small.width());
    }
}
BENCHMARK(BM_ScreenBlur1280x720)->Unit(benchmark::kMicrosecond);

}  // namespace
