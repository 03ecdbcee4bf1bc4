#include "core/explosion_templates.h"

#include <memory>

#include "aircraft/aircraft_templates.h"
#include "aircraft/crash_effects.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "terrain/flight_effects.h"
#include "terrain/scenery_effects.h"

using engine::GameObject;

namespace {

engine::ParticleSystem* System(GameObject& root, const char* name) {
    GameObject* go = GameObject::Create(name, &root.transform());
    go->transform().setLocalRotation(engine::Quat::Euler(-90, 0, 0));  // forward is up
    return go->AddComponent<engine::ParticleSystem>();
}

void BuildExplosion(GameObject& root) {
    root.AddComponent<TimeDestroyer>()->Delay = kExplosionLifetime;

    engine::ParticleSystem* fire = System(root, "Fireball");
    fire->loop = false;
    fire->duration = 1.0f;
    fire->emissionRate = 0.0f;
    fire->bursts = {{0.0f, 90}, {0.12f, 40}};
    fire->coneAngle = 80.0f;
    fire->shapeRadius = 3.0f;
    fire->startSpeed = 13.0f;
    fire->startLifetime = 1.3f;
    fire->startSize = 7.0f;
    fire->endSizeMultiplier = 1.8f;
    fire->startColor = {1.0f, 0.78f, 0.32f, 1.0f};
    fire->endColor = {0.55f, 0.12f, 0.02f, 0.0f};
    fire->maxParticles = 200;

    engine::ParticleSystem* smoke = System(root, "Smoke");
    smoke->emissionRate = 16.0f;
    smoke->coneAngle = 25.0f;
    smoke->shapeRadius = 3.0f;
    smoke->startSpeed = 7.0f;
    smoke->startLifetime = 5.0f;
    smoke->startSize = 6.0f;
    smoke->endSizeMultiplier = 3.0f;
    smoke->startColor = {0.10f, 0.09f, 0.08f, 0.85f};
    smoke->endColor = {0.30f, 0.29f, 0.28f, 0.0f};
    smoke->maxParticles = 120;
    auto* dies = smoke->gameObject().AddComponent<DestroyRubble>();
    dies->time = 3.0f;
    dies->maxTime = kExplosionLifetime - 3.5f;
    dies->particleSistems = {smoke};

    GameObject* debris = GameObject::Create("Debris", &root.transform());
    auto* rubble = debris->AddComponent<RubbleCreater>();
    rubble->bits = kDebrisTemplate;
    rubble->vel = 12.0f;
    rubble->up = 20.0f;
    rubble->useUp = true;
}

void BuildBit(GameObject& root) {
    root.setLayer(kDebrisLayer);
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = engine::Mesh::Cube(1.0f);
        m->colors.assign(m->vertices.size(), engine::Color{0.09f, 0.08f, 0.07f, 1.0f});
        m->MarkChanged();
        return m;
    }();
    static const std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>("Standard");
    GameObject* shape = GameObject::Create("Shape", &root.transform());
    shape->transform().setLocalScale(engine::Vector3(1.1f, 0.25f, 0.7f));
    shape->AddComponent<engine::MeshFilter>()->mesh = mesh;
    shape->AddComponent<engine::MeshRenderer>()->material = material;
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->setMass(40.0f);
    rb->setDrag(0.1f);
    root.AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(1.1f, 0.25f, 0.7f));
    root.AddComponent<TimeDestroyer>()->Delay = kDebrisLifetime;
    engine::ParticleSystem* trail = System(root, "Trail");
    trail->emissionRate = 14.0f;
    trail->coneAngle = 10.0f;
    trail->startSpeed = 0.5f;
    trail->startLifetime = 1.4f;
    trail->startSize = 0.9f;
    trail->endSizeMultiplier = 2.5f;
    trail->startColor = {0.15f, 0.14f, 0.13f, 0.7f};
    trail->endColor = {0.4f, 0.4f, 0.4f, 0.0f};
    trail->maxParticles = 40;
}

}  // namespace

void RegisterExplosionTemplates() {
    engine::Resources::Register(kExplosionTemplate, BuildExplosion);
    engine::Resources::Register(kDebrisTemplate, BuildBit);
    for (int layer : {0, kCockpitLayer, kDebrisLayer}) engine::Physics::IgnoreLayerCollision(kDebrisLayer, layer);
}
