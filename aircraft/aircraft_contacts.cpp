/*
 * Turns collider events into calls on the aircraft. Fuselage triggers pass on each surface entered
 * or left, wheels read their ground contact every frame, and the hook offers a touched wire to the
 * aircraft before the wire is told. Each part finds its aircraft by searching up the object tree.
 * The wheels also move their meshes and shake the radius in the aircraft's state, which the
 * aircraft component copies to the engine's colliders in its physics step.
 */
#include "aircraft/aircraft_contacts.h"

#include <map>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/carrier/carrier.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace {
// Searches the parents only while the cache is empty, so a part with no aircraft above it searches
// again on each call.
Aircraft* AircraftAbove(const engine::Component& c, engine::Ref<AircraftComponent>& cache) {
    AircraftComponent* comp = cache.get();
    if (!comp) {
        comp = c.gameObject().GetComponentInParent<AircraftComponent>();
        cache = comp;
    }
    return comp ? comp->aircraft() : nullptr;
}
}  // namespace

SurfaceRef SurfaceOf(const engine::Collider& c) {
    SurfaceRef r;
    r.name = c.gameObject().name();
    if (engine::Transform* p = c.transform().parent()) {
        r.hasParent = true;
        r.parentName = p->gameObject().name();
        r.parent = p;
    }
    return r;
}

// Gives an object the same number for as long as it lives, so an exit can be matched to its enter.
// Two objects get 1 and 2; if the first is destroyed and another appears at its address, that one
// gets 3.
int ObjectNumber(const engine::GameObject& go) {
    // Numbers are never reused: an object made where a destroyed one lived counts as new.
    struct Entry {
        engine::Ref<engine::GameObject> ref;
        int number;
    };
    static std::map<const void*, Entry> numbers;
    static int next = 1;
    auto* object = const_cast<engine::GameObject*>(&go);
    auto it = numbers.find(object);
    if (it == numbers.end() || !it->second.ref) it = numbers.insert_or_assign(object, Entry{object, next++}).first;
    return it->second.number;
}

// ---------------------------------------------------------------------------------------------

Aircraft* Collisione::aircraft() const { return AircraftAbove(*this, owner_); }

void Collisione::OnTriggerEnter(engine::Collider& other) {
    if (Aircraft* a = aircraft())
        a->BodyContact(SurfaceOf(other), ObjectNumber(other.gameObject()), other.gameObject().tag(), IgnoreColliders);
}

void Collisione::OnTriggerExit(engine::Collider& other) {
    if (Aircraft* a = aircraft())
        a->BodyContactEnd(SurfaceOf(other), ObjectNumber(other.gameObject()), other.gameObject().tag(), IgnoreColliders);
}

// ---------------------------------------------------------------------------------------------

Aircraft* Wheel::aircraft() const { return AircraftAbove(*this, owner_); }

void Wheel::Awake() {
    wheelCollider_ = gameObject().GetComponent<engine::WheelCollider>();
    if (wheelCollider_) {
        // Kept because TerrainRough varies the working radius around this value.
        initialRadius = wheelCollider_->radius;
        // Heights are measured down from the wheel's origin: 0.4 travel and 0.35 radius give -0.75
        // at full extension.
        currentPositionY = -(wheelCollider_->suspensionDistance + wheelCollider_->radius);
    }
}

float Wheel::FullExtension() const {
    return wheelCollider_ ? -(wheelCollider_->suspensionDistance + wheelCollider_->radius) : currentPositionY;
}

// Zero when fully extended; contact at -0.60 against -0.75 gives 0.15.
float Wheel::Compression() const { return currentPositionY - FullExtension(); }

void Wheel::BindMeshes(engine::Transform* wheelMesh, engine::Transform* rolling) {
    WheelMesh = wheelMesh;
    WheelRMesh = rolling;
    // Chosen so that the mesh stays where it was modelled at full extension. Mesh at -1.0, wheel
    // at -0.25 and extension -0.75 give an offset of 0; a contact at -0.60 then lifts the mesh to
    // -0.85.
    if (wheelMesh) wheelMeshOffsetY = wheelMesh->localPosition().y - transform().localPosition().y - FullExtension();
}

