// Whole headless flights of the longest challenge and of a landing competition: the touch-and-go
// challenge of box 0524 (M29, fog and a 14 m/s wind) taken off by the test pilot and flown to its
// 300 s time limit, which wins it; and 300 s of the landing competition 9902 (F18, fixed seed) cruising 1500 m up. How many times faster than real time the virtual clock runs them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/runner/headless_flight.h"
#include "engine/base/json.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "tests/missions/test_pilot.h"

namespace {

void Flight(benchmark::State& state, const std::string& box, const std::string& input, double seconds,
            std::function<void(double)> pilot = {}) {
    engine::log::setStderr(false);
    engine::log::setLevel(engine::log::Level::Warning);
    const auto dir = std::filesystem::temp_directory_path() / ("skydeck_bench_challenge_" + box);
    std::filesystem::create_directories(dir);
    engine::Prefs::Open((dir / "prefs.db").string());
    engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");

    FlightOptions o;
    o.box = box;
    o.aircraft = "F18";
    o.seed = 7;
    o.seconds = seconds;
    o.input = (dir / "input.txt").string();
    std::ofstream(o.input) << input;
    o.report = (dir / "report.json").string();
    o.pilot = std::move(pilot);
    int status = 0;
    for (auto _ : state) status = RunHeadlessFlight(o);
    if (status != 0) state.SkipWithError(LastHeadlessFlightError().c_str());
    double flown = o.seconds;
    std::ifstream in(o.report);
    const engine::Json report = engine::Json::parse(in, nullptr, false);
    if (report.is_object() && report.contains("flight_time")) flown = report["flight_time"].get<double>();
    state.counters["flight_s"] = flown;
    state.counters["x_realtime"] = benchmark::Counter(flown, benchmark::Counter::kIsIterationInvariantRate);
    if (report.is_object() && report.contains("game_state"))
        state.SetLabel(report["game_state"].get<std::string>() + " " + report["current_step"].get<std::string>());
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
}

void BM_TouchAndGoChallenge300s(benchmark::State& state) {
    // the test pilot's take-off from the challenge's runway, then a cruise 800 m up at 200 m/s
    std::unique_ptr<TakeOffPilot> takeOff;
    float heading = 0;
    Flight(state, "0524", "", 320, [&](double t) {
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        if (!takeOff) {
            Level* level = Level::ActiveLevel.get();
            auto* step = level && !level->Steps.empty() ? level->Steps[0].get() : nullptr;
            engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
            if (!airport) return;
            const engine::Transform& a = airport->transform();
            heading = a.eulerAngles().y;
            takeOff = std::make_unique<TakeOffPilot>(a.position(), heading, a.position().y);
        }
        if (takeOff->climbedAt < 0) {
            takeOff->Fly(t);
            return;
        }
        TestPilot::HoldHeading(s, heading);
        TestPilot::HoldHeight(s, 800, 15);
        TestPilot::HoldSpeed(s, 200);
    });
}
BENCHMARK(BM_TouchAndGoChallenge300s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LandingCompetition300s(benchmark::State& state) {
    // a cruise 1500 m up at 150 m/s along the start's heading
    bool started = false;
    float heading = 0;
    Flight(state, "9902", "", 300, [&](double) {
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        if (!started) started = true, heading = s.heading;
        TestPilot::HoldHeading(s, heading);
        TestPilot::HoldHeight(s, 1500, 15);
        TestPilot::HoldSpeed(s, 150);
    });
}
BENCHMARK(BM_LandingCompetition300s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
