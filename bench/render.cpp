// Frame time of a flight view at 1280x720 on the machine's GL (llvmpipe on the build machines):
// a 20 km island terrain in 64 chunks with levels of detail, the sea, fog, the sky and the sun,
// seen from an aircraft flying over it; then whole flight frames, clear and in a storm (clouds,
// rain, the moving sea). Reports the median and the 99th percentile (the frame budget is 16.7 ms).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/resident_memory.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "core/level_step_landing.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/engine.h"
#include "frontend/render/flight_scene_dressing.h"
#include "frontend/render/terrain_mesh.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_terrain_manager.h"
#include "tests/missions/test_pilot.h"

namespace {

float Island(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    const float base = 900.0f * std::max(0.0f, 1.0f - r / 7000.0f);
    return base + 120.0f * std::sin(x * 0.0013f) * std::cos(z * 0.0011f) + 40.0f * std::sin(x * 0.007f + z * 0.005f) - 30.0f;
}

void BM_FlightFrame(benchmark::State& state) {
    auto ctx = engine::HeadlessContext::Create(1280, 720);
    if (!ctx) {
        state.SkipWithError("no headless GL");
        return;
    }
    engine::Engine eng;
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogMode = engine::FogMode::Exponential;
    engine::RenderSettings::fogDensity = 0.00012f;
    auto* sun = engine::GameObject::Create("Sun");
    sun->transform().setEulerAngles({40, 30, 0});
    sun->AddComponent<engine::Light>();
    BuildTerrainMesh(Island, TerrainMeshSettings{});
    BuildSea(60000.0f);
    auto* camGo = engine::GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->farClipPlane = 20000;
    cam->nearClipPlane = 1;

    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        // a circuit round the island at 600 m, looking a little down
        const float a = frame++ * 0.01f;
        camGo->transform().setPosition({8000 * std::sin(a), 600, -8000 * std::cos(a)});
        camGo->transform().setEulerAngles({8, glm::degrees(a) - 90.0f, 0});
        const auto t0 = std::chrono::steady_clock::now();
        ctx->RenderFrame();
        ctx->Finish();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(ms.back() / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * 0.99))];
        state.counters["triangles"] = ctx->renderer().stats().triangles;
        state.counters["draw_calls"] = ctx->renderer().stats().drawCalls;
    }
}
BENCHMARK(BM_FlightFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void Percentiles(benchmark::State& state, std::vector<double> ms, const std::string& prefix = "") {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "p99_ms"] = ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * 0.99))];
    state.counters[prefix + "max_ms"] = ms.back();
}

