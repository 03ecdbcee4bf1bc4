#include "terrain/clouds.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/culture.h"
#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "terrain/dw_weather_set.h"

namespace {

// The clouds draw from a generator of their own: placing them (only a drawn flight has them)
// must not move the game's seeded draws, or a drawn flight would fly other gusts.
struct Draws {
    std::uint32_t s;
    float Next01() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    int Range(int a, int b) { return b <= a ? a : a + std::min(b - a - 1, static_cast<int>(Next01() * (b - a))); }
    float Range(float a, float b) { return a + (b - a) * Next01(); }
};

}  // namespace

void Clouds::Start() {
    const DW_WeatherSet* ws = DW_WeatherSet::instance.get();
    const float c = ws ? ws->CloudsDensity() : 0.0f;
    const int lo = static_cast<int>(engine::RoundHalfEven(c * min));
    const int hi = static_cast<int>(engine::RoundHalfEven(c * max));
    const engine::Vector3 at = transform().position();
    // the same clouds for the same place and weather
    std::uint32_t seed = 2166136261u;
    for (float v : {at.x, at.y, at.z, c, ws && ws->currentWeather ? ws->currentWeather->TimeUTC : 0.0f})
        seed = (seed ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(v * 16.0f))) * 16777619u;
    Draws rng{seed | 1u};
    const int n = rng.Range(lo, hi);
    const engine::Template tpl = engine::Resources::Load(kTemplate);
    for (int i = 0; i <= n; ++i) {
        const float r1 = rng.Range(-1.0f, 1.0f), r2 = rng.Range(-1.0f, 1.0f);
        const engine::Vector3 p{at.x + range * r1, at.y, at.z + range * r2};
        if (engine::Instantiate(tpl, p, engine::Quaternion(1, 0, 0, 0), &transform())) ++made;
    }
}
