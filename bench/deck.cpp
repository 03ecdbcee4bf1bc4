// One physics step (one engine frame at the physics rate) of an aircraft rolling on the deck of
// a carrier sailing at 15 m/s, with the four arresting wires and three catapult triggers live.
#include <benchmark/benchmark.h>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "core/level_running_flight.h"
#include "core/master.h"
#include "core/trajectory.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"

namespace {
// The aircraft starts on the deck as a level loads: the start grace keeps the flight model off it.
struct DeckStartServices : AircraftServices {
    float TimeSinceLevelLoad() const override { return 0.f; }
};
}  // namespace

static void BM_DeckRollStep(benchmark::State& state) {
    engine::log::setStderr(false);
    auto eng = std::make_unique<engine::Engine>();
    eng->setFrameTime(engine::Time::fixedDeltaTime());
    RegisterAircraftTemplates();
    RunningFlight::Install(std::make_unique<LevelRunningFlight>());  // the level's follower sails the carrier
    AircraftComponent::ServicesFactory = [] { return std::unique_ptr<AircraftServices>(new DeckStartServices()); };
    Master::EnsureInitialised();  // first use would reset the state to the menu mid-run
    Master::GameState = eGameState::PLAYING;
    engine::GameObject* path = engine::GameObject::Create("TrajectoryCarrier");
    engine::GameObject::Create("P0", &path->transform())->transform().setPosition(engine::Vector3(0, 0, 0));
    engine::GameObject::Create("P1", &path->transform())->transform().setPosition(engine::Vector3(0, 0, 1e6f));
    engine::GameObject* carrier = engine::Instantiate(engine::Resources::Load("Carriers/Carrier"));
    auto* follower = carrier->GetComponent<TrajectoryControllerSimple>();
    follower->Trajectory = &path->transform();
    follower->RandomStart = false;
    engine::GameObject* go = engine::Instantiate(engine::Resources::Load("Aircrafts/F18/Aircraft"),
                                                 engine::Vector3(0, 400, -3000), engine::Quat::Identity());
    auto* comp = go->GetComponent<AircraftComponent>();
    comp->SetActiveCarrier(carrier);
    Aircraft* a = comp->aircraft();
    a->LandingGearState = DOWN;
    a->ShowLandingGears();
    for (int i = 0; i < 50; ++i) eng->Tick();
    a->SetLancioProntoTaxi();
    for (int i = 0; i < 25; ++i) eng->Tick();
    for (auto _ : state) eng->Tick();
    state.counters["state"] = static_cast<double>(a->Stato);
    eng.reset();
    AircraftComponent::ServicesFactory = nullptr;
    Master::GameState = eGameState::MENU;
}
BENCHMARK(BM_DeckRollStep);
