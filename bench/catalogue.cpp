// Building the whole play catalogue from a store in which every box has a record and every
// mission and tutorial also a legacy record: the menu scene does this each time it starts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"

namespace {

struct Store {
    std::filesystem::path dir;
    Store() {
        engine::log::setStderr(false);
        char tmpl[] = "/tmp/skydeck-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Prefs::Open((dir / "prefs.db").string());
        engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");
        engine::Localization::SetLanguage("english");
        Master::SetSystemLanguage("English");
        Master m;
        for (const auto& b : PlayBox::PlayBoxes) {
            engine::Prefs::SetFloat(b->RecordKey(), b->compareValue(2000.f, 1.f) > 0 ? 2000.f : 1.f);
            if (!b->oldLevelName.empty()) engine::Prefs::SetFloat(b->oldLevelName, 5.0f);
        }
    }
    ~Store() {
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
    }
};

void BM_LoadPlayBoxes(benchmark::State& state) {
    static Store store;
    for (auto _ : state) {
        PlayBox::LoadPlayBoxes();
        benchmark::DoNotOptimize(PlayBox::PlayBoxes.data());
    }
    state.counters["stars"] = double(PlayBox::GetTotalStars());
    state.counters["boxes"] = double(PlayBox::PlayBoxes.size());
}
BENCHMARK(BM_LoadPlayBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
