/*
 * Raises dust under a hovering jet and spray around an aircraft touching the sea, with particle
 * systems built here in code. The two Add functions create the systems stopped and attach the
 * component that drives them. VerticalDust then polls the aircraft's state in each Update, while
 * AircraftBoatTrail reacts to contacts with colliders named "Ocean": entering starts the sprays,
 * each step in contact sets new burst counts from the speed, and leaving stops them.
 */
#include "aircraft/surface_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/particle_look.h"
#include "aircraft/running_flight.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// With an emission rate of 0 the system gives off nothing by itself; its particles come from the
// bursts that OnTriggerStay sets. The emitter grows with the particles: size 2 gives a radius of
// 1.2.
engine::ParticleSystem* Spray(engine::GameObject& parent, const char* name, const engine::Vector3& at, float size) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(at);
    go->transform().setLocalEulerAngles({-70.f, 180.f, 0.f});  // up and aft
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ApplyParticleLook(*ps, {.duration = 0.1f,  // a burst each cycle
                            .playOnAwake = false,
                            .startLifetime = 1.2f,
                            .startSpeed = 6.f,
                            .startSize = size,
                            .startColor = engine::Color(0.95f, 0.97f, 1.f, 0.8f),
                            .endColor = engine::Color(1.f, 1.f, 1.f, 0.f),
                            .endSizeMultiplier = 2.5f,
                            .emissionRate = 0.f,
                            .gravityModifier = 0.6f,
                            .coneAngle = 40.f,
                            .shapeRadius = 0.6f * size,
                            .maxParticles = 400});
    ps->Stop(true);  // made outside a template it woke at once
    return ps;
}
}  // namespace

// --- dust -----------------------------------------------------------------------------------

void VerticalDust::Awake() {
    dust_ = gameObject().GetComponent<engine::ParticleSystem>();
    // Looks on the direct parent only, so the dust object has to hang straight under the object
    // that carries the AircraftComponent. Without one, Update returns early.
    if (engine::Transform* p = transform().parent()) aircraft = p->gameObject().GetComponent<AircraftComponent>();
}

void VerticalDust::Update() {
    engine::ParticleSystem* ps = dust_.get();
    AircraftComponent* c = aircraft.get();
    const Aircraft* a = c ? c->aircraft() : nullptr;
    if (!ps || !a) return;
    // The limits are strict: at exactly 30 m or half power there is no dust. The two state tests
    // keep a wreck from raising dust while Vertical is still set.
    if (a->Altitude < 30.f && a->Vertical && a->Potenza > 0.5f && a->Stato != ESPLOSO && a->Stato != COLLISIONETERRA) {
        if (!ps->isPlaying()) ps->Play();
        const engine::Transform* parent = transform().parent();
        engine::RaycastHit hit;
        // The ray starts 10 above the parent and is 50 long, so it reaches surfaces down to 40
        // below it. The raised start still finds the surface when the parent's origin lies level
        // with it or slightly under.
        if (parent && engine::Physics::Raycast(parent->position() + engine::Vector3(0.f, 10.f, 0.f),
                                                engine::Vec3::Down(), 50.f, layermask, hit)) {
            engine::Vector3 p = transform().position();
            p.y = hit.point.y + 0.3f;
            transform().setPosition(p);
        } else {
            engine::Vector3 p = transform().localPosition();
            // With no surface in reach the cloud goes 30 below the parent, where the lines below
            // give it size 5 and an alpha of 1 - 27/30 = 0.1.
            p.y = -30.f;
            transform().setLocalPosition(p);
        }
        // The local height just set serves as the distance from the jet. At 10 the size is 2 and
        // the alpha 1 - 7/30, about 0.77; up to 3 the cloud is fully opaque, and up to 5 its size
        // stays 1.
        const float y = std::fabs(transform().localPosition().y);
        ps->startSize = std::clamp(y / 5.f, 1.f, 5.f);
        ps->startColor = engine::Color(1.f, 1.f, 1.f, 1.f - Clamp01((y - 3.f) / 30.f));
    } else if (ps->isPlaying()) {
        ps->Pause();
        ps->Clear();
    }
}

// --- sea spray ----------------------------------------------------------------------------------

MinMaxCount ConvertToMinMaxCurve(float min, float max) {
    MinMaxCount c;
    c.min = min;
    c.max = max;
    // The tolerance scales with the larger bound: around 20, values closer than 0.00002 count as
    // equal. The tiny floor is needed for two zeros, as the test below is a strict less-than.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(min), std::fabs(max)),
                                     8.f * std::numeric_limits<float>::min());
    c.constant = std::fabs(min - max) < tolerance;
    return c;
}

// Rounds to the nearest whole count, never below 0. Bounds of 19.8 and 24.8 with a random value of
// 0.5 give 22.3, so 22 particles.
int MinMaxCount::Draw(float random01) const {
    const float v = constant ? min : min + (max - min) * Clamp01(random01);
    return std::max(0, static_cast<int>(std::lround(v)));
}

