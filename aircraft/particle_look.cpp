/*
 * Carries a ParticleLook record over to a particle system, either one that exists or one made on a
 * new child object.
 */
#include "aircraft/particle_look.h"

#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

// Copies field by field, so a setting added to ParticleLook has no effect until it gets a line
// here.
void ApplyParticleLook(engine::ParticleSystem& ps, const ParticleLook& look) {
    ps.duration = look.duration;
    ps.loop = look.loop;
    ps.playOnAwake = look.playOnAwake;
    ps.startLifetime = look.startLifetime;
    ps.startSpeed = look.startSpeed;
    ps.startSize = look.startSize;
    ps.startColor = look.startColor;
    ps.endColor = look.endColor;
    ps.endSizeMultiplier = look.endSizeMultiplier;
    ps.emissionRate = look.emissionRate;
    ps.bursts = look.bursts;
    ps.gravityModifier = look.gravityModifier;
    ps.coneAngle = look.coneAngle;
    ps.shapeRadius = look.shapeRadius;
    ps.maxParticles = look.maxParticles;
}

engine::ParticleSystem* AddParticleChild(engine::GameObject& parent, const char* name, const ParticleLook& look,
                                         bool upward) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    // Emission follows the object's forward axis; -90 degrees about x swings +z round to +y.
    if (upward) go->transform().setLocalRotation(engine::Quat::Euler(-90, 0, 0));
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ApplyParticleLook(*ps, look);
    return ps;
}
