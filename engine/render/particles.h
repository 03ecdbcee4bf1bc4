// ParticleSystem: particles simulated on the CPU in world space (or in the emitter's own space,
// so they ride along with it) and drawn as camera-facing discs, or as streaks along their
// velocity (rain). Emission by rate over time and by bursts at given times of each cycle; start size,
// colour, speed and lifetime; gravity; a cone of directions around the object's forward axis.
//   Play    starts (or resumes) emitting and simulating
//   Stop    stops emitting; live particles finish their lives (clear=true removes them too)
//   Pause   freezes particles and emission where they are
//   Clear   removes every live particle
//   Emit(n) emits n at once, whatever the state
// Simulation runs in Update with the game's frame time (nothing moves at time scale 0), unless
// the process switched it off because it draws nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct Burst {
        float time;  // seconds into the cycle
        int count;
    };
    // World: particles stay where they were emitted as the emitter moves on. Local: positions and
    // velocities are kept in the emitter's space, so the particles move and turn with it (drops
    // on a canopy); gravity still pulls towards the world's down.
    enum class SimulationSpace { World, Local };
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float size;
        Color color;
        float age;
        float lifetime;
    };

    float duration = 5.0f;  // length of a cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 2.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};  // colour at the end of life (fades by default)
    float endSizeMultiplier = 1.0f;
    float emissionRate = 10.0f;  // particles per second
    std::vector<Burst> bursts;
    float gravityModifier = 0.0f;  // times 9.81 m/s^2 down
    float coneAngle = 25.0f;       // degrees around forward; 0: straight
    float shapeRadius = 0.0f;      // emitted from anywhere in a ball of this radius
    Vector3 shapeScale{1.0f};      // the ball stretched along the emitter's axes (a flat disc)
    SimulationSpace simulationSpace = SimulationSpace::World;
    float velocityScale = 0.0f;    // > 0: drawn as a streak along the velocity, speed x this long
    int maxParticles = 1000;
    float simulationSpeed = 1.0f;  // times the frame time in Update
    std::shared_ptr<Material> material;  // null: "Particles", white

    void Play();
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    void Emit(int count);
    // Advances the system by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    bool isEmitting() const { return playing_ && !paused_ && !finished_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return cycleTime_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's position and velocity in the world, whatever the simulation space.
    Vector3 WorldPosition(const Particle& p) const;
    Vector3 WorldVelocity(const Particle& p) const;

    void Awake() override;
    void Update() override;

    // Off: Update leaves every system as it is. For a process that draws no frame (a headless
    // flight without a picture), where nothing reads the particles.
    static void SetSimulatedInUpdate(bool on);

private:
    void Spawn();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    bool finished_ = false;     // a one-shot cycle has ended
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;    // fractional particles owed by the rate
    std::uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace engine
