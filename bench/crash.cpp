// The crash effects: the explosion made where an aircraft hits (fireball, smoke that dies down,
// debris pieces thrown out with their smoke trails, all gone after their time) spawned and run
// over its whole life on a ground; and an engine frame a second after an F-18 explodes there,
// with its wreck burning beside the explosion.
#include <benchmark/benchmark.h>

#include <memory>

#include "aircraft/aircraft_component.h"
#include "aircraft/crash_effects.h"
#include "core/explosion_templates.h"
#include "core/flight_aircraft_services.h"
#include "core/level.h"
#include "core/master.h"
#include "core/scenes/flight_world.h"
#include "core/scenes/scene_colliders.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"

namespace {

constexpr int kGroundLayer = 15;

std::unique_ptr<engine::Engine> CrashScene() {
    engine::log::setStderr(false);
    auto eng = std::make_unique<engine::Engine>();
    eng->setFrameTime(engine::Time::fixedDeltaTime());
    Master::EnsureInitialised();
    RegisterFlightAircraft();
    engine::Random::InitState(7);
    engine::GameObject* ground = engine::GameObject::Create("Terrain");
    ground->setLayer(kGroundLayer);
    SceneColliders::AddBox(*ground, engine::Vector3(4000, 10, 4000), engine::Vector3(0, -5, 0), false);
    return eng;
}

int Particles() {
    int n = 0;
    for (engine::ParticleSystem* ps : engine::FindObjectsOfType<engine::ParticleSystem>()) n += ps->particleCount();
    return n;
}

// One explosion from its spawn until its last object is gone.
void BM_ExplosionLife(benchmark::State& state) {
    auto eng = CrashScene();
    const int frames = static_cast<int>((kExplosionLifetime + 0.5f) / engine::Time::fixedDeltaTime());
    int peak = 0, pieces = 0;
    for (auto _ : state) {
        engine::GameObject* e = engine::Instantiate(engine::Resources::Load(kExplosionTemplate),
                                                    engine::Vector3(0, 1, 0), engine::Quat::Identity());
        benchmark::DoNotOptimize(e);
        for (int i = 0; i < frames; ++i) {
            eng->Tick();
            if (i == 60) {
                state.PauseTiming();
                peak = Particles();
                pieces = 0;
                for (engine::Rigidbody* rb : engine::FindObjectsOfType<engine::Rigidbody>())
                    pieces += rb->gameObject().layer() == kDebrisLayer;
                state.ResumeTiming();
            }
        }
    }
    state.counters["frames"] = frames;
    state.counters["particles_at_1s"] = peak;
    state.counters["debris"] = pieces;
    state.counters["left"] = engine::GameObject::Find("/BasicExplosion") ? 1 : 0;
    eng.reset();
}
BENCHMARK(BM_ExplosionLife)->Unit(benchmark::kMillisecond);

// The spawn alone: the template made and its first frame (the debris thrown out).
void BM_ExplosionSpawn(benchmark::State& state) {
    auto eng = CrashScene();
    for (auto _ : state) {
        engine::GameObject* e = engine::Instantiate(engine::Resources::Load(kExplosionTemplate),
                                                    engine::Vector3(0, 1, 0), engine::Quat::Identity());
        eng->Tick();
        state.PauseTiming();
        // let it go before the next one, off the clock
        for (int i = 0; i < static_cast<int>((kExplosionLifetime + 0.5f) / engine::Time::fixedDeltaTime()); ++i)
            eng->Tick();
        state.ResumeTiming();
        benchmark::DoNotOptimize(e);
    }
    eng.reset();
}
BENCHMARK(BM_ExplosionSpawn)->Unit(benchmark::kMicrosecond)->Iterations(40);

// An engine frame one to three seconds after an F-18 explodes on the ground: its wreck's fire and
// smoke, the fireball fading, the smoke column and the debris with their trails.
void BM_CrashFrame(benchmark::State& state) {
    auto eng = CrashScene();
    FlightAircraftServices::LevelLoadTime = -1000.f;
    Level* level = engine::GameObject::Create("Level")->AddComponent<Level>();
    engine::GameObject* go = nullptr;
    Aircraft* a = nullptr;
    int frame = 0;
    auto crash = [&] {
        if (go) engine::Destroy(go);
        eng->Tick();
        go = engine::Instantiate(engine::Resources::Load("Aircrafts/F18/Aircraft"));
        a = AircraftComponent::Find(*go);
        a->SetPosition(0, 2, 0);
        level->ActiveAircraft = ActiveAircraftRef(go, a);
        eng->Tick();
        level->SetResumed();
        a->Collisione("Terrain");
        for (int i = 0; i < 60; ++i) eng->Tick();
        frame = 0;
    };
    crash();
    for (auto _ : state) {
        eng->Tick();
        if (++frame == 120) {  // two seconds on: crash again, off the clock
            state.PauseTiming();
            crash();
            state.ResumeTiming();
        }
    }
    state.counters["particles"] = Particles();
    state.counters["state"] = a ? static_cast<double>(a->Stato) : -1.0;
    eng.reset();
    Master::GameState = eGameState::MENU;
}
BENCHMARK(BM_CrashFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
