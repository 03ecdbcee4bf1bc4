/*
 * Drives the rain, snow and storm particle systems and the lightning flicker of the ambient light.
 * Every start method goes through EventsEnd, so at most one of the three state flags is set.
 * Update carries the particle systems along with the aircraft and counts a running flash down,
 * then hands over to a one-shot timer that begins the next one, a loop that lasts until EventsEnd
 * cancels the timer.
 */
#include "terrain/dw_weather_events.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "terrain/scenery_host.h"

void DW_WeatherEvents::Awake() {
    rainPS = rainParticleSystem;
    snowPS = snowParticleSystem;
}

void DW_WeatherEvents::ScheduleThunder() {
    CancelInvoke(kThunderTimer);
    Invoke(kThunderTimer, [this] { startThunder(); }, static_cast<float>(engine::Random::Range(6, 15)));
}

void DW_WeatherEvents::RainStart() {
    if (IsRaining) return;
    // Has to come before the flag is set, because EventsEnd clears all three flags and Update does
    // nothing while they are all false.
    EventsEnd();
    IsRaining = true;
    if (rainPS) rainPS->Play();
}

void DW_WeatherEvents::SnowStart() {
    if (IsSnowing) return;
    EventsEnd();
    IsSnowing = true;
    if (snowPS) snowPS->Play();
}

void DW_WeatherEvents::StormStart() {
    if (IsStorming) return;
    EventsEnd();
    IsStorming = true;
    if (rainPS) rainPS->Play();
    for (engine::ParticleSystem* ps : stormParticleSystems)
        if (ps) ps->Play();
    ScheduleThunder();
}

void DW_WeatherEvents::EventsEnd() {
    IsRaining = IsSnowing = IsStorming = false;
    if (rainPS && rainPS->isPlaying()) rainPS->Stop();
    if (snowPS && snowPS->isPlaying()) snowPS->Stop();
    for (engine::ParticleSystem* ps : stormParticleSystems)
        if (ps) ps->Stop();
    // The saved light is valid only while a flash runs; restoring it at other times would
    // overwrite the scene's light with an old value.
    if (thunder) {
        thunder = false;
        engine::RenderSettings::ambientLight = originalAmbientLight;
    }
    flash = 0.0f;
    // A timer left pending would light a flash after the storm, when Update returns early and
    // could not end it.
    CancelInvoke(kThunderTimer);
}

void DW_WeatherEvents::startThunder() {
    originalAmbientLight = engine::RenderSettings::ambientLight;
    if (ThunderAudio && engine::Random::Value() > 0.7f) ThunderAudio->Play();
    thunder = true;
    thunderTime = engine::Random::Range(0.5f, 0.8f);
    LOG_DEBUG("lightning for " << thunderTime << " s at " << engine::Time::time() << " s");
    // Lit from its first frame; Update flickers it from the next on.
    flash = 1.0f - engine::Random::Value();
    engine::RenderSettings::ambientLight = engine::Color{flash, flash, flash, 0.0f};
}

void DW_WeatherEvents::InitReplay() {
    // Stops the live systems while rainPS and snowPS still point to them; after the swap EventsEnd
    // would no longer reach them.
    EventsEnd();
    rainPS = rainReplayParticleSystem;
    snowPS = snowReplayParticleSystem;
    replaySystems = true;
}

void DW_WeatherEvents::Update() {
    if (!IsRaining && !IsSnowing && !IsStorming) return;
    SceneryHost& host = SceneryHost::Get();
    const float s = host.TelemetrySpeed();
    // At speed 150 the effect sits 50 up and 60 ahead, at rest 30 ahead.
    effectPosition = host.AircraftPosition() + engine::Vector3(0.0f, 50.0f, 0.0f) +
                     host.AircraftForward() * (s / 150.0f * 30.0f + 30.0f);
    const float v = host.AircraftSpeed();
    // With the default angle, speed 150 gives a pitch of 135 degrees, and from 300 on it stays at
    // 180.
    effectEuler = engine::Vector3(std::min(v / 150.0f * AngleForVelocity, 90.0f) + 90.0f, host.AircraftYaw(), 0.0f);
    auto place = [this](engine::ParticleSystem* ps) {
        if (ps) ps->transform().setPosition(effectPosition), ps->transform().setEulerAngles(effectEuler);
    };
    place(rainPS);
    place(snowPS);
    for (engine::ParticleSystem* ps : stormParticleSystems) place(ps);
    if (!thunder) return;
    thunderTime -= engine::Time::deltaTime();
    if (thunderTime < 0.0f) {
        thunder = false;
        flash = 0.0f;
        engine::RenderSettings::ambientLight = originalAmbientLight;
        ScheduleThunder();
        return;
    }
    flash = 1.0f - engine::Random::Value();
    engine::RenderSettings::ambientLight = engine::Color{flash, flash, flash, 0.0f};
}