// The flight's player aircraft comes first. The search through the parents is the fallback, cached
// in owner_ and repeated only while that reference is empty.
Aircraft* AircraftBoatTrail::aircraft() const {
    // the running mission's aircraft, as the trail reads it
    if (Aircraft* a = RunningFlight::Current().PlayerAircraft()) return a;
    AircraftComponent* c = owner_.get();
    if (!c) {
        c = gameObject().GetComponentInParent<AircraftComponent>();
        owner_ = c;
    }
    return c ? c->aircraft() : nullptr;
}

void AircraftBoatTrail::Start() {
    for (auto* r : {&BoatTrail, &BoatTrail1, &BoatTrail2, &BoatTrail3})
        if (engine::ParticleSystem* ps = r->get()) ps->Stop(true);
}

// Sets the main spray to world height 0.2 and leaves the trails at their places on the aircraft.
// The spray is a child of the aircraft and moves with it, so this has to be repeated at each step
// in contact.
void AircraftBoatTrail::ToWaterline() {
    if (engine::ParticleSystem* ps = BoatTrail.get()) {
        engine::Vector3 p = ps->transform().position();
        p.y = 0.2f;
        ps->transform().setPosition(p);
    }
}

void AircraftBoatTrail::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().name() != "Ocean") return;
    for (auto* r : {&BoatTrail, &BoatTrail1, &BoatTrail2, &BoatTrail3})
        if (engine::ParticleSystem* ps = r->get()) ps->Play();
    ToWaterline();
}

void AircraftBoatTrail::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject().name() != "Ocean") return;
    Aircraft* a = aircraft();
    if (!a) return;
    // The stall speed is a divisor below, so zero or less is replaced by 1.
    const float Vs = a->StallSpeed > 0.f ? a->StallSpeed : 1.f;
    // s is 0.1 at rest and rises to 1.1 at the stall speed, where it stays. At half the stall
    // speed it is 0.6, which draws 10.8 to 15.8 particles for the main spray and 12 to 23 for the
    // trails.
    const float s = 1.1f - std::max(0.f, (Vs - a->Velocita) / Vs);
    if (engine::ParticleSystem* ps = BoatTrail.get()) {
        ps->emissionRate = 0.f;
        lastBurst = ConvertToMinMaxCurve(18.f * s, 18.f * s + 5.f).Draw(a->Services().RandomValue());
        ps->bursts = {{0.f, lastBurst}};
    }
    if (a->Velocita > 10.f) {
        // One draw serves all three trails, so they burst with equal counts.
        lastTrailBurst = ConvertToMinMaxCurve(20.f * s, 30.f * s + 5.f).Draw(a->Services().RandomValue());
        for (auto* r : {&BoatTrail1, &BoatTrail2, &BoatTrail3})
            if (engine::ParticleSystem* ps = r->get()) {
                // A slower step may have stopped the trails since the contact began, so they are
                // started again here.
                if (!ps->isPlaying()) ps->Play();
                ps->emissionRate = 0.f;
                ps->bursts = {{0.f, lastTrailBurst}};
            }
    } else {
        lastTrailBurst = 0;
        for (auto* r : {&BoatTrail1, &BoatTrail2, &BoatTrail3})
            if (engine::ParticleSystem* ps = r->get()) ps->Stop();
    }
    ToWaterline();
}

void AircraftBoatTrail::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().name() != "Ocean") return;
    for (auto* r : {&BoatTrail, &BoatTrail1, &BoatTrail2, &BoatTrail3})
        if (engine::ParticleSystem* ps = r->get()) ps->Stop();
}

void AddVerticalDust(engine::GameObject& root) {
    engine::GameObject* go = engine::GameObject::Create("VerticalDust", &root.transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    go->transform().setLocalEulerAngles({-90.f, 0.f, 0.f});  // blown out along the surface and up
    ApplyParticleLook(*ps, {.playOnAwake = false,
                            .startLifetime = 2.2f,
                            .startSpeed = 9.f,
                            .startSize = 1.f,
                            .endColor = engine::Color(0.85f, 0.82f, 0.76f, 0.f),
                            .endSizeMultiplier = 3.f,
                            .emissionRate = 45.f,
                            .gravityModifier = 0.05f,
                            .coneAngle = 84.f,
                            .shapeRadius = 2.f,
                            .maxParticles = 300});
    ps->Stop(true);  // made outside a template it woke at once
    // Added after the particle system because VerticalDust::Awake looks that up on the same
    // object.
    go->AddComponent<VerticalDust>();
}

// The component goes on the trigger, where the contacts arrive, while the sprays hang under the
// root. A length of 10 and a span of 8 put BoatTrail1 at z -5 and the side trails at x -3.2 and
// 3.2, z -1.
void AddBoatTrail(engine::GameObject& root, engine::GameObject& bodyTrigger, float length, float span) {
    auto* trail = bodyTrigger.AddComponent<AircraftBoatTrail>();
    trail->BoatTrail = Spray(root, "BoatTrail", {0.f, 0.f, 0.f}, 2.f);
    trail->BoatTrail1 = Spray(root, "BoatTrail1", {0.f, 0.f, -0.5f * length}, 1.2f);
    trail->BoatTrail2 = Spray(root, "BoatTrail2", {-0.4f * span, 0.f, -0.1f * length}, 1.f);
    trail->BoatTrail3 = Spray(root, "BoatTrail3", {0.4f * span, 0.f, -0.1f * length}, 1.f);
}
