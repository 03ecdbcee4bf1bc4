/*
 * Turns the current weather record into target values and moves the sky, the fog and the cloud
 * base towards them. LoadWeather either writes the values straight to the sky or arms a fade,
 * which enables the component so that Update runs until the deactivate timer switches it off.
 * RefreshWeather, repeated by a timer from Start on, picks the nearest station, changes sides when
 * the aircraft crosses the cloud base, and then brings the night state up to date.
 */
#include "terrain/dw_weather_set.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "terrain/dw_sky.h"
#include "terrain/dw_weather_events.h"
#include "terrain/dw_world_manager.h"
#include "terrain/lights.h"
#include "terrain/scenery_host.h"
#include "world/dw_utc.h"

namespace {

constexpr const char* kRefreshTimer = "RefreshWeather";
constexpr const char* kDeactivateTimer = "deactivate";

// Covers the fraction t of the remaining gap, so repeated steps slow down near the target: from 0
// to 1 with t = 0.5 gives 0.5, then 0.75. With t = 1 it lands on the target.
float Toward(float current, float target, float t) { return current + t * (target - current); }

}  // namespace

// The weather type sets brightness and haze first; the cloud type may then only lower the
// brightness and raise the haze, so clouds never make bad weather look clearer. Rain under an
// overcast sky keeps brightness 0.3, but its haze rises from 0.4 to 0.5, which makes the fog
// density 0.00012.
DW_WeatherSet::Targets DW_WeatherSet::TargetsFor(const DW_Weather& w) {
    Targets t{1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    switch (w.WeatherType) {
        case DW_WeatherType::Clear: t.brightness = 1.0f, t.fogginess = 0.0f; break;
        case DW_WeatherType::Fog: t.brightness = 0.4f, t.fogginess = 0.9f; break;
        case DW_WeatherType::Rain: t.brightness = 0.3f, t.fogginess = 0.4f; break;
        case DW_WeatherType::Storm: t.brightness = 0.2f, t.fogginess = 0.8f; break;
        case DW_WeatherType::Snow: t.brightness = 0.4f, t.fogginess = 1.0f; break;
    }
    switch (w.CloudType) {
        case DW_CloudType::None: t.density = 0.0f, t.sharpness = 1.0f; break;
        case DW_CloudType::Few: t.density = 0.3f, t.sharpness = 3.0f; break;
        case DW_CloudType::Scattered:
            t.density = 0.5f, t.sharpness = 1.0f;
            t.brightness = std::min(t.brightness, 0.9f);
            break;
        case DW_CloudType::Broken:
            t.density = 0.7f, t.sharpness = 0.5f;
            t.brightness = std::min(t.brightness, 0.7f);
            t.fogginess = std::max(t.fogginess, 0.2f);
            break;
        case DW_CloudType::Overcast:
            t.density = 1.0f, t.sharpness = 0.1f;
            t.brightness = std::min(t.brightness, 0.5f);
            t.fogginess = std::max(t.fogginess, 0.5f);
            break;
    }
    t.fogDensity = t.fogginess / 10000.0f + 0.00007f;
    return t;
}

DW_WeatherSet::Targets DW_WeatherSet::AboveCloudTargets(float skyCloudDensity) {
    return Targets{0.8f, 0.0f, 1.0f, 0.0f, skyCloudDensity > 0.8f ? 0.001f : 0.00008f};
}

// Judged from the record and the side of the clouds, not from the particle systems: above the
// clouds it is false even for a rain record.
bool DW_WeatherSet::isRaining() const {
    return currentWeather && isUnder &&
           (currentWeather->WeatherType == DW_WeatherType::Rain || currentWeather->WeatherType == DW_WeatherType::Storm);
}

void DW_WeatherSet::Awake() {
    instance = this;
    lightsGroups.clear();
    if (!sky) sky = gameObject().GetComponent<DW_Sky>();
    if (!WeatherEvents) WeatherEvents = gameObject().GetComponent<DW_WeatherEvents>();
    // Starts the targets at the sky's own values, so CloudsDensity answers with the scene's clouds
    // before a record is loaded.
    if (sky) {
        cloudDensity = sky->CloudDensity;
        cloudBrightness = sky->CloudBrightness;
        cloudSharpness = sky->CloudSharpness;
        atmosphereFog = sky->Fogginess;
    }
}

void DW_WeatherSet::Start() {
    InvokeRepeating(kRefreshTimer, [this] { RefreshWeather(); }, 0.1f, 3.0f);
    // A change loaded before the first frame keeps its own, longer fade.
    if (!IsInvoking(kDeactivateTimer)) Invoke(kDeactivateTimer, [this] { deactivate(); }, FadeTime);
}

void DW_WeatherSet::OnDestroy() { instance.ResetIf(this); }

void DW_WeatherSet::SetTargets(const Targets& t) {
    cloudBrightness = t.brightness;
    cloudDensity = t.density;
    cloudSharpness = t.sharpness;
    atmosphereFog = t.fogginess;
    fog = t.fogDensity;
}

void DW_WeatherSet::ArmFade() {
    setEnabled(true);
    // A deactivation still pending from an earlier fade would cut the new one short.
    CancelInvoke(kDeactivateTimer);
    // Each frame closes only a share of the gap, so one FadeTime would leave over a third of it;
    // after five, less than one percent remains.
    Invoke(kDeactivateTimer, [this] { deactivate(); }, 5.0f * FadeTime);
}

void DW_WeatherSet::deactivate() { setEnabled(false); }

// May be called repeatedly, since the start methods ignore a state that already runs.
void DW_WeatherSet::FollowPrecipitation() {
    if (!WeatherEvents || !currentWeather) return;
    switch (currentWeather->WeatherType) {
        case DW_WeatherType::Clear:
        case DW_WeatherType::Fog: WeatherEvents->EventsEnd(); break;
        case DW_WeatherType::Rain: WeatherEvents->RainStart(); break;
        case DW_WeatherType::Storm: WeatherEvents->StormStart(); break;
        case DW_WeatherType::Snow: WeatherEvents->SnowStart(); break;
    }
}

void DW_WeatherSet::ApplyNight(bool night) {
    isNight = night;
    for (LightsGroup* g : lightsGroups)
        if (g) g->SetNight(night);
}

void DW_WeatherSet::LoadWeather(const DW_WeatherPtr& weather, bool immediate) {
    if (!weather) {
        LOG_WARN("DW_WeatherSet: no weather to load; the current one stays");
        return;
    }
    currentWeather = weather;
    SetTargets(TargetsFor(*weather));
    // A faded load leaves the sky's place and date alone, and the night state to the next refresh;
    // Update moves the rest.
    if (!immediate) {
        ArmFade();
        // At or above the new base, the precipitation is left as it is.
        if (SceneryHost::Get().AircraftAltitude() < weather->CloudsBase) FollowPrecipitation();
        applied_ = true;
        return;
    }
    if (sky) {
        sky->Latitude = weather->Latitude;
        sky->Longitude = weather->Longitude;
        sky->CycleDate = weather->Date;
        sky->CloudDensity = cloudDensity;
        sky->CloudSharpness = cloudSharpness;
        sky->CloudBrightness = cloudBrightness;
        sky->Fogginess = atmosphereFog;
    }
    engine::RenderSettings::fogDensity = fog;
    // the weather's fog thins with distance; a mission that wants another sets it after this
    engine::RenderSettings::fogMode = engine::FogMode::Exponential;
    // Set without a fade, so that the next refresh tests the crossing against the new base.
    cloudBase = weather->CloudsBase;
    FollowPrecipitation();
    // Stands after the place and date are set and before the zenith is read, so that night is
    // judged for the new record.
    if (sky) sky->RecomputeSunMoon();
    // The same threshold as the refresh's: a low sun is day at the load and stays day after it.
    const float zenith = sky ? sky->SunZenith() : weather->initialSolarZenith;
    ApplyNight(zenith > kNightZenith);
    if (sky) sky->Reinitialise();
    applied_ = true;
}

void DW_WeatherSet::InitReplay() {
    if (WeatherEvents) WeatherEvents->InitReplay();
}

void DW_WeatherSet::Update() {
    if (!currentWeather) return;
    // A 0.02 s frame with a FadeTime of 5 gives 0.004; the clamp keeps a frame longer than
    // FadeTime from overshooting the target.
    const float t = std::clamp(engine::Time::deltaTime() / FadeTime, 0.0f, 1.0f);
    if (sky) {
        sky->CloudDensity = Toward(sky->CloudDensity, cloudDensity, t);
        sky->CloudSharpness = Toward(sky->CloudSharpness, cloudSharpness, t);
        sky->Fogginess = Toward(sky->Fogginess, atmosphereFog, t);
        sky->CloudBrightness = Toward(sky->CloudBrightness, cloudBrightness, t);
    }
    engine::RenderSettings::fogDensity = Toward(engine::RenderSettings::fogDensity, fog, t);
    // RefreshWeather compares the altitude with this fading value, not with the record's own base.
    cloudBase = Toward(cloudBase, currentWeather->CloudsBase, t);
}

void DW_WeatherSet::StationStep() {
    DW_WorldManager* world = DW_WorldManager::instance();
    SceneryHost& host = SceneryHost::Get();
    if (!world || host.WeatherEngine() != "real") return;
    DW_WeatherPtr best;
    // Starting from the range limit means that a station at or beyond it is never chosen; of two
    // equally near ones the first in the list wins.
    float bestDistance = kStationRange;
    for (const DW_WeatherPtr& w : world->Weathers()) {
        if (!w) continue;
        const float d = w->Distance();
        if (d < bestDistance) {
            bestDistance = d;
            best = w;
        }
    }
    if (!best) return;
    LOG_INFO("DW_WeatherSet: nearest station " << best->ToString() << " at " << bestDistance << " m");
    // Without this, the same station would be loaded and its fade armed again on every refresh.
    if (best == currentWeather) return;
    // Later records carry on from the sky's clock, so a change of station does not make the time
    // of day jump. It comes before the load, which copies the record's date into the sky when
    // immediate.
    best->UpdateDateTimeTo(applied_ && sky ? sky->CycleDate : DW_UtcTime::Now());
    const bool first = !applied_;
    // The first record is applied at once, later ones fade in.
    LoadWeather(best, first);
    // The new record's targets are those under its clouds; the crossing step below puts an
    // aircraft above them back above, once, instead of re-applying a side on every refresh.
    isUnder = true;
    host.UpdateWindSetting(best->Wind, best->WindDirection);
}

void DW_WeatherSet::RefreshWeather() {
    StationStep();
    if (!currentWeather) return;  // nothing applied yet: no side of a cloud base to be on
    const float altitude = SceneryHost::Get().AircraftAltitude();
    // Between the base and the margin the side does not change, which stops flicker near the base:
    // with a base of 1000 m the aircraft counts as above from over 1100 m and as under again below
    // 1000 m.
    if (isUnder && altitude > cloudBase + kCrossingMargin) {
        isUnder = false;
        SetTargets(AboveCloudTargets(sky ? sky->CloudDensity : 0.0f));
        if (WeatherEvents) WeatherEvents->EventsEnd();
        ArmFade();
    } else if (!isUnder && altitude < cloudBase) {
        isUnder = true;
        // LoadWeather tests against the record's base, which may lie lower than the fading one
        // used here; this call starts the precipitation in that case too.
        FollowPrecipitation();
        LoadWeather(currentWeather, false);
    }
    const float zenith = sky ? sky->SunZenith() : currentWeather->initialSolarZenith;
    // Acts only on a change, so the light groups are not set again at every refresh.
    if (zenith > kNightZenith && !isNight) ApplyNight(true);
    else if (zenith <= kNightZenith && isNight) ApplyNight(false);
}
