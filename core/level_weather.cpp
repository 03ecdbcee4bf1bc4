/*
 * Assembles the weather objects of a flight and links them to the running level.
 * BuildFlightWeather creates the object tree, and InstallFlightWeatherServices provides the
 * scenery host and, where no streamed world is active, a world manager owned here.
 * CurrentFlightWeather reads the state back as plain figures, and ReleaseFlightWeather drops the
 * manager and the shared references. The host keeps no state: it looks up the level and aircraft
 * on each call.
 */
#include "core/level_weather.h"

#include <memory>

#include "core/flight_aircraft_services.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/quality_set.h"
#include "core/state_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "terrain/dovrel_water.h"
#include "terrain/dw_sky.h"
#include "terrain/dw_weather_events.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_weather_set.h"
#include "terrain/dw_world_manager.h"
#include "terrain/scenery_host.h"
#include "terrain/sky_state.h"

namespace {

// Adapts the level to the interface the scenery reads. With no level or aircraft the aircraft
// queries return neutral values, so scenery can ask at any time; HasAircraft tells a real zero
// from a missing aircraft.
class FlightSceneryHost : public SceneryHost {
public:
    bool HasAircraft() const override { return aircraft() != nullptr; }
    engine::Vector3 AircraftPosition() const override {
        engine::GameObject* go = object();
        return go ? go->transform().position() : engine::Vector3(0.0f);
    }
    engine::Vector3 AircraftForward() const override {
        engine::GameObject* go = object();
        // The fallback is a unit vector along +Z, matching the yaw of 0 below; a zero vector would
        // give no direction.
        return go ? go->transform().forward() : engine::Vector3(0.0f, 0.0f, 1.0f);
    }
    float AircraftYaw() const override {
        engine::GameObject* go = object();
        return go ? go->transform().eulerAngles().y : 0.0f;
    }
    float AircraftAltitude() const override {
        ::Aircraft* a = aircraft();
        return a ? a->Altitude : 0.0f;
    }
    float AircraftSpeed() const override {
        ::Aircraft* a = aircraft();
        return a ? a->Velocita : 0.0f;
    }
    float TelemetrySpeed() const override {
        // Read from the state manager rather than the aircraft, so this can differ from
        // AircraftSpeed and does not need an aircraft.
        StateManager* sm = StateManager::ActiveStateManager.get();
        return sm ? sm->Speed : 0.0f;
    }
    engine::Vector3 AircraftWind() const override {
        ::Aircraft* a = aircraft();
        return a ? engine::Vector3(a->wind.x, a->wind.y, a->wind.z) : engine::Vector3(0.0f);
    }
    bool AircraftFlying() const override {
        ::Aircraft* a = aircraft();
        return a && a->Stato == INVOLO;
    }
    // A level whose aircraft has not been set yet counts as not running.
    bool LevelRunning() const override { return aircraft() != nullptr; }
    bool Playing() const override { return Master::GameState == eGameState::PLAYING; }
    float TimeSinceLevelLoad() const override {
        return engine::Time::time() - FlightAircraftServices::LevelLoadTime;
    }
    bool Paused() const override { return Master::Paused(); }
    bool Replay() const override { return Master::Replay; }
    std::string WeatherEngine() const override { return Master::WeatherEngine; }
    // The one call that carries data the other way, from the scenery into the level; without a
    // level the setting is dropped.
    void UpdateWindSetting(float wind, float direction) override {
        if (Level* level = Level::ActiveLevel.get()) level->UpdateWindSetting(wind, direction);
    }
    int GlobalQualityLevel() const override { return QualitySet::GlobalLevel; }
    int LightQuality() const override { return QualitySet::Lights; }
    bool RealtimeShadows() const override { return QualitySet::RealtimeShadows; }
    bool OceanHighQuality() const override { return QualitySet::OceanLevelHD == QualitySet::QualityLevel::HIGH; }

private:
    // Fetched anew for each query, so no pointer is held across a change of level or aircraft.
    static ::Aircraft* aircraft() {
        Level* level = Level::ActiveLevel.get();
        return level ? level->ActiveAircraft.get() : nullptr;
    }
    static engine::GameObject* object() {
        Level* level = Level::ActiveLevel.get();
        return level && level->ActiveAircraft ? level->ActiveAircraft.gameObject() : nullptr;
    }
};

// Built on first use and kept until the program ends, so the pointer handed to
// SceneryHost::Install stays valid between flights.
FlightSceneryHost& Host() {
    static FlightSceneryHost host;
    return host;
}

// Returns the owning pointer by reference so that install and release can replace or empty it.
std::unique_ptr<DW_ScenarioWorldManager>& World() {
    static std::unique_ptr<DW_ScenarioWorldManager> world;
    return world;
}

}  // namespace

