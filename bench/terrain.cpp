// The streamed world's costs: cutting a height cell from the relief, reading one back from the
// bundle archive, one step of the staged load (a tile's heights, height field and mesh) and a
// whole window load at Verona (four cells, nine tiles).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/resident_memory.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_terrain_manager.h"
#include "terrain/dw_terrain_part.h"
#include "world/dw_height_cells.h"
#include "world/dw_main.h"

namespace {

constexpr float kLat = 45.39496f, kLon = 10.8873f;  // Verona Villafranca

struct Scene {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    DW_StreamedWorld* world = nullptr;
    Scene() {
        engine::log::setLevel(engine::log::Level::Warning);
        DW_Main::Init();
        world = BuildStreamedWorld();
        engine->Tick();
    }
    void Load() {
        world->LoadWorld(kLat, kLon);
        for (int i = 0; i < 20 && world->IsLoading(); ++i) engine->Tick();
    }
};

void BM_CutCell(benchmark::State& state) {
    DW_HeightCells::ArchiveFolder.clear();
    DW_HeightCells::ReliefHeight(0, 0);  // the relief decoded once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(DW_HeightCells::Cell(33, 29));
}
BENCHMARK(BM_CutCell)->Unit(benchmark::kMillisecond);

void BM_CellFromArchive(benchmark::State& state) {
    const std::string dir = "/tmp/skydeck-bench-cells-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    DW_HeightCells::ArchiveFolder = dir;
    DW_HeightCells::Cell(33, 29);  // cut and kept
    for (auto _ : state) benchmark::DoNotOptimize(DW_HeightCells::Cell(33, 29));
    DW_HeightCells::Reset();
    DW_HeightCells::ArchiveFolder.clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CellFromArchive)->Unit(benchmark::kMillisecond);

// One step of the staged load: the middle tile loaded again at once.
void BM_StagedLoadStep(benchmark::State& state) {
    Scene s;
    s.Load();
    DW_TerrainPart* tile = s.world->TerrainManager->terrainPart[1][1];
    for (auto _ : state) {
        tile->InitTerrain();
        tile->LoadTerrain(1, 1);
    }
}
BENCHMARK(BM_StagedLoadStep)->Unit(benchmark::kMillisecond);

// A whole load of the window: four cells into the world picture (cut without an archive), the
// lists of the cells, nine tiles.
void BM_WindowLoad(benchmark::State& state) {
    DW_HeightCells::ArchiveFolder.clear();
    DW_HeightCells::ReliefHeight(0, 0);
    Scene s;
    for (auto _ : state) s.Load();
}
BENCHMARK(BM_WindowLoad)->Unit(benchmark::kMillisecond);

struct ShiftHost : DW_WorldFlightHost {
    engine::GameObject* aircraft = nullptr;
    engine::Transform* Aircraft() override { return aircraft ? &aircraft->transform() : nullptr; }
};

// A shift of the window: the aircraft put 1 m past the 500 m margin beyond the middle tile (north,
// then south, so the window stays near Verona); the frame in which the window moves, the tiles
// move and the aircraft is moved back is timed (the row reloaded ahead follows on timers after 0,
// 1 and 2 s, each a staged-load step, outside the timing).
void BM_TileShift(benchmark::State& state) {
    DW_HeightCells::ArchiveFolder.clear();
    DW_HeightCells::ReliefHeight(0, 0);
    Scene s;
    ShiftHost host;
    DW_WorldFlightHost::Install(&host);
    host.aircraft = engine::GameObject::Create("Aircraft");
    s.Load();
    DW_TerrainManager& m = *s.world->TerrainManager;
    float sign = 1;
    for (auto _ : state) {
        const int before = m.Shifts;
        host.aircraft->transform().setPosition(engine::Vector3(0, 1000, sign * (m.LatitudeHeight / 2 + DW_TerrainManager::ShiftMargin + 1)));
        double ms = 0;
        for (int f = 0; f < 10 && m.Shifts == before; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            s.engine->Tick();
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        state.SetIterationTime(ms / 1000);
        host.aircraft->transform().setPosition(engine::Vector3(0, 1000, 0));
        for (int f = 0; f < 200; ++f) s.engine->Tick();  // the reloads ahead
        sign = -sign;
    }
    DW_WorldFlightHost::Install(nullptr);
}
BENCHMARK(BM_TileShift)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

struct Host : DW_WorldFlightHost {
    engine::GameObject* aircraft = nullptr;
    engine::Transform* Aircraft() override { return aircraft ? &aircraft->transform() : nullptr; }
};

// Thirty minutes of streamed terrain under an aircraft flying north-east at 250 m/s from Verona
// (450 km: shifts, reloads of the window at its edge), 60 frames a second: the terrain's share of
// a frame (no drawing) as its 99th percentile, the shifts, and the resident memory it adds.
void BM_StreamedFlight30Min(benchmark::State& state) {
    DW_HeightCells::ArchiveFolder.clear();
    DW_HeightCells::ReliefHeight(0, 0);
    for (auto _ : state) {
        Scene s;
        Host host;
        DW_WorldFlightHost::Install(&host);
        host.aircraft = engine::GameObject::Create("Aircraft");
        s.Load();
        const long before = RssKb();
        std::vector<double> frames;
        frames.reserve(108000);
        const int shifts = s.world->TerrainManager->Shifts;
        for (int f = 0; f < 108000; ++f) {
            engine::Transform& a = host.aircraft->transform();
            if (s.world->TerrainManager->Loaded) a.setPosition(a.position() + engine::Vector3(0.7071f, 0, 0.7071f) * (250.0f / 60));
            const auto t0 = std::chrono::steady_clock::now();
            s.engine->Tick();
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(frames.begin(), frames.end());
        state.counters["frame_p99_ms"] = frames[frames.size() * 99 / 100];
        state.counters["frame_max_ms"] = frames.back();
        state.counters["shifts"] = s.world->TerrainManager->Shifts - shifts;
        state.counters["rss_growth_MB"] = double(RssKb() - before) / 1024.0;
        DW_WorldFlightHost::Install(nullptr);
    }
}
BENCHMARK(BM_StreamedFlight30Min)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
