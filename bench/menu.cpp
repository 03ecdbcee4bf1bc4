// The menus: the start-up of the game to its first drawn home screen (the global state and
// catalogues from a fresh store, the menu scene built, its first frames and their draw list),
// and one frame of the career screen while the carousel is dragged (the pages, the list and the
// tab bar follow the pointer; the draw list rebuilt).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_career.h"

namespace {

using namespace engine;

std::filesystem::path FreshDir() {
    char tmpl[] = "/tmp/skydeck-bench-menu-XXXXXX";
    return mkdtemp(tmpl);
}

UIRoot* Root() {
    GameObject* gui = GameObject::Find("GUI");
    return gui ? gui->GetComponent<UIRoot>() : nullptr;
}

// From nothing to the home screen's first frame drawn (offscreen GL; its context is made once,
// as the window is before the game starts): what a player waits for, the intro's 3.5 s aside.
void BM_StartupToHomeScreen(benchmark::State& state) {
    log::setStderr(false);
    auto ctx = HeadlessContext::Create(1280, 720);
    if (!ctx) {
        state.SkipWithError("no headless GL");
        return;
    }
    double game = 0, scene = 0, draw = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path dir = FreshDir();
        Master::ResetForTests();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        Prefs::Open((dir / "prefs.db").string());
        Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
        Master::EnsureInitialised();
        RegisterFlightContent();
        const auto t1 = std::chrono::steady_clock::now();
        auto eng = std::make_unique<Engine>();
        eng->LoadSceneNow("menu");
        eng->Tick(1.0 / 60);
        const auto t2 = std::chrono::steady_clock::now();
        UIRoot* root = Root();
        UIDrawList list;
        if (root) {
            root->setScreenSize(1280, 720);
            root->BuildDrawList(list);
        }
        ctx->RenderFrame();
        ctx->renderer().DrawUI(list, ctx->framebuffer());
        ctx->Finish();
        const auto t3 = std::chrono::steady_clock::now();
        state.PauseTiming();
        const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        game += ms(t0, t1);
        scene += ms(t1, t2);
        draw += ms(t2, t3);
        ++runs;
        if (!MenuMaster::instance || !MenuMaster::instance->TopView() ||
            MenuMaster::instance->TopView()->gameObject().name() != "Home")
            state.SkipWithError("the home screen did not open");
        eng.reset();
        Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
    if (runs > 0) {
        // the parts, in milliseconds: the global state and catalogues, the menu scene and its
        // first frame, the frame's drawing
        state.counters["game_ms"] = game / runs;
        state.counters["scene_ms"] = scene / runs;
        state.counters["draw_ms"] = draw / runs;
    }
}
BENCHMARK(BM_StartupToHomeScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of a drag across the carousel: the pointer moves, the page strip, the list and the
// camera follow, and the screen's draw list is rebuilt.
void BM_CarouselSwipeFrame(benchmark::State& state) {
    log::setStderr(false);
    const std::filesystem::path dir = FreshDir();
    Master::ResetForTests();
    Prefs::Open((dir / "prefs.db").string());
    Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
    Master::EnsureInitialised();
    RegisterFlightContent();
    Master::InputKeyboard = true;
    Screen::SetSize(1280, 720);
    auto eng = std::make_unique<Engine>();
    eng->LoadSceneNow("menu");
    for (int i = 0; i < 60; ++i) eng->Tick(1.0 / 60);
    MenuMaster::instance->LoadViewImmediate("Career");
    for (int i = 0; i < 60; ++i) eng->Tick(1.0 / 60);
    UIRoot* root = Root();
    root->setScreenSize(1280, 720);
    UIDrawList list;
    root->BuildDrawList(list);
    Input::BeginFrame();
    Input::SetMousePosition(400, 500);
    Input::SetMouseButton(0, true);
    eng->Tick(1.0 / 60);
    float x = 400, dir_x = 6;
    for (auto _ : state) {
        Input::BeginFrame();
        x += dir_x;
        if (x > 1000 || x < 300) dir_x = -dir_x;  // back and forth, never released
        Input::SetMousePosition(x, 500);
        eng->Tick(1.0 / 60);
        root->BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["quads"] = static_cast<double>(list.indices.size() / 6);
    Input::Reset();
    eng.reset();
    Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_CarouselSwipeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