void Wheel::Update() {
    Aircraft* a = aircraft();
    if (!a || !wheelCollider_) return;
    if (!a->Services().IsPlaying() && !a->Services().IsIntro()) return;
    if (engine::Transform* m = WheelMesh.get()) {
        engine::Vector3 p = m->localPosition();
        // Uses the height found on the previous frame; the ground check below sets the one for the
        // next.
        p.y = wheelMeshOffsetY + transform().localPosition().y + currentPositionY;
        m->setLocalPosition(p);
    }
    engine::WheelHit hit;
    if (wheelCollider_->GetGroundHit(hit) && hit.collider) {
        if (Atterraggio) a->Atterraggio(SurfaceOf(*hit.collider));
        currentPositionY = transform().InverseTransformPoint(hit.point).y;
        // the body's speed along its nose rolls the tyre
        const fm::Vec3 v = a->Body() ? a->Body()->velocity() : fm::Vec3{};
        const engine::Vector3 nose = transform().root().forward();
        const float s = v.x * nose.x + v.y * nose.y + v.z * nose.z;
        // Speed over circumference gives turns per second: 22 on a 0.35 radius is about 10 turns,
        // so a 0.02 s frame rolls the tyre 72 degrees. At 1 or below, and backwards, it stays
        // still.
        if (engine::Transform* r = WheelRMesh.get(); r && s > 1.f && WheelRadius > 0.f)
            r->Rotate(engine::Vector3(engine::Time::deltaTime() * (s / (WheelRadius * 6.2831853f)) * -360.f, 0.f, 0.f));
    } else if (a->LandingGearState == DOWN) {
        const float full = -(wheelCollider_->radius + wheelCollider_->suspensionDistance);
        // Drops the wheel toward full extension by a tenth of the remaining gap in a 0.02 s frame;
        // the clamp keeps a long frame from overshooting.
        currentPositionY += (full - currentPositionY) * fm::Clamp01(5.f * engine::Time::deltaTime());
    }
    if (a->Stato == ATERRA) TerrainRough();
}

void Wheel::TerrainRough() {
    Aircraft* a = aircraft();
    if (!a || initialRadius <= 0.f) return;
    const float Vs = a->StallSpeed;
    // k grows from 0 at rest to 1 at half the stall speed: with Vs 75 and Velocita 15 it is 1 -
    // 45/75 = 0.4.
    const float k = 1.f - std::max((Vs - 2.f * a->Velocita) / Vs, 0.f);
    const float r = a->Services().RandomValue();
    const float amp = r * (1.2f - k) * 0.15f;
    // The bump shrinks as speed rises, and ground off the runway adds a share k more. With k 0.4
    // and a random value of 1, amp is 0.12 on the runway and 0.168 off it.
    const float target = a->AircraftOver == "over_runway" ? initialRadius + amp : initialRadius + amp + k * amp;
    WheelCollider* w = index == 0 ? &a->wheelFront : index == 1 ? &a->wheelLeft : &a->wheelRight;
    // Easing from zero would give a retracted wheel a radius again, and SyncWheels reads zero as
    // gear up.
    if (w->radius <= 0.f) return;  // gear up
    // At rest k is 0, so the radius holds still.
    w->radius += (target - w->radius) * fm::Clamp01(k * 5.f * engine::Time::deltaTime());
}

// ---------------------------------------------------------------------------------------------

void Hook::OnTriggerEnter(engine::Collider& other) {
    auto* wire = other.gameObject().GetComponent<CarrierWire>();
    if (!wire) return;
    auto* comp = gameObject().GetComponentInParent<AircraftComponent>();
    Aircraft* a = comp ? comp->aircraft() : nullptr;
    // The wire is told last, and only if the aircraft accepts the contact during play.
    if (a && a->Services().IsPlaying() && a->HookContact(wire->WireNumber)) wire->Agganciato(a, comp->WirePoint());
}
