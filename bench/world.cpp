// World database start-up, nearest-airport query and METAR decoding on the shipped data.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/resident_memory.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "terrain/dw_weather.h"
#include "terrain/dw_weather_stations.h"
#include "world/dw_main.h"
#include "world/dw_resources.h"

namespace {

// Gives the benchmarks preferences of their own in a file named after the process, emptied in case
// an older process with the same number left one. Later calls find it open and only set the log
// level.
void OpenScratchPrefs() {
    static const std::string path = "/tmp/skydeck-bench-world-" + std::to_string(getpid()) + ".db";
    if (!engine::Prefs::IsOpen()) {
        engine::Prefs::Open(path);
        engine::Prefs::DeleteAll();
    }
    engine::log::setLevel(engine::log::Level::Warning);
}

// The whole start-up load: cities, airports, buildings, METAR weathers, flight plans.
void BM_WorldInit(benchmark::State& state) {
    OpenScratchPrefs();
    const long before = RssKb();
    DW_Main::Reset();
    DW_Main::Init();  // first start: seeds the user's plan
    DW_WeatherStations::Load();  // and the stored METAR list
    // Measured on the first load only: repeated loads can reuse memory the process already holds,
    // which would hide the cost.
    const long firstRss = RssKb() - before;
    for (auto _ : state) {
        // The reset is inside the timing, so its cost is part of each load.
        DW_Main::Reset();
        DW_Main::Init();
        DW_WeatherStations::Load();
        benchmark::DoNotOptimize(DW_Main::Airports.data());
    }
    state.counters["airports"] = double(DW_Main::Airports.size());
    state.counters["weathers"] = double(DW_Main::Weathers.size());
    state.counters["rss_delta_MB"] = double(firstRss) / 1024.0;
}
BENCHMARK(BM_WorldInit)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_NearestAirport(benchmark::State& state) {
    OpenScratchPrefs();
    // An earlier benchmark in the same process may have loaded the database already.
    if (!DW_Main::initialized) DW_Main::Init();
    // The fixed seed gives the same 256 query points on each run.
    engine::Random::InitState(3);
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 256; ++i)
        points.emplace_back(engine::Random::Range(-70.0f, 70.0f), engine::Random::Range(-180.0f, 180.0f));
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because 256 is a power of two: query 256 takes point 0 again.
        const auto& p = points[i++ & 255];
        benchmark::DoNotOptimize(DW_Main::GetNearestAirport(p.first, p.second));
    }
}
BENCHMARK(BM_NearestAirport)->Unit(benchmark::kMicrosecond);

void BM_MetarDecode(benchmark::State& state) {
    std::vector<std::string> reports;
    std::ifstream in(DW_Resources::DataDir() + "/../tests/fixtures/world/metar_reports.txt");
    for (std::string line; std::getline(in, line);) reports.push_back(line);
    // A file that did not open yields no lines, so a missing corpus ends here and not as a very
    // fast result.
    if (reports.empty()) {
        state.SkipWithError("METAR corpus not found");
        return;
    }
    for (auto _ : state) {
        for (const auto& r : reports) {
            DW_Weather w(45.0f, 10.0f, r);
            benchmark::DoNotOptimize(w.WeatherType);
        }
    }
    // One iteration decodes the whole corpus; counting reports gives a rate per report.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(reports.size()));
}
BENCHMARK(BM_MetarDecode)->Unit(benchmark::kMillisecond);

}  // namespace
