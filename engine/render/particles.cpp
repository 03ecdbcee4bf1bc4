#include "engine/render/particles.h"

#include <glm/geometric.hpp>
#include <glm/common.hpp>
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/time.h"

namespace engine {

namespace {
// xorshift: each system has its own stream, so one system's particles never disturb the game's
// seeded generator
bool simulatedInUpdate = true;

float Next01(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s >> 8) * (1.0f / 16777216.0f);
}
}  // namespace

void ParticleSystem::Awake() {
    // Each system its own stream, the same in every run: from the order the systems wake in, not
    // from the address (which moves from run to run), so pictures and tests repeat.
    static std::uint32_t woken = 0;
    rng_ ^= ++woken * 2654435761u;
    if (rng_ == 0) rng_ = 1;  // xorshift never leaves zero
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;
        playing_ = true;
        return;
    }
    if (!playing_ || finished_) {
        cycleTime_ = 0.0f;
        emitCarry_ = 0.0f;
        finished_ = false;
    }
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    finished_ = false;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    if (clear) particles_.clear();
}

void ParticleSystem::Pause() {
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    const Transform& t = transform();
    // a direction inside the cone around forward
    const float a = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    const float cosT = 1.0f - Next01(rng_) * (1.0f - std::cos(a));
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = Next01(rng_) * 6.2831853f;
    const Vector3 local{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    const bool inLocal = simulationSpace == SimulationSpace::Local;
    const Vector3 dir = inLocal ? local : t.rotation() * local;
    Particle p;
    // a uniform point in the ball: a direction of its own and the cube root of the radius
    Vector3 off{0.0f};
    if (shapeRadius > 0.0f) {
        const float cz = 2.0f * Next01(rng_) - 1.0f, az = Next01(rng_) * 6.2831853f;
        const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
        off = Vector3(sz * std::cos(az), sz * std::sin(az), cz) * (shapeRadius * std::cbrt(Next01(rng_))) * shapeScale;
    }
    p.position = inLocal ? off : t.position() + t.rotation() * off;
    p.velocity = dir * startSpeed;
    p.size = startSize;
    p.color = startColor;
    p.age = 0.0f;
    p.lifetime = std::max(1e-3f, startLifetime);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0.0f) return;
    // age and move the live ones first, so that new particles start at the emitter this frame
    Vector3 g{0.0f, -9.81f * gravityModifier, 0.0f};
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0.0f) g = transform().InverseTransformVector(g);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        const float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.color = Color::Lerp(startColor, endColor, k);
        p.size = startSize * (1.0f + (endSizeMultiplier - 1.0f) * k);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_ || finished_) return;

    float remaining = dt;
    while (remaining > 0.0f && playing_ && !finished_) {
        const float step = duration > 0.0f ? std::min(remaining, duration - cycleTime_) : remaining;
        const float from = cycleTime_, to = cycleTime_ + step;
        // a burst fires once per cycle, in the step whose [from, to) holds its time
        for (const Burst& b : bursts)
            if (b.time >= from && b.time < to) Emit(b.count);
        emitCarry_ += std::max(0.0f, emissionRate) * step;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        cycleTime_ = to;
        remaining -= step;
        if (duration > 0.0f && cycleTime_ >= duration) {
            if (loop) cycleTime_ = 0.0f;
            else finished_ = true;
        }
        if (step <= 0.0f && !(duration > 0.0f && loop)) break;
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::Local ? transform().TransformPoint(p.position) : p.position;
}

Vector3 ParticleSystem::WorldVelocity(const Particle& p) const {
    return simulationSpace == SimulationSpace::Local ? transform().TransformVector(p.velocity) : p.velocity;
}

void ParticleSystem::Update() {
    if (simulatedInUpdate) Simulate(Time::deltaTime() * simulationSpeed);
}

void ParticleSystem::SetSimulatedInUpdate(bool on) { simulatedInUpdate = on; }

}  // namespace engine
