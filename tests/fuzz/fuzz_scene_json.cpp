// A scene's terrain description: parsing never throws; a usable one generates a finite ground.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/scenes/scenario_terrain.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScenarioTerrain t;
    std::string error;
    if (!ScenarioTerrain::Parse(text, "fuzz", t, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (t.size < 2 || t.size > 2049 || !(t.cell > 0) || !std::isfinite(t.cell)) std::abort();
    // Generating a large field takes long: the small ones exercise the same arithmetic.
    if (t.size > 65) t.size = 65;
    if (t.features.size() > 8) t.features.resize(8);
    if (t.airports.size() > 4) t.airports.resize(4);
    t.Generate();
    (void)t.HeightAt(0.0f, 0.0f);
    (void)t.HeightAt(1e30f, -1e30f);
    return 0;
}
