// The settings of an effect's particle system in one record, so that the crash effects and the
// explosion read as tables of looks rather than runs of assignments. The defaults are the
// particle system's own.
#pragma once

#include <vector>

#include "engine/render/particles.h"

namespace engine { class GameObject; }

struct ParticleLook {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 2.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    engine::Color startColor = engine::Color::White();
    engine::Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float endSizeMultiplier = 1.0f;
    float emissionRate = 10.0f;
    std::vector<engine::ParticleSystem::Burst> bursts{};
    float gravityModifier = 0.0f;
    float coneAngle = 25.0f;
    float shapeRadius = 0.0f;
    int maxParticles = 1000;
};

// Copies the look onto `ps`.
void ApplyParticleLook(engine::ParticleSystem& ps, const ParticleLook& look);

// A child `name` of `parent` with a particle system of `look`; with `upward` the child is turned
// so that its emission cone, forward, points up.
engine::ParticleSystem* AddParticleChild(engine::GameObject& parent, const char* name, const ParticleLook& look,
                                         bool upward = false);