// Flies `o` headless at 1280x720 with the flight scene dressed and drawn each frame, timing each
// frame from one frame's input to the next (physics steps, updates, dressing, drawing and waiting
// for the GPU), the draw alone, and the work before the draw (`work_`: physics, scripts, updates;
// its `work_cpu_` is that thread's processor time, which other load on the machine barely moves).
// With SKYDECK_BENCH_FRAMES=file.csv each frame's figures are written there, to find the slow ones.
// `input`, when given, is written as the flight's timeline.
// With `profile`, each pass is timed on its own (the GPU waited for after each: slower frames) and its
// pixels counted: the counters give milliseconds and megapixels per frame by pass.
void FlightFrameBench(benchmark::State& state, FlightOptions o, const char* folder, const char* input,
                      bool profile = false) {
    engine::log::setStderr(false);
    engine::log::setLevel(engine::log::Level::Warning);
    auto ctx = engine::HeadlessContext::Create(1280, 720);
    if (!ctx) {
        state.SkipWithError("no headless GL");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    engine::Prefs::Open((dir / "prefs.db").string());
    engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
    // the free flight of scene 2 flies in the storm of box 0203
    if (o.box == "0227") {
        Master::EnsureInitialised();
        PlayBoxPtr storm = PlayBox::Find("0203"), box = PlayBox::Find("0227");
        if (storm && box) box->weather = storm->weather;
    }
    if (input) {
        std::ofstream(dir / "input.txt") << input;
        o.input = (dir / "input.txt").string();
    }
    // the draw's processor time on the calling thread: the part that more render threads cannot share
    std::vector<double> ms, drawMs, drawCpuMs, workMs, workCpuMs, flownDrawMs, flownDrawCpuMs;
    auto threadCpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
    };
    auto last = std::chrono::steady_clock::now();
    double lastCpu = 0.0;
    bool running = false;
    int drops = 0;
    using Stats = engine::Renderer::Stats;
    double passMs[Stats::kPasses] = {}, passCpuMs[Stats::kPasses] = {}, passPixels[Stats::kPasses] = {};
    int profiled = 0;
    ctx->renderer().setProfiling(profile);
    o.onEngine = [&](engine::Engine& eng, std::function<double()>) {
        InstallFlightSceneDresser();
        eng.setRenderHook([&] {
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = threadCpuMs();
            if (running) {
                workMs.push_back(std::chrono::duration<double, std::milli>(t0 - last).count());
                workCpuMs.push_back(cpu0 - lastCpu);
            }
            ctx->RenderFrame();
            ctx->Finish();
            drawMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            drawCpuMs.push_back(threadCpuMs() - cpu0);
            if (running) {
                flownDrawMs.push_back(drawMs.back());
                flownDrawCpuMs.push_back(drawCpuMs.back());
            }
            const Stats& st = ctx->renderer().stats();
            drops = std::max(drops, st.particles);  // rain and snow are particle systems
            for (int p = 0; p < Stats::kPasses; ++p)
                passMs[p] += st.passMs[p], passCpuMs[p] += st.passCpuMs[p], passPixels[p] += double(st.passPixels[p]);
            ++profiled;
        });
    };
    long rssFirst = 0, rssLast = 0;  // resident memory at the first and the last flown frame
    o.pilot = [&, fly = o.pilot](double t) {
        if (fly) fly(t);
        const auto now = std::chrono::steady_clock::now();
        if (running) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        if (!running) rssFirst = RssKb();
        rssLast = ms.size() % 600 == 0 ? RssKb() : rssLast;
        running = true;
        last = now;
        lastCpu = threadCpuMs();
    };
    int status = 0;
    for (auto _ : state) {
        ms.clear();
        drawMs.clear();
        drawCpuMs.clear();
        workMs.clear();
        workCpuMs.clear();
        flownDrawMs.clear();
        flownDrawCpuMs.clear();
        running = false;
        status = RunHeadlessFlight(o);
    }
    if (status != 0) state.SkipWithError(LastHeadlessFlightError().c_str());
    if (const char* csv = std::getenv("SKYDECK_BENCH_FRAMES")) {
        std::ofstream f(csv);
        f << "frame,ms,work_ms,work_cpu_ms,draw_ms,draw_cpu_ms\n";
        for (std::size_t i = 0; i < ms.size() && i < workMs.size() && i < flownDrawMs.size(); ++i)
            f << i << ',' << ms[i] << ',' << workMs[i] << ',' << workCpuMs[i] << ',' << flownDrawMs[i] << ','
              << flownDrawCpuMs[i] << '\n';
    }
    state.counters["frames"] = static_cast<double>(ms.size());
    Percentiles(state, ms);
    Percentiles(state, drawMs, "draw_");
    Percentiles(state, drawCpuMs, "draw_cpu_");
    Percentiles(state, workMs, "work_");
    Percentiles(state, workCpuMs, "work_cpu_");
    state.counters["rss_growth_MB"] = double(rssLast - rssFirst) / 1024.0;
    state.counters["drops"] = drops;
    state.counters["cloud_cover"] = engine::RenderSettings::cloudCover;
    state.counters["triangles"] = ctx->renderer().stats().triangles;
    state.counters["draw_calls"] = ctx->renderer().stats().drawCalls;
    if (profile && profiled > 0)
        for (int p = 0; p < Stats::kPasses; ++p) {
            const std::string name = engine::Renderer::PassName(p);
            state.counters["ms_" + name] = passMs[p] / profiled;
            state.counters["cpu_ms_" + name] = passCpuMs[p] / profiled;
            state.counters["Mpx_" + name] = passPixels[p] / profiled / 1e6;
        }
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
}

// The free flight of scene 1 (box 0125, F18) turning from the carrier towards the island, with the
// terrain, sea, carrier and aircraft drawn by the chase camera, over 40 s of flight.
FlightOptions ClearFlight() {
    FlightOptions o;
    o.box = "0125";
    o.aircraft = "F18";
    o.seed = 1;
    o.seconds = 40;
    return o;
}
const char* const kClearInput = "0 throttle 0.9\n1 roll 0.5\n2.4 roll 0\n19 roll -0.5\n19.53 roll 0\n";

// The same whole frame in a storm: the airborne free flight of scene 2 (box 0227, F14) in the
// storm of box 0203 (overcast at 2000 m with storm rain and lightning), flown from below the
// layer for 20 s at seed 1, so the clouds, the rain around the camera, the moving sea and the
// flashes are all in the picture.
FlightOptions StormFlight() {
    FlightOptions o;
    o.box = "0227";
    o.aircraft = "F14";
    o.seed = 1;
    o.seconds = 20;
    return o;
}

// The world flight simulator drawn: box 0602 (F18, seed 3) from 10 to 16 km out towards Verona,
// over two minutes of streamed terrain (the floating origin shifts the window on the way), the
// relief's tiles, the airport and the aircraft drawn by the chase camera.
FlightOptions WorldFlight() {
    FlightOptions o;
    o.box = "0602";
    o.aircraft = "F18";
    o.seed = 3;
    o.seconds = 120;
    return o;
}
const char* const kWorldInput = "0 throttle 0.8\n";