// The emitter sits ahead of and above the aircraft with its forward axis down; the drops and
// flakes start anywhere in a ball around it and fall through the aircraft's height.
engine::ParticleSystem* BuildPrecipitationSystem(engine::GameObject& parent, const char* name, bool snow) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    go->setLayer(DovrelWater::kPrecipitationLayer);  // the sea's reflection leaves it out
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = true;
    ps->shapeRadius = 70.0f;
    // Snow spreads widely and drifts: with no gravity it keeps its start speed, 2.5 * 7 = 17.5
    // units in a lifetime. Rain falls in a narrow cone from a start speed of 30 and speeds up.
    ps->coneAngle = snow ? 25.0f : 3.0f;
    ps->startSpeed = snow ? 2.5f : 30.0f;
    ps->gravityModifier = snow ? 0.0f : 0.3f;
    ps->startLifetime = snow ? 7.0f : 2.2f;
    ps->startSize = snow ? 0.3f : 0.035f;
    ps->velocityScale = snow ? 0.0f : 0.045f;  // rain as streaks
    // Rate times lifetime gives the live count: rain settles near 1800 * 2.2 = 3960 particles,
    // while snow would reach 7700 and is held at the limit of 5000.
    ps->emissionRate = snow ? 1100.0f : 1800.0f;
    ps->maxParticles = 5000;
    ps->startColor = snow ? engine::Color{1.0f, 1.0f, 1.0f, 0.95f} : engine::Color{0.78f, 0.82f, 0.90f, 0.55f};
    ps->endColor = snow ? engine::Color{1.0f, 1.0f, 1.0f, 0.6f} : engine::Color{0.78f, 0.82f, 0.90f, 0.3f};
    return ps;
}

engine::GameObject* BuildFlightWeather() {
    engine::GameObject* go = engine::GameObject::Create("WeatherSet");
    go->SetActive(false);  // wakes once its parts are in place
    go->AddComponent<DW_Sky>();
    auto* events = go->AddComponent<DW_WeatherEvents>();
    events->rainParticleSystem = BuildPrecipitationSystem(*go, "Rain", false);
    events->snowParticleSystem = BuildPrecipitationSystem(*go, "Snow", true);
    events->rainReplayParticleSystem = BuildPrecipitationSystem(*go, "RainReplay", false);
    events->snowReplayParticleSystem = BuildPrecipitationSystem(*go, "SnowReplay", true);
    // a storm's heavier, faster rain on top of the rain
    engine::ParticleSystem* storm = BuildPrecipitationSystem(*go, "StormRain", false);
    // With the ordinary rain also running, 1000 + 1800 = 2800 drops are emitted per second.
    storm->emissionRate = 1000.0f;
    storm->startSpeed = 40.0f;
    events->stormParticleSystems = {storm};
    engine::GameObject* thunder = engine::GameObject::Create("Thunder", &go->transform());
    auto* source = thunder->AddComponent<engine::AudioSource>();
    // Keeps the clap from sounding when the whole set is activated below.
    source->playOnAwake = false;
    source->clip = engine::SynthClip("thunder");
    source->volume = 0.8f;
    events->ThunderAudio = source;
    go->AddComponent<DW_WeatherSet>();
    go->SetActive(true);
    return go;
}

void InstallFlightWeatherServices(float latitude, float longitude) {
    SceneryHost::Install(&Host());
    // The world simulator's streamed world is the world manager of its scene; the others stand at
    // their scenario's place.
    if (DW_StreamedWorld::Active) return;
    // On a repeated call the assignment destroys the previous manager, so the new one must be
    // installed right after it to replace the old pointer.
    World() = std::make_unique<DW_ScenarioWorldManager>(latitude, longitude);
    DW_WorldManager::Install(World().get());
}

void ReleaseFlightWeather() {
    // Withdraws the manager only if it is the one owned here, so a streamed world's manager stays
    // installed. This must come before the reset, which would otherwise leave a dangling pointer
    // behind.
    if (DW_WorldManager::instance() == World().get()) DW_WorldManager::Install(nullptr);
    World().reset();
    DW_WeatherSet::instance.reset();
    DW_Sky::instance.reset();
    SkyState::Reset();
}

// Numbers outside 0 to 4 give "?". The strings are static, so the result may be kept.
const char* WeatherTypeName(int type) {
    static const char* const names[] = {"Clear", "Fog", "Rain", "Storm", "Snow"};
    return type >= 0 && type < 5 ? names[type] : "?";
}

const char* CloudTypeName(int cover) {
    static const char* const names[] = {"None", "Few", "Scattered", "Broken", "Overcast"};
    return cover >= 0 && cover < 5 ? names[cover] : "?";
}

FlightWeatherFigures CurrentFlightWeather() {
    FlightWeatherFigures f;
    const DW_WeatherSet* ws = DW_WeatherSet::instance.get();
    // Without a set or an applied record the defaults go back with `present` false, which
    // separates "no weather" from a calm, clear record.
    if (!ws || !ws->currentWeather) return f;
    const DW_Weather& w = *ws->currentWeather;
    f.present = true;
    f.hour = w.TimeUTC;
    f.type = WeatherTypeName(static_cast<int>(w.WeatherType));
    f.cover = CloudTypeName(static_cast<int>(w.CloudType));
    f.base = w.CloudsBase;
    f.wind = w.Wind;
    f.windDirection = w.WindDirection;
    // Elevation is the complement of the zenith angle: a zenith of 30 gives 60 degrees, and 100
    // gives -10, below the horizon. Without a sky object the record's initial angle stands in for
    // the current one.
    f.sunElevation = ws->sky ? 90.0f - ws->sky->SunZenith() : 90.0f - w.initialSolarZenith;
    f.fogDensity = engine::RenderSettings::fogDensity;
    f.fog = engine::RenderSettings::fog;
    f.cloudLayerHeight = ws->cloudBase;
    f.aboveClouds = !ws->isUnder;
    f.night = ws->isNight;
    const DW_WeatherEvents* ev = ws->WeatherEvents;
    // Storm is tested first because its rain comes on top of ordinary rain, so with both flags set
    // the report says "storm".
    f.precipitation = !ev                ? "none"
                      : ev->IsStorming ? "storm"
                      : ev->IsRaining  ? "rain"
                      : ev->IsSnowing  ? "snow"
                                       : "none";
    return f;
}
