// A whole headless flight of 300 s of flight time (box 0127, F18, an airborne free flight, cruise power with a touch of
// back stick, fixed seed, so it flies the whole 300 s): how many times faster than real time the
// virtual clock runs it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/runner/headless_flight.h"
#include "engine/base/json.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace {

void BM_HeadlessFlight300s(benchmark::State& state) {
    engine::log::setStderr(false);
    engine::log::setLevel(engine::log::Level::Warning);
    const auto dir = std::filesystem::temp_directory_path() / "skydeck_bench_flight";
    std::filesystem::create_directories(dir);
    engine::Prefs::Open((dir / "prefs.db").string());
    engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");

    FlightOptions o;
    o.box = "0127";
    o.aircraft = "F18";
    o.seed = 7;
    o.seconds = 300;
    o.input = (dir / "cruise.txt").string();
    std::ofstream(o.input) << "0 throttle 0.6\n0 pitch -0.03\n";
    o.report = (dir / "report.json").string();
    int status = 0;
    for (auto _ : state) status = RunHeadlessFlight(o);
    if (status != 0) state.SkipWithError(LastHeadlessFlightError().c_str());
    // Flight seconds per wall-clock second: the real-time factor (of the flight actually flown,
    // in case it ended before the 300 s).
    double flown = o.seconds;
    std::ifstream in(o.report);
    const engine::Json report = engine::Json::parse(in, nullptr, false);
    if (report.is_object() && report.contains("flight_time")) flown = report["flight_time"].get<double>();
    state.counters["flight_s"] = flown;
    state.counters["x_realtime"] = benchmark::Counter(flown, benchmark::Counter::kIsIterationInvariantRate);
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessFlight300s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
