// The UI benchmarks' frame loop: `perFrame` then the draw list, once per iteration, with the
// list's size as counters.
#pragma once

#include <benchmark/benchmark.h>

#include "engine/ui/ui.h"

template <class PerFrame>
void DrawUIFrames(benchmark::State& state, engine::UIRoot& root, PerFrame perFrame) {
    engine::UIDrawList list;
    root.BuildDrawList(list);  // glyphs rasterised once
    for (auto _ : state) {
        perFrame();
        root.BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["quads"] = static_cast<double>(list.indices.size() / 6);
    state.counters["batches"] = static_cast<double>(list.commands.size());
}
