// One physics step of a flight scene, and 1000 ray casts into it: a carrier deck mesh of about
// 330 m with a few hundred triangles on a moving kinematic body, an aircraft body on three
// wheels resting on it, "over_" triggers on the deck and a height field under the sea.
// BM_PhysicsStep/<height field samples a side, 0 none>/<triggers>: the step must not grow with
// the terrain, and the trigger pass only with the pairs that can touch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

struct FlightScene {
    PhysicsWorld world;
    PhysicsBody* ship = nullptr;
    PhysicsBody* aircraft = nullptr;
    float shipZ = 0;

    explicit FlightScene(int n = 257, int triggers = 10) {
        // Terrain: n x n samples spanning 10 km, gentle hills, below the sea surface near the ship.
        if (n > 1) {
            std::vector<float> h(std::size_t(n) * n);
            const float k = 256.0f / float(n - 1);  // the same hills at every resolution
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < n; ++x)
                    h[std::size_t(z) * n + x] = -30.0f + 60.0f * std::sin(x * k * 0.05f) * std::cos(z * k * 0.04f);
            const float cell = 10240.0f / float(n - 1);
            world.createShape(ShapeDesc::HeightField(n, n, h, Vector3(cell, 1, cell)), nullptr,
                              Pose{Vector3(-5120, 0, -5120), {}}, 15);
        }
        world.createShape(ShapeDesc::Box(Vector3(20000, 10, 20000)), nullptr, Pose{Vector3(0, -5, 0), {}}, 15);  // sea

        // Deck: a 34 x 10 grid of quads over 330 m x 76 m (680 triangles), 20 m above the sea.
        std::vector<Vector3> v;
        std::vector<std::uint32_t> idx;
        const int gx = 10, gz = 34;
        for (int z = 0; z <= gz; ++z)
            for (int x = 0; x <= gx; ++x) v.push_back(Vector3(-38 + 76.0f * x / gx, 20.0f, -165 + 330.0f * z / gz));
        for (int z = 0; z < gz; ++z)
            for (int x = 0; x < gx; ++x) {
                std::uint32_t a = z * (gx + 1) + x, b = a + 1, c = a + gx + 1, d = c + 1;
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        ship = world.createBody(Pose{}, 1.0f, true);
        world.createShape(ShapeDesc::Mesh(v, idx), ship, Pose{}, 13);
        // Triggers in rows of ten along the deck, the rows side by side across it.
        for (int i = 0; i < triggers; ++i) {
            const float x = -30.0f + 60.0f * float(i / 10 % 4) / 3.0f, y = 25.0f + 12.0f * float(i / 40);
            world.createShape(ShapeDesc::Box(Vector3(30, 10, 30)), ship, Pose{Vector3(x, y, -140 + 30.0f * (i % 10)), {}}, 2, true);
        }

        aircraft = world.createBody(Pose{Vector3(0, 20.8f, 0), {}}, 20000.0f);
        world.createShape(ShapeDesc::Box(Vector3(12, 3, 17)), aircraft, Pose{}, 9, true);
        for (Vector3 p : {Vector3(0, 0, 5), Vector3(-2, 0, -1), Vector3(2, 0, -1)}) {
            PhysicsWheel* w = world.createWheel(aircraft, p);
            w->radius = 0.5f;
            w->suspensionDistance = 0.4f;
            w->spring = 300000;
            w->damper = 40000;
            w->brakeTorque = 100000;  // parked: it rides with the ship
        }
        for (int i = 0; i < 100; ++i) step();  // settle on the deck
    }
    void step() {
        shipZ += 10.0f * 0.02f;
        ship->moveTo(Pose{Vector3(0, 0, shipZ), {}});
        world.step(0.02f);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    FlightScene scene(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) scene.step();
    int grounded = 0;
    for (auto& [id, w] : scene.world.wheels()) grounded += w->isGrounded();
    state.counters["wheels_grounded"] = grounded;
    benchmark::DoNotOptimize(scene.aircraft->position());
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"hf", "triggers"})
    ->ArgsProduct({{0, 257, 513, 1025}, {10}})
    ->ArgsProduct({{257}, {40, 160}})
    ->Unit(benchmark::kMicrosecond);

// Building a world with a height field: what a flight pays before its first step.
void BM_HeightFieldCreate(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<float> h(std::size_t(n) * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) h[std::size_t(z) * n + x] = 60.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
    for (auto _ : state) {
        PhysicsWorld world;
        world.createShape(ShapeDesc::HeightField(n, n, h, Vector3(40, 1, 40)), nullptr, Pose{}, 15);
        benchmark::DoNotOptimize(world.bodies().size());
    }
}
BENCHMARK(BM_HeightFieldCreate)->ArgName("hf")->Arg(257)->Arg(513)->Unit(benchmark::kMillisecond);

void BM_Raycast1000(benchmark::State& state) {
    FlightScene scene;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int i = 0; i < 1000; ++i) {
            // Down from 2 km over a 4 km square, as the altitude rays and the wheels cast them.
            Vector3 o(-2000.0f + 4000.0f * float(i % 32) / 31, 2000.0f, -2000.0f + 4000.0f * float(i / 32) / 31);
            RayHit hit;
            hits += scene.world.raycast(o, Vector3(0, -1, 0), 10000.0f, 0xA000u, hit);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

}  // namespace
