// One physics step of a flying aircraft: the step's bookkeeping, the flight model and the body's
// integration, on a model loaded from its data file.
#include <benchmark/benchmark.h>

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

}  // namespace
