// One METAR line: decoding never fails, and the record it gives is usable.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terrain/dw_weather.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const DW_Weather w(45.0f, 10.0f, line);
    // Wind and direction at most three unsigned digits (a drawn wind 0..10 m/s, a drawn direction
    // 0..359), gusts never negative.
    if (!(w.Wind >= 0.0f && w.Wind <= 999.0f)) std::abort();
    if (!(w.WindDirection >= 0.0f && w.WindDirection <= 999.0f)) std::abort();
    if (!(w.WindDuration >= 0.5f) || !(w.WindStrenght > 0.0f)) std::abort();
    if (!(w.CloudsBase > 0.0f) || !std::isfinite(w.CloudsBase)) std::abort();
    if (int(w.WeatherType) < 0 || int(w.WeatherType) > int(DW_WeatherType::Snow)) std::abort();
    return 0;
}
