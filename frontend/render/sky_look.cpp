#include "frontend/render/sky_look.h"

#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "terrain/dovrel_water.h"
#include "terrain/dw_weather_set.h"
#include "terrain/sky_state.h"

using engine::Color;
using engine::RenderSettings;
using engine::Vector3;

namespace {

float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }


}  // namespace

SkyLook CurrentSkyLook() {
    const SkyState& s = SkyState::Current();
    SkyLook look;
    look.sunDirection = s.sunDirection;
    look.sunColor = s.sunColor;
    look.ambient = s.ambientColor;
    // the weather set owns the fog switch and density; handing them back unchanged keeps them so
    look.fog = s.fogEnabled;
    look.fogDensity = s.fogDensity;
    look.fogColor = s.fogColor;
    look.fogginess = s.fogginess;
    look.cloudCover = s.cloudCover;
    look.cloudBase = s.cloudBase;
    look.cloudColor = {s.cloudColor.r, s.cloudColor.g, s.cloudColor.b, 1.0f};
    look.belowClouds = s.belowClouds;
    // Above the base the sky drops its clouds, but the layer under the aircraft stays: it is drawn
    // with the record's own cover.
    if (!s.belowClouds && DW_WeatherSet::instance && DW_WeatherSet::instance->currentWeather) {
        static constexpr float kCover[] = {0.0f, 0.3f, 0.5f, 0.7f, 1.0f};  // None .. Overcast
        const int type = static_cast<int>(DW_WeatherSet::instance->currentWeather->CloudType);
        if (type >= 0 && type < 5) look.cloudCover = std::max(look.cloudCover, kCover[type]);
    }
    look.flash = s.lightningFlash;
    look.wind = s.wind;
    return look;
}

float SunElevation(const Vector3& d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(len > 0.0f)) return 90.0f;
    return std::asin(std::clamp(d.y / len, -1.0f, 1.0f)) * 57.29578f;
}

SkyColors ClearSkyColors(float e) {
    const Color dayZ{0.16f, 0.36f, 0.72f}, dayH{0.68f, 0.78f, 0.90f};
    const Color duskZ{0.14f, 0.20f, 0.42f}, duskH{0.93f, 0.58f, 0.34f};
    const Color nightZ{0.008f, 0.012f, 0.035f}, nightH{0.025f, 0.035f, 0.07f};
    const Color daySun{1.0f, 0.97f, 0.85f}, duskSun{1.0f, 0.55f, 0.25f};
    SkyColors c;
    const float day = Smooth(-1.0f, 12.0f, e);  // dusk -> day
    const float lit = Smooth(-9.0f, -1.0f, e);  // night -> dusk
    c.zenith = Mix(nightZ, Mix(duskZ, dayZ, day), lit);
    c.horizon = Mix(nightH, Mix(duskH, dayH, day), lit);
    c.sunDisc = Mix(duskSun, daySun, Smooth(0.0f, 15.0f, e));
    c.stars = 1.0f - Smooth(-8.0f, -2.0f, e);
    return c;
}

void ApplySkyLook(const SkyLook& look, float time, engine::Light* sun) {
    const float elevation = SunElevation(look.sunDirection);
    SkyColors sky = ClearSkyColors(elevation);
    const float cover = std::clamp(look.cloudCover, 0.0f, 1.0f);
    // under a thick layer the whole sky is the cloud's underside, and no star shows
    if (look.belowClouds && cover > 0.0f) {
        const float k = Smooth(0.4f, 1.0f, cover);
        const float light = std::clamp(0.35f + 0.65f * (1.0f - sky.stars), 0.05f, 1.0f);
        const Color grey = Scale(look.cloudColor, 0.62f * light * (1.0f - 0.9f * sky.stars));
        sky.zenith = Mix(sky.zenith, grey, k);
        sky.horizon = Mix(sky.horizon, Scale(grey, 1.15f), k);
        sky.stars *= 1.0f - k;
    }
    const float haze = std::clamp(look.fogginess, 0.0f, 1.0f);
    if (look.fog) sky.horizon = Mix(sky.horizon, look.fogColor, 0.3f + 0.7f * haze);
    RenderSettings::skyZenithColor = sky.zenith;
    RenderSettings::skyHorizonColor = sky.horizon;
    RenderSettings::sunDiscColor = sky.sunDisc;
    RenderSettings::starBrightness = sky.stars;
    RenderSettings::ambientLight = look.ambient;

    // the fog's mode and distances are the weather's when it loads and a mission's after that
    RenderSettings::fog = look.fog;
    RenderSettings::fogDensity = std::max(0.0f, look.fogDensity);
    RenderSettings::fogColor = look.fogColor;

    RenderSettings::cloudCover = cover;
    RenderSettings::cloudHeight = look.cloudBase;
    RenderSettings::cloudColor = look.cloudColor;
    RenderSettings::cloudOffset = {-look.wind.x * time, -look.wind.z * time};

    RenderSettings::flash = std::clamp(look.flash, 0.0f, 1.0f);
    if (!DovrelWater::Active()) RenderSettings::waterTime = time;  // else the sea keeps its own clock

    if (sun) {
        const Vector3 d = engine::Vec3::Normalized(look.sunDirection);
        sun->transform().setRotation(engine::Quat::LookRotation(-d, std::abs(d.y) > 0.99f ? engine::Vec3::Forward() : engine::Vec3::Up()));
        // no light from below the horizon; it fades in as the sun clears it
        const float k = Smooth(-2.0f, 4.0f, elevation);
        sun->color = {look.sunColor.r, look.sunColor.g, look.sunColor.b, 1.0f};
        sun->intensity = k;
    }
}
