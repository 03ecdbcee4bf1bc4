// An engine of its own, a scriptable scenery host (the aircraft's height and place, the weather
// source, the quality tier) and the weather objects of a flight scene without the flight.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "terrain/dw_sky.h"
#include "terrain/dw_weather_events.h"
#include "terrain/dw_weather_set.h"
#include "terrain/dw_world_manager.h"
#include "terrain/scenery_host.h"
#include "terrain/sky_state.h"

// Answers from plain fields read again at each call, so a test can change host.altitude between
// two runs of frames and the next query returns the new height. The defaults put an aircraft at
// 500 m in a running level.
struct TestHost : SceneryHost {
    bool aircraft = true;
    engine::Vector3 position{0.0f};
    float altitude = 500.0f;
    float speed = 0.0f;
    std::string weatherEngine = "settings";
    int quality = 4, lights = 4;
    bool levelRunning = true;
    int windUpdates = 0;

    bool HasAircraft() const override { return aircraft; }
    engine::Vector3 AircraftPosition() const override { return position; }
    float AircraftAltitude() const override { return altitude; }
    float AircraftSpeed() const override { return speed; }
    float TelemetrySpeed() const override { return speed; }
    bool LevelRunning() const override { return levelRunning; }
    std::string WeatherEngine() const override { return weatherEngine; }
    // Both arguments are dropped and only the call is counted: tests can check how often the wind
    // was passed on, not which wind.
    void UpdateWindSetting(float, float) override { ++windUpdates; }
    int GlobalQualityLevel() const override { return quality; }
    int LightQuality() const override { return lights; }
};

class WeatherScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        engine::Random::InitState(7);
        engine::RenderSettings::Reset();
        engine_ = std::make_unique<engine::Engine>();
        SceneryHost::Install(&host);
    }
    // The engine goes first, while the host is still installed. The globals are cleared after it,
    // so that the next test finds no pointer to this fixture's host or to a world manager local to
    // a test.
    void TearDown() override {
        engine_.reset();
        SceneryHost::Install(nullptr);
        DW_WorldManager::Install(nullptr);
        SkyState::Reset();
        engine::RenderSettings::Reset();
        engine::log::setStderr(true);
    }
    // The weather object as the flight scene makes it: sky, effects (with particle systems) and set.
    DW_WeatherSet* MakeWeatherSet() {
        engine::GameObject* go = engine::GameObject::Create("WeatherSet");
        // Inactive until the end, so that activation finds the sky, the set and the effects with
        // their five particle systems all in place.
        go->SetActive(false);
        sky = go->AddComponent<DW_Sky>();
        events = go->AddComponent<DW_WeatherEvents>();
        events->rainParticleSystem = Particles(*go, "Rain");
        events->snowParticleSystem = Particles(*go, "Snow");
        events->rainReplayParticleSystem = Particles(*go, "RainReplay");
        events->snowReplayParticleSystem = Particles(*go, "SnowReplay");
        events->stormParticleSystems = {Particles(*go, "Storm")};
        set = go->AddComponent<DW_WeatherSet>();
        go->SetActive(true);
        return set;
    }
    static engine::ParticleSystem* Particles(engine::GameObject& parent, const char* name) {
        auto* ps = engine::GameObject::Create(name, &parent.transform())->AddComponent<engine::ParticleSystem>();
        // Otherwise a system could play from the start, and isPlaying() would not show what the
        // weather code began.
        ps->playOnAwake = false;
        return ps;
    }
    // Frames of 1/60 s for `seconds` of game time.
    void Run(double seconds) { engine_->RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    TestHost host;
    std::unique_ptr<engine::Engine> engine_;
    // These three are not owned: null until MakeWeatherSet, replaced by its next call. A test
    // making several sets destroys each game object before the next.
    DW_Sky* sky = nullptr;
    DW_WeatherEvents* events = nullptr;
    DW_WeatherSet* set = nullptr;
};
