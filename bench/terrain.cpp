// The streamed world's costs: cutting a height cell from the relief, reading one back from the
// bundle archive, one step of the staged load (a tile's heights, height field and mesh) and a
// whole window load at Verona (four cells, nine tiles).
#include <filesystem>
#include <memory>
#include <unistd.h>

#include <benchmark/benchmark.h>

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

}  // namespace
