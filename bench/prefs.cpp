// Cost of a durable preference write (one fsync'd WAL commit) and of a cached read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace {

// A store in a fresh temporary folder, removed when the benchmark ends.
struct TempStore {
    std::string dir;
    TempStore() {
        std::string templ = (std::filesystem::temp_directory_path() / "bench_prefs_XXXXXX").string();
        dir = mkdtemp(templ.data()) ? templ : std::string();
        engine::Prefs::Open(dir + "/prefs.db");
    }
    ~TempStore() {
        engine::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void SetFloatNewKey(benchmark::State& state) {
    TempStore store;
    long i = 0;
    for (auto _ : state) engine::Prefs::SetFloat("key" + std::to_string(i++), 0.5f);
}
BENCHMARK(SetFloatNewKey)->Unit(benchmark::kMicrosecond);

void SetFloatExistingKey(benchmark::State& state) {
    TempStore store;
    engine::Prefs::SetFloat("weathertime", 0.5f);
    float v = 0.0f;
    for (auto _ : state) engine::Prefs::SetFloat("weathertime", v += 0.25f);
}
BENCHMARK(SetFloatExistingKey)->Unit(benchmark::kMicrosecond);

void GetFloat(benchmark::State& state) {
    TempStore store;
    for (int i = 0; i < 100; ++i) engine::Prefs::SetFloat("key" + std::to_string(i), float(i));
    const std::string key = "key42";
    for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetFloat(key, -1.0f));
}
BENCHMARK(GetFloat);

}  // namespace
