/*
 * Turns position, UTC date and the cloud and fog settings into one SkyState a frame. LateUpdate
 * calls Compose, which joins the sun's position with what the weather set, its events, the render
 * settings and the scenery host hold at that moment, then lights the scene from the result and
 * publishes it. The composed record is not kept here, so a changed field shows at the next
 * LateUpdate. Awake and OnDestroy keep the shared instance and the sun hook of DW_Weather in step.
 */
#include "terrain/dw_sky.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/transform.h"
#include "terrain/dw_solarzenith.h"
#include "terrain/dw_weather.h"
#include "terrain/dw_weather_events.h"
#include "terrain/dw_weather_set.h"
#include "terrain/scenery_host.h"

namespace {

// Eased step from 0 at a to 1 at b, flat outside; a and b must differ. Smooth(-6, 10, -2) has t =
// 0.25 and gives 0.0625 * 2.5 = 0.156.
float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

engine::Color Scaled(const engine::Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

void DW_Sky::Awake() {
    instance = this;
    // The weather icon reads the sun of the sky while there is one.
    DW_Weather::SkySunZenith = [](float& zenith) {
        // Looked up at each call instead of captured, so without a sky the hook returns false and
        // leaves zenith untouched.
        DW_Sky* sky = instance.get();
        if (!sky) return false;
        zenith = sky->SunZenith();
        return true;
    };
}

void DW_Sky::OnDestroy() {
    instance.ResetIf(this);
    // The hook goes only when no instance is left, so another registered sky keeps it.
    if (!instance) DW_Weather::SkySunZenith = nullptr;
    SkyState::Reset();
}

float DW_Sky::SunZenith() const { return DW_SolarZenith::ComputeSolarZenith(Latitude, Longitude, CycleDate); }

engine::Vector3 DW_Sky::SunDirection() const {
    float zenith = 0.0f, azimuth = 0.0f;
    DW_SolarZenith::ComputeSolarPosition(Latitude, Longitude, CycleDate, zenith, azimuth);
    // Elevation and azimuth in radians; x is east and z north. Zenith 60 and azimuth 90 give about
    // (0.87, 0.5, 0).
    const float e = (90.0f - zenith) * 0.017453292f, a = azimuth * 0.017453292f;
    return {std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
}

// Daylight white at a high sun, orange near the horizon, a dark blue-grey at night; then the
// cloud brightness.
engine::Color DW_Sky::CloudColor() const {
    const float elevation = 90.0f - SunZenith();
    const float day = Smooth(-6.0f, 10.0f, elevation), warm = 1.0f - Smooth(0.0f, 20.0f, elevation);
    const engine::Color noon{1.0f, 1.0f, 1.0f, 1.0f}, dusk{1.0f, 0.72f, 0.52f, 1.0f}, night{0.16f, 0.18f, 0.24f, 1.0f};
    // The orange is weighted by day, so it fades with the light: at 2 degrees of elevation day is
    // 0.5 and warm 0.97, a mix of 0.49.
    const engine::Color lit = Mix(noon, dusk, warm * day);
    engine::Color c = Mix(night, lit, day);
    // Brightness 0 still leaves 35 percent of the colour.
    const float b = 0.35f + 0.65f * std::clamp(CloudBrightness, 0.0f, 1.0f);
    c = Scaled(c, b);
    c.a = 1.0f;
    return c;
}

SkyState DW_Sky::Compose() const {
    SkyState s;
    float zenith = 0.0f, azimuth = 0.0f;
    DW_SolarZenith::ComputeSolarPosition(Latitude, Longitude, CycleDate, zenith, azimuth);
    s.sunZenith = zenith;
    s.sunElevation = 90.0f - zenith;
    s.sunDirection = SunDirection();
    s.daylight = Smooth(-6.0f, 10.0f, s.sunElevation);
    s.latitude = Latitude;
    s.longitude = Longitude;
    s.utcDate = CycleDate;

    // Without a weather set the scene counts as below the clouds and night follows from the zenith
    // alone.
    const DW_WeatherSet* ws = DW_WeatherSet::instance.get();
    s.belowClouds = ws ? ws->isUnder : true;
    s.night = ws ? ws->isNight : zenith > DW_WeatherSet::kNightZenith;
    s.cloudBase = ws ? ws->cloudBase : 3000.0f;
    s.cloudCover = std::clamp(CloudDensity, 0.0f, 1.0f);
    s.cloudSharpness = CloudSharpness;
    s.cloudBrightness = CloudBrightness;
    s.cloudColor = CloudColor();
    s.cloudColor.a = 0.7f;
    s.fogginess = std::clamp(Fogginess, 0.0f, 1.0f);

    // Sunlight: warm and weak near the horizon, gone below it, dimmed under a thick layer.
    const float warm = 1.0f - Smooth(0.0f, 25.0f, s.sunElevation);
    const float up = Smooth(-2.0f, 8.0f, s.sunElevation);
    // The layer shades only what is below it: a cover of 0.5 leaves 0.6 of the sunlight and,
    // further down, 0.85 of the ambient light.
    const float shade = s.belowClouds ? 1.0f - 0.8f * s.cloudCover : 1.0f;
    s.sunColor = Scaled(Mix({1.0f, 0.98f, 0.92f, 1.0f}, {1.0f, 0.62f, 0.36f, 1.0f}, warm), up * shade);
    const engine::Color dayAmbient{0.42f, 0.44f, 0.48f, 1.0f}, nightAmbient{0.05f, 0.06f, 0.10f, 1.0f};
    s.ambientColor = Scaled(Mix(nightAmbient, dayAmbient, s.daylight), s.belowClouds ? 1.0f - 0.3f * s.cloudCover : 1.0f);
    const engine::Color dayFog{0.66f, 0.76f, 0.86f, 1.0f}, greyFog{0.62f, 0.64f, 0.66f, 1.0f};
    s.fogColor = Scaled(Mix(dayFog, greyFog, s.fogginess), 0.08f + 0.92f * s.daylight);
    s.fogColor.a = 1.0f;

    // Fog switch and density are taken over from the engine; Fogginess only shifts the fog colour
    // here.
    s.fogEnabled = engine::RenderSettings::fog;
    s.fogDensity = engine::RenderSettings::fogDensity;

    if (const DW_WeatherEvents* ev = ws ? ws->WeatherEvents : nullptr) {
        s.storm = ev->IsStorming;
        // Snow wins over rain, and a storm without either flag counts as rain.
        s.precipitation = ev->IsSnowing ? PrecipitationKind::Snow
                          : (ev->IsRaining || ev->IsStorming) ? PrecipitationKind::Rain
                                                              : PrecipitationKind::None;
        s.precipitationIntensity = ev->IsStorming ? 1.0f : s.precipitation != PrecipitationKind::None ? 0.6f : 0.0f;
        s.precipitationOrigin = ev->effectPosition;
        s.precipitationEuler = ev->effectEuler;
        s.lightningFlash = ev->thunder ? ev->flash : 0.0f;
        s.replayEffects = ev->replaySystems;
        // LateUpdate leaves the engine's ambient light alone during a flash, so the record must
        // carry that light and not the sky's own.
        if (ev->thunder) s.ambientColor = engine::RenderSettings::ambientLight;
    }

    const SceneryHost& host = SceneryHost::Get();
    s.wind = host.AircraftWind();
    s.windSpeed = engine::Vec3::Magnitude(s.wind);
    if (ws && ws->currentWeather) s.windDirection = ws->currentWeather->WindDirection;
    return s;
}

void DW_Sky::LateUpdate() {
    const SkyState s = Compose();
    // A flash owns the ambient light while it runs; the sky sets it otherwise.
    const DW_WeatherSet* ws = DW_WeatherSet::instance.get();
    const bool flashing = ws && ws->WeatherEvents && ws->WeatherEvents->thunder;
    if (!flashing) engine::RenderSettings::ambientLight = s.ambientColor;
    if (engine::Light* sun = engine::RenderSettings::sun.get()) {
        // The light shines from the sun: its forward points away from it.
        sun->transform().LookAt(sun->transform().position() - s.sunDirection,
                                std::fabs(s.sunDirection.y) > 0.99f ? engine::Vec3::Forward() : engine::Vec3::Up());
        sun->color = s.sunColor;
    }
    SkyState::Publish(s);
}
