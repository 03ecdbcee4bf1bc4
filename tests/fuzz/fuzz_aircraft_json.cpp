// An aircraft's data file: parsing never throws, and every value it keeps is finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "aircraft/aircraft_tuning.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    AircraftTuning t;
    ParseAircraftTuning(json, "fuzz.json", t);
    for (const float v : {t.EmptyWeight, t.MaxPower, t.MaxSpeed, t.StallSpeed, t.WheelFront.radius,
                          t.CenterOfMass.x, t.BodySize.y, t.HookPosition.z})
        if (!std::isfinite(v)) std::abort();
    return 0;
}
