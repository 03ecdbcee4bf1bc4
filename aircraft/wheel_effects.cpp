/*
 * Blows a puff of smoke from a wheel when the aircraft touches down. AddWheelSmoke builds a
 * stopped particle system under the wheel and attaches WheelSmoke, whose Update watches the
 * aircraft's state. The armed flag gives one puff per landing: ATERRA uses it up and INVOLO sets
 * it again.
 */
#include "aircraft/wheel_effects.h"

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/particle_look.h"
#include "aircraft/running_flight.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

void WheelSmoke::Awake() {
    wheelCollider_ = gameObject().GetComponent<engine::WheelCollider>();
    smoke_ = gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
}

Aircraft* WheelSmoke::aircraft() const {
    AircraftComponent* c = owner_.get();
    if (!c) {
        c = gameObject().GetComponentInParent<AircraftComponent>();
        owner_ = c;
    }
    return c ? c->aircraft() : nullptr;
}

// A call during a running puff sets the time back to its full length. The count rises even when
// there is no particle system.
void WheelSmoke::Puff() {
    timeLeft = kPuffSeconds;
    if (engine::ParticleSystem* ps = smoke_.get()) ps->Play();
    ++puffs;
}

// The colour is ignored; each puff keeps the look set in AddWheelSmoke.
void WheelSmoke::Emit(const engine::Color&) { Puff(); }

void WheelSmoke::Update() {
    engine::ParticleSystem* ps = smoke_.get();
    if (!ps) {
        LOG_ERROR("smokeParticleSystem NOT find!");
        return;
    }
    // Runs before the checks for a playing flight, so a puff already started still ends on time
    // when they fail.
    if (ps->isPlaying()) {
        timeLeft -= engine::Time::deltaTime();
        if (timeLeft <= 0.f) ps->Stop();
    }
    Aircraft* a = aircraft();
    if (!a) return;
    const bool replay = RunningFlight::Current().IsReplay();
    if (!a->Services().IsPlaying() && !replay) return;
    // States other than these two leave armed as it is, so passing through them on the ground
    // brings no second puff.
    if (armed && a->Stato == ATERRA) {
        Puff();
        armed = false;
        if (replay)
            if (engine::WheelCollider* w = wheelCollider_.get()) w->setEnabled(false);
    } else if (!armed && a->Stato == INVOLO) {
        armed = true;
    }
}

void AddWheelSmoke(engine::GameObject& wheel, float radius) {
    engine::GameObject* go = engine::GameObject::Create("WheelSmoke", &wheel.transform());
    // at the tyre's contact, blowing back and up off the ground
    go->transform().setLocalPosition({0.f, -radius, 0.f});
    go->transform().setLocalEulerAngles({-30.f, 180.f, 0.f});
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ApplyParticleLook(*ps, {.duration = 1.f,
                            .playOnAwake = false,
                            .startLifetime = 1.6f,
                            .startSpeed = 3.f,
                            .startSize = 0.9f,
                            .startColor = engine::Color(0.86f, 0.86f, 0.84f, 0.75f),
                            .endColor = engine::Color(0.9f, 0.9f, 0.9f, 0.f),
                            .endSizeMultiplier = 4.f,
                            .emissionRate = 60.f,
                            .gravityModifier = -0.02f,
                            .coneAngle = 35.f,
                            .shapeRadius = 0.3f,
                            .maxParticles = 200});
    ps->Stop(true);  // made outside a template it woke at once
    // Added last because Awake looks for the smoke among the wheel's children.
    wheel.AddComponent<WheelSmoke>();
}
