// The aircraft's real-time shadow per frame: the drawn F-18 and C-130 models cast along the sun onto
// a runway below, the silhouette rasterised again each frame (the top tier) at 256 and 64 pixels,
// then only laid (the lower tiers' frames between redraws). CPU only: no GL involved.
#include <memory>

#include <benchmark/benchmark.h>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_shadow.h"
#include "aircraft/aircraft_templates.h"
#include "aircraft/aircraft_tuning.h"
#include "aircraft/running_flight.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "frontend/render/aircraft_models.h"

namespace {

// Serves the benchmark's aircraft as the running flight's player aircraft. The pointer is not
// owned, so the flight must be uninstalled before the engine that holds the aircraft goes.
class Player : public RunningFlight {
public:
    explicit Player(Aircraft* a) : a_(a) {}
    Aircraft* PlayerAircraft() const override { return a_; }

private:
    Aircraft* a_;
};

void BM_ShadowFrame(benchmark::State& state) {
    const char* id = state.range(0) == 0 ? "F18" : "C130";
    const bool redraw = state.range(1) != 0;
    // The two heights fall on either side of the 55 m named at the registration below.
    const float altitude = state.range(2) != 0 ? 80.f : 3.f;
    auto eng = std::make_unique<engine::Engine>();
    RegisterAircraftTemplates();
    ShadowTierSource = [redraw] { return ShadowTier{1, true, redraw ? 3 : 0}; };
    engine::GameObject* ground = engine::GameObject::Create("runway");
    ground->setLayer(15);
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->setSize({400, 1, 3000});
    // A box 1 m thick centred at -0.5 has its top at y = 0, so `altitude` is also the height above
    // the runway.
    box->setCenter({0, -0.5f, 0});
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform().setEulerAngles({55, 30, 0});
    engine::RenderSettings::sun = sun->AddComponent<engine::Light>();
    engine::GameObject* aircraft = engine::GameObject::Create("Aircraft");
    const AircraftTuning tuning = LoadAircraftTuning(id);
    auto* comp = aircraft->AddComponent<AircraftComponent>(id, tuning);
    comp->setEnabled(false);
    BuildAircraftModel(id, *aircraft, engine::Vector3(tuning.BodySize.x, tuning.BodySize.y, tuning.BodySize.z));
    aircraft->transform().setPosition({0, altitude, 0});
    // Altitude is a field apart from the transform's position, so both are given the same value.
    comp->aircraft()->Altitude = altitude;
    RunningFlight::Install(std::make_unique<Player>(comp->aircraft()));
    engine::GameObject* hd = engine::Instantiate(engine::Resources::Load("Aircrafts/Shared/BlobShadowHD"));
    auto* shadow = hd->GetComponent<CharacterShadow>();
    shadow->target = &aircraft->transform();
    // These frames run before `before` is read, so redraws made while the scene settles stay out
    // of the counter.
    eng->RunFrames(2);
    int before = shadow->renders();
    for (auto _ : state) {
        // Called directly, so the timing holds the shadow's work and no engine frame.
        shadow->LateUpdate();
        benchmark::ClobberMemory();
    }
    // Average per iteration: 1 means a redraw each time, 0 that the picture was only laid.
    state.counters["redraws"] = static_cast<double>(shadow->renders() - before) / static_cast<double>(state.iterations());
    state.counters["picture"] = shadow->decal().size();
    // These globals refer to objects of this run, so they are cleared while the engine still
    // exists; the next run sets its own.
    RunningFlight::Install(nullptr);
    ShadowTierSource = nullptr;
    engine::RenderSettings::sun = nullptr;
    eng.reset();
}

}  // namespace

// aircraft (0 F18, 1 C130), redraw every frame, above 55 m
BENCHMARK(BM_ShadowFrame)
    ->ArgNames({"C130", "redraw", "high"})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 1})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMicrosecond);
