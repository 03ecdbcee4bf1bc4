#include "terrain/clouds.h"

#include "engine/base/culture.h"
#include "engine/base/random.h"
#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "terrain/dw_weather_set.h"

void Clouds::Start() {
    const DW_WeatherSet* ws = DW_WeatherSet::instance.get();
    const float c = ws ? ws->CloudsDensity() : 0.0f;
    const int lo = static_cast<int>(engine::RoundHalfEven(c * min));
    const int hi = static_cast<int>(engine::RoundHalfEven(c * max));
    const int n = engine::Random::Range(lo, hi);
    const engine::Template tpl = engine::Resources::Load(kTemplate);
    const engine::Vector3 at = transform().position();
    for (int i = 0; i <= n; ++i) {
        const float r1 = engine::Random::Range(-1.0f, 1.0f), r2 = engine::Random::Range(-1.0f, 1.0f);
        const engine::Vector3 p{at.x + range * r1, at.y, at.z + range * r2};
        if (engine::Instantiate(tpl, p, engine::Quaternion(1, 0, 0, 0), &transform())) ++made;
    }
}
