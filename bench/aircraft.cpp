// One physics step of a flying aircraft (in cruise, and a vertical take-off jet in hover): the step's bookkeeping, the flight model and the body's
// integration, on a model loaded from its data file.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "aircraft/aircraft_models.h"
#include "aircraft/aircraft_tuning.h"
#include "aircraft/flight_body.h"

namespace {

struct CruiseServices : AircraftServices {
    float Potenza() const override { return 0.7f; }
    float AxisHorizontal() const override { return 0.1f; }
};

void BM_AircraftPhysicsStep(benchmark::State& state) {
    auto aircraft = CreateAircraftModel("F18");
    PointBody body;
    CruiseServices services;
    aircraft->ApplyTuning(LoadAircraftTuning("F18"));
    aircraft->Bind(&body, &services);
    aircraft->SetupAircraft();
    aircraft->SetFlaps(0.f);
    body.pos = {0, 3000, 0};
    aircraft->Velocita = 250.f;
    aircraft->StartAircraft();
    aircraft->lastPosition = body.pos - body.vel * 0.02f;
    for (auto _ : state) {
        aircraft->FuelLeft = aircraft->InitialFuel;
        aircraft->UpdateAircraft(0.02f);
        body.Step(0.02f);
        body.pos.x = body.pos.z = 0.f;  // stay near the origin, as the floating origin keeps it
        aircraft->lastPosition = body.pos - body.vel * 0.02f;
        benchmark::DoNotOptimize(aircraft->Velocita);
    }
}
BENCHMARK(BM_AircraftPhysicsStep);

// Hover: a vertical take-off jet in vertical mode, nozzles down, holding 50 m on the throttle.
struct HoverServices : AircraftServices {
    float throttle = 0.5f;
    float Potenza() const override { return throttle; }
};

void BM_AircraftHoverStep(benchmark::State& state, const char* id) {
    auto aircraft = CreateAircraftModel(id);
    PointBody body;
    HoverServices services;
    aircraft->ApplyTuning(LoadAircraftTuning(id));
    aircraft->Bind(&body, &services);
    aircraft->SetupAircraft();
    aircraft->SetFlaps(0.f);
    body.pos = {0, 50, 0};
    aircraft->StartAircraft();
    aircraft->SetVertical(true);
    // Into vertical mode with the nozzles down (3 s at 30 degrees a second) before the timing.
    for (int i = 0; i < 200; ++i) {
        aircraft->UpdateAircraft(0.02f);
        body.Step(0.02f);
        body.pos = {0, 50, 0};
        body.vel = {};
    }
    if (!aircraft->Vertical) state.SkipWithError("not in vertical mode");
    for (auto _ : state) {
        aircraft->FuelLeft = aircraft->InitialFuel;
        // The throttle that holds the height, as the hover pilot moves it.
        services.throttle = std::clamp(services.throttle + 0.002f * (50.f - body.pos.y) - 0.01f * body.vel.y, 0.f, 1.f);
        aircraft->UpdateAircraft(0.02f);
        body.Step(0.02f);
        body.pos.x = body.pos.z = 0.f;
        aircraft->lastPosition = body.pos - body.vel * 0.02f;
        benchmark::DoNotOptimize(aircraft->Velocita);
    }
    // Where the timing left it: still hovering near 50 m, nozzles down.
    state.counters["height_m"] = body.pos.y;
    state.counters["nozzle_deg"] = dynamic_cast<VerticalJet&>(*aircraft).verticalEngineAngle;
}
BENCHMARK_CAPTURE(BM_AircraftHoverStep, F35, "F35");
BENCHMARK_CAPTURE(BM_AircraftHoverStep, HAR, "HAR");

}  // namespace
