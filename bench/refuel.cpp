// One physics step of an aircraft in refuelling contact: the held aircraft's own step, and a
// whole engine frame at the physics rate of an F-18 held in the mission tanker's basket (the
// tanker flying, the probe and the rig's trigger live, the refuelling step counting down).
#include <benchmark/benchmark.h>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_models.h"
#include "aircraft/aircraft_tuning.h"
#include "aircraft/flight_body.h"
#include "core/flight_aircraft_services.h"
#include "core/level.h"
#include "core/level_step_refuel.h"
#include "core/master.h"
#include "core/scenes/flight_world.h"
#include "core/tanker.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"

namespace {

void BM_RefuelHoldStep(benchmark::State& state) {
    auto aircraft = CreateAircraftModel("F18");
    PointBody body;
    AircraftServices services;
    aircraft->ApplyTuning(LoadAircraftTuning("F18"));
    aircraft->Bind(&body, &services);
    aircraft->SetupAircraft();
    body.pos = {0, 3000, 0};
    aircraft->Velocita = 140.f;
    aircraft->StartAircraft();
    aircraft->StartRefueling({0, 3000, 0}, {0, 0, 0}, 118.f, true);
    for (auto _ : state) {
        aircraft->UpdateAircraft(0.02f);
        body.pos.z = 0.f;  // stay near the origin, as the floating origin keeps it
        aircraft->lastPosition = body.pos;
        benchmark::DoNotOptimize(aircraft->Velocita);
    }
    state.counters["state"] = static_cast<double>(aircraft->Stato);
}
BENCHMARK(BM_RefuelHoldStep);

void BM_RefuelContactFrame(benchmark::State& state) {
    engine::log::setStderr(false);
    auto eng = std::make_unique<engine::Engine>();
    eng->setFrameTime(engine::Time::fixedDeltaTime());
    Master::EnsureInitialised();
    RegisterFlightAircraft();
    FlightAircraftServices::LevelLoadTime = -1000.f;  // past the start grace
    engine::GameObject* go = engine::Instantiate(engine::Resources::Load("Aircrafts/F18/Aircraft"));
    Aircraft* a = AircraftComponent::Find(*go);
    a->SetPosition(0, 3000, 0);
    a->Velocita = 140.f;
    a->rafficaStrength = 0.f;
    const fm::Vec3 tip = -a->RefuelOffset;
    const engine::Vector3 ahead(tip.x, 3000 + tip.y, tip.z + 20);  // the basket 20 m ahead of the probe
    engine::GameObject* tanker =
        engine::Instantiate(engine::Resources::Load("Aircrafts/E767/E767"), ahead, engine::Quat::Identity());
    tanker->setName("Tanker");
    auto step = std::make_shared<LevelStep_Refuel>(nullptr, "Tanker");
    step->Distance = 2500;
    Level* level = engine::GameObject::Create("Level")->AddComponent<Level>();
    level->Steps = {step, std::make_shared<LevelStep>()};
    level->ActiveAircraft = ActiveAircraftRef(go, a);
    eng->Tick();
    level->SetResumed();
    for (int i = 0; i < 300 && a->Stato != REFUELING; ++i) eng->Tick();
    if (a->Stato != REFUELING) state.SkipWithError("no contact");
    for (auto _ : state) {
        step->refuelingLeft = LevelStep_Refuel::kHoldSeconds;  // held for as long as the timing runs
        eng->Tick();
    }
    state.counters["state"] = static_cast<double>(a->Stato);
    eng.reset();
    Master::GameState = eGameState::MENU;
}
BENCHMARK(BM_RefuelContactFrame);

}  // namespace
