/*
 * Builds the crash explosion and its debris piece in code, as functions registered under template
 * names. The explosion knows the piece only by its name, handed to RubbleCreater, so the two
 * builders do not call each other. A TimeDestroyer on each root sets how long the object lives.
 */
#include "core/explosion_templates.h"

#include <memory>

#include "aircraft/aircraft_templates.h"
#include "aircraft/crash_effects.h"
#include "aircraft/particle_look.h"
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

void BuildExplosion(GameObject& root) {
    root.AddComponent<TimeDestroyer>()->Delay = kExplosionLifetime;

    // With a zero emission rate the particles come from the bursts alone: 90 at the start and 40
    // at 0.12 s, 130 in all, under the cap of 200.
    AddParticleChild(root, "Fireball",
                     {.duration = 1.0f, .loop = false, .startLifetime = 1.3f, .startSpeed = 13.0f, .startSize = 7.0f,
                      .startColor = {1.0f, 0.78f, 0.32f, 1.0f}, .endColor = {0.55f, 0.12f, 0.02f, 0.0f},
                      .endSizeMultiplier = 1.8f, .emissionRate = 0.0f, .bursts = {{0.0f, 90}, {0.12f, 40}},
                      .coneAngle = 80.0f, .shapeRadius = 3.0f, .maxParticles = 200},
                     true);
    // At 16 particles a second living 5 s, about 80 exist at once, within the cap of 120.
    engine::ParticleSystem* smoke =
        AddParticleChild(root, "Smoke",
                         {.startLifetime = 5.0f, .startSpeed = 7.0f, .startSize = 6.0f,
                          .startColor = {0.10f, 0.09f, 0.08f, 0.85f}, .endColor = {0.30f, 0.29f, 0.28f, 0.0f},
                          .endSizeMultiplier = 3.0f, .emissionRate = 16.0f, .coneAngle = 25.0f, .shapeRadius = 3.0f,
                          .maxParticles = 120},
                         true);
    auto* dies = smoke->gameObject().AddComponent<DestroyRubble>();
    dies->time = 3.0f;
    // Follows the explosion's lifetime: 9 - 3.5 gives 5.5 s. A lifetime under 6.5 s would put it
    // below `time`.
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
    // The layer belongs on the root, which carries the body and the collider, as the collision
    // rules set at registration go by layer.
    root.setLayer(kDebrisLayer);
    // Built on first use and shared by the pieces, so changing this mesh or the material changes
    // all of them.
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = engine::Mesh::Cube(1.0f);
        m->colors.assign(m->vertices.size(), engine::Color{0.09f, 0.08f, 0.07f, 1.0f});
        m->MarkChanged();
        return m;
    }();
    static const std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>("Standard");
    GameObject* shape = GameObject::Create("Shape", &root.transform());
    // Only the child is scaled, leaving the root with its collider and trail at unit scale. The
    // collider repeats these three numbers, so change both together.
    shape->transform().setLocalScale(engine::Vector3(1.1f, 0.25f, 0.7f));
    shape->AddComponent<engine::MeshFilter>()->mesh = mesh;
    shape->AddComponent<engine::MeshRenderer>()->material = material;
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->setMass(40.0f);
    rb->setDrag(0.1f);
    root.AddComponent<engine::BoxCollider>()->setSize(engine::Vector3(1.1f, 0.25f, 0.7f));
    root.AddComponent<TimeDestroyer>()->Delay = kDebrisLifetime;
    AddParticleChild(root, "Trail",
                     {.startLifetime = 1.4f, .startSpeed = 0.5f, .startSize = 0.9f,
                      .startColor = {0.15f, 0.14f, 0.13f, 0.7f}, .endColor = {0.4f, 0.4f, 0.4f, 0.0f},
                      .endSizeMultiplier = 2.5f, .emissionRate = 14.0f, .coneAngle = 10.0f, .maxParticles = 40},
                     true);
}

}  // namespace

void RegisterExplosionTemplates() {
    engine::Resources::Register(kExplosionTemplate, BuildExplosion);
    engine::Resources::Register(kDebrisTemplate, BuildBit);
    // The debris layer is in its own list so that pieces thrown from one spot do not knock against
    // each other.
    for (int layer : {0, kCockpitLayer, kDebrisLayer}) engine::Physics::IgnoreLayerCollision(kDebrisLayer, layer);
}
