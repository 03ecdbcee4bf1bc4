// The precipitation of the applied weather around the player: rain or snow that travels ahead of
// and above the aircraft and tilts with its speed, and for storms extra effects, lightning flashes
// of the ambient light and now and then a thunder clap. The weather set decides which runs.
// States: none, rain, snow, storm; a start of the running state does nothing, a start of another
// passes through EventsEnd. A storm cycles: wait 6-14 s, flash 0.5-0.8 s (thunder heard with
// probability 0.3), wait again.
#pragma once

#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_types.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

class DW_WeatherEvents : public engine::Component {
public:
    float AngleForVelocity = 45.0f;  // tilt in degrees per 150 units of speed
    engine::ParticleSystem* rainParticleSystem = nullptr;
    engine::ParticleSystem* snowParticleSystem = nullptr;
    engine::ParticleSystem* rainReplayParticleSystem = nullptr;
    engine::ParticleSystem* snowReplayParticleSystem = nullptr;
    std::vector<engine::ParticleSystem*> stormParticleSystems;
    engine::AudioSource* ThunderAudio = nullptr;  // may be absent: the flashes still happen
    bool IsRaining = false, IsSnowing = false, IsStorming = false;
    bool thunder = false;       // a flash runs
    float thunderTime = 0.0f;   // seconds left of it
    engine::Color originalAmbientLight;
    engine::ParticleSystem* rainPS = nullptr;  // in use: live or replay
    engine::ParticleSystem* snowPS = nullptr;
    bool replaySystems = false;
    // Where the effect sits and how it is turned this frame (the drawing reads them).
    engine::Vector3 effectPosition{0.0f};
    engine::Vector3 effectEuler{90.0f, 0.0f, 0.0f};
    float flash = 0.0f;         // this frame's flash grey, 0 outside a flash

    void Awake() override;
    void Update() override;

    void RainStart();
    void SnowStart();
    void StormStart();
    void EventsEnd();
    void startThunder();
    void InitReplay();

    static constexpr const char* kThunderTimer = "startThunder";

private:
    void ScheduleThunder();
};
