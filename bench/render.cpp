// Frame time of a flight view at 1280x720 on the machine's GL (llvmpipe on the build machines):
// a 20 km island terrain in 64 chunks with levels of detail, the sea, fog, the sky and the sun,
// seen from an aircraft flying over it. Reports the median and the 99th percentile (the frame
// budget is 16.7 ms).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "frontend/render/terrain_mesh.h"

namespace {

float Island(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    const float base = 900.0f * std::max(0.0f, 1.0f - r / 7000.0f);
    return base + 120.0f * std::sin(x * 0.0013f) * std::cos(z * 0.0011f) + 40.0f * std::sin(x * 0.007f + z * 0.005f) - 30.0f;
}

void BM_FlightFrame(benchmark::State& state) {
    auto ctx = engine::HeadlessContext::Create(1280, 720);
    if (!ctx) {
        state.SkipWithError("no headless GL");
        return;
    }
    engine::Engine eng;
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogMode = engine::FogMode::Exponential;
    engine::RenderSettings::fogDensity = 0.00012f;
    auto* sun = engine::GameObject::Create("Sun");
    sun->transform().setEulerAngles({40, 30, 0});
    sun->AddComponent<engine::Light>();
    BuildTerrainMesh(Island, TerrainMeshSettings{});
    BuildSea(60000.0f);
    auto* camGo = engine::GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->farClipPlane = 20000;
    cam->nearClipPlane = 1;

    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        // a circuit round the island at 600 m, looking a little down
        const float a = frame++ * 0.01f;
        camGo->transform().setPosition({8000 * std::sin(a), 600, -8000 * std::cos(a)});
        camGo->transform().setEulerAngles({8, glm::degrees(a) - 90.0f, 0});
        const auto t0 = std::chrono::steady_clock::now();
        ctx->RenderFrame();
        ctx->Finish();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(ms.back() / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * 0.99))];
        state.counters["triangles"] = ctx->renderer().stats().triangles;
        state.counters["draw_calls"] = ctx->renderer().stats().drawCalls;
    }
}
BENCHMARK(BM_FlightFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
