// One physics step of a flight scene, and 1000 ray casts into it: a carrier deck mesh of about
// 330 m with a few hundred triangles on a moving kinematic body, an aircraft body on three
// wheels resting on it, "over_" triggers on the deck and a height field under the sea.
// BM_PhysicsStep/<height field samples a side, 0 none>/<triggers>: the step must not grow with
// the terrain, and the trigger pass only with the pairs that can touch.
// BM_PhysicsStepHeightFieldAgainstNone: the 513 x 513 and no height field steps taken in turns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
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

// The step with a 513 x 513 height field against the step with none, in turns: a block of steps
// of one scene, then of the other, and the next pair the other way round, so that a change of
// the machine's load in between falls on both alike (one run after the other, a load change of
// this shared machine moved the figures by 15%). Each block's processor time per step goes into
// its scene's list; the counters are the fastest block and the median block of each, and the
// ratios of the two (the target: the median ratio at most 1.10). The fastest block is the least
// disturbed one; the median says what a step usually costs.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_PhysicsStepHeightFieldAgainstNone(benchmark::State& state) {
    constexpr int kSteps = 100;  // a block: 2 s of flight
    FlightScene none(0, 10), field(513, 10);
    std::vector<double> tNone, tField;
    auto block = [](FlightScene& s) {
        const double t0 = ThreadSeconds();
        for (int i = 0; i < kSteps; ++i) s.step();
        return (ThreadSeconds() - t0) / kSteps;
    };
    bool noneFirst = true;
    for (auto _ : state) {
        if (noneFirst) {
            tNone.push_back(block(none));
            tField.push_back(block(field));
        } else {
            tField.push_back(block(field));
            tNone.push_back(block(none));
        }
        noneFirst = !noneFirst;
    }
    const double us = 1e6;
    const double minNone = *std::min_element(tNone.begin(), tNone.end()), minField = *std::min_element(tField.begin(), tField.end());
    const double medNone = Median(tNone), medField = Median(tField);
    state.counters["none_min_us"] = minNone * us;
    state.counters["none_median_us"] = medNone * us;
    state.counters["hf513_min_us"] = minField * us;
    state.counters["hf513_median_us"] = medField * us;
    state.counters["ratio_min"] = minField / minNone;
    state.counters["ratio_median"] = medField / medNone;
    benchmark::DoNotOptimize(none.aircraft->position());
    benchmark::DoNotOptimize(field.aircraft->position());
}
BENCHMARK(BM_PhysicsStepHeightFieldAgainstNone)->Iterations(40)->Unit(benchmark::kMillisecond);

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