void BM_StreamedWorldFrame(benchmark::State& state) {
    FlightFrameBench(state, WorldFlight(), "skydeck_bench_render_world", kWorldInput);
}
BENCHMARK(BM_StreamedWorldFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Thirty minutes of the world flight simulator drawn (about 20 min of wall time): box 0601 (F18,
// seed 3) takes off from Verona and flies south-south-west at 250 m/s, 3000 m up or 600 m over the
// high ground ahead, over the Po plain, the Apennines, the Ligurian Sea and Corsica (some 450 km of
// streamed terrain, the window shifting on the way). A closed-loop pilot flies it; the fuel is
// topped up as the tanker of the flight simulator's map mode would. Adds the window's shifts and
// the resident memory grown from the first flown frame to the last.
void BM_StreamedWorldFlight30Min(benchmark::State& state) {
    FlightOptions o;
    o.box = "0601";
    o.aircraft = "F18";
    o.seed = 3;
    o.seconds = 1800;
    std::shared_ptr<TakeOffPilot> takeOff;
    int shiftsAtStart = -1, shifts = 0, refuels = 0;
    float lowest = 1e9f;  // the least height over the ground once climbed
    double flown = 0;
    std::string crash;
    o.pilot = [&](double t) {
        DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!world || !a) return;
        if (shiftsAtStart < 0) shiftsAtStart = world->TerrainManager->Shifts;
        shifts = world->TerrainManager->Shifts - shiftsAtStart;
        if (!takeOff) {
            auto* step = level->Steps.empty() ? nullptr : dynamic_cast<LevelStep_TakeOff*>(level->Steps[0].get());
            engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
            if (!airport) return;
            const engine::Transform& at = airport->transform();
            takeOff = std::make_shared<TakeOffPilot>(at.position(), at.eulerAngles().y, at.position().y);
        }
        if (takeOff->climbedAt < 0) {
            takeOff->Fly(t);
            return;
        }
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        float ahead = 0;  // the highest ground under the next 5 km
        const float hr = s.heading / 57.29578f;
        for (float d : {0.0f, 1000.0f, 2500.0f, 5000.0f}) {
            float ground = 0;
            const engine::Vector3 p = s.position + engine::Vector3(std::sin(hr), 0, std::cos(hr)) * d;
            if (Level::GroundBelow(p.x, p.z, 10000, 20000, ground)) ahead = std::max(ahead, ground);
        }
        if (t > 120) lowest = std::min(lowest, s.altitude);
        flown = t;
        if (crash.empty() && (s.state == ESPLOSO || s.state == COLLISIONETERRA))
            crash = std::string(ToString(s.state)) + " at " + std::to_string(t) + " s";
        TestPilot::HoldHeading(s, 200);
        TestPilot::HoldHeight(s, std::max(3000.0f, ahead + 600), 25);
        TestPilot::HoldSpeed(s, 250);
        if (a->FuelLeft < 0.3f * a->InitialFuel) {
            a->FuelLeft = a->InitialFuel;
            ++refuels;
        }
    };
    FlightFrameBench(state, o, "skydeck_bench_render_world_30min", nullptr);
    state.counters["shifts"] = shifts;
    state.counters["refuels"] = refuels;
    state.counters["lowest_over_ground_m"] = lowest;
    state.counters["flown_s"] = flown;
    if (!takeOff || takeOff->climbedAt < 0) state.SkipWithError("the take-off failed");
    else if (!takeOff->crash.empty()) state.SkipWithError(takeOff->crash.c_str());
    else if (!crash.empty()) state.SkipWithError(crash.c_str());
}
BENCHMARK(BM_StreamedWorldFlight30Min)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeFlightFrame(benchmark::State& state) {
    FlightFrameBench(state, ClearFlight(), "skydeck_bench_render", kClearInput);
}
BENCHMARK(BM_WholeFlightFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeFlightFrameStorm(benchmark::State& state) {
    FlightFrameBench(state, StormFlight(), "skydeck_bench_render_storm", nullptr);
}
BENCHMARK(BM_WholeFlightFrameStorm)->Iterations(1)->Unit(benchmark::kMillisecond);

// Where the frame's time goes, pass by pass, over the first 12 s of each flight (run on their own:
// --benchmark_filter=Passes; with LP_NUM_THREADS=0 the cpu_ms_ counters are each pass's whole work,
// whatever else loads the machine).
void BM_WholeFlightFramePasses(benchmark::State& state) {
    FlightOptions o = ClearFlight();
    o.seconds = 12;
    FlightFrameBench(state, o, "skydeck_bench_render_passes", kClearInput, true);
}
BENCHMARK(BM_WholeFlightFramePasses)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeFlightFrameStormPasses(benchmark::State& state) {
    FlightOptions o = StormFlight();
    o.seconds = 12;
    FlightFrameBench(state, o, "skydeck_bench_render_storm_passes", nullptr, true);
}
BENCHMARK(BM_WholeFlightFrameStormPasses)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamedWorldFramePasses(benchmark::State& state) {
    FlightOptions o = WorldFlight();
    o.seconds = 12;
    FlightFrameBench(state, o, "skydeck_bench_render_world_passes", kWorldInput, true);
}
BENCHMARK(BM_StreamedWorldFramePasses)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
