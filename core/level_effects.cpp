/*
 * Attaches a flight's effects at run time: a boom sound under the aircraft, speed streaks under
 * the main camera and a rocking motion on the carrier's ship. Camera and carrier are optional, and
 * a null one just drops its effect. Each call adds new objects and components without looking for
 * earlier ones, so a second call on the same objects would double them.
 */
#include "core/level_effects.h"

#include "aircraft/carrier/carrier.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/math/quaternion.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "terrain/flight_effects.h"

using engine::GameObject;

void AddLevelEffects(GameObject& aircraft, GameObject* mainCamera, GameObject* carrier) {
    GameObject* boom = GameObject::Create("SonicBoom", &aircraft.transform());
    auto* source = boom->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = engine::SynthClip("explosion");
    boom->AddComponent<SonicBoom>()->sonicBoom = source;

    if (mainCamera) {
        // Streaks start ahead of the camera and rush back past it.
        GameObject* streaks = GameObject::Create("SpeedStreaks", &mainCamera->transform());
        streaks->transform().setLocalPosition(engine::Vector3(0, 0, 60));
        // The half turn about the vertical axis points the emitter back at the camera from 60
        // units ahead.
        streaks->transform().setLocalRotation(engine::Quat::Euler(0, 180, 0));
        auto* ps = streaks->AddComponent<engine::ParticleSystem>();
        ps->playOnAwake = false;
        ps->shapeRadius = 18.0f;
        ps->coneAngle = 4.0f;
        ps->startLifetime = 0.45f;
        ps->startSize = 0.06f;
        ps->velocityScale = 0.03f;
        // At 160 particles a second living 0.45 s, about 72 exist at once, well under the cap of
        // 200.
        ps->emissionRate = 160.0f;
        ps->maxParticles = 200;
        // Alpha is 0 at both ends, so particles stay invisible until these colours are changed.
        ps->startColor = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
        ps->endColor = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
        auto* effect = streaks->AddComponent<SpeedEffect>();
        effect->particle = ps;
    }

    Carrier* c = carrier ? carrier->GetComponent<Carrier>() : nullptr;
    if (GameObject* ship = c ? c->CarrierShip.get() : nullptr) {
        auto* rock = ship->AddComponent<RollioBeccheggio>();
        rock->RollAngle = kCarrierRollAngle;
        rock->RollTime = kCarrierRollTime;
        rock->RollAngleVariation = rock->RollTimeVariation = 0.0f;
        rock->BeccAngle = kCarrierPitchAngle;
        rock->BeccTime = kCarrierPitchTime;
        rock->BeccTimeVariation = rock->BeccAngleVariation = 0.0f;
    }
}
