/*
 * Connects the scene's physics components to one shared PhysicsWorld. Components register
 * themselves in the lists of PhysicsSystem, keep their settings in their own fields and forward
 * changes once their world object exists. A step pushes transforms, layers, wheels and joints into
 * the world, simulates, writes the poses of awake dynamic bodies back to their transforms and then
 * flushes the events. World objects point back to their component through `user`, which is how
 * hits and events find it. Colliders, wheels and joints need a Rigidbody's body to attach to, so a
 * collider made too early is moved over when the body appears, and a wheel tries again on the next
 * step.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

Pose worldPose(const Transform& t) { return Pose{t.position(), t.rotation()}; }

// Pose of `t` in the frame of `frame`.
Pose relativePose(const Transform& frame, const Transform& t) {
    // The offset is turned into the frame's axes but its scale is not divided out: a child at
    // local x = 1 under an unrotated frame scaled by 2 gets x = 2. Create passes the collider's
    // scale to the world separately.
    Quaternion inv = glm::inverse(frame.rotation());
    return Pose{inv * (t.position() - frame.position()), inv * t.rotation()};
}

// A collider on a moving body is placed again from world transforms on every step, which come
// back a few ulps off its last pose: that is no move (it would refit the body and restart the
// collider's sweep). Within 10 um and 1e-6 of a quaternion component the pose stands.
bool samePose(const Pose& a, const Pose& b) {
    const Vector3 d = a.position - b.position;
    // The allowance grows with the distance from the body's origin, as float spacing does: at 100
    // units it is 1e-5 + 1e-4 = 1.1e-4.
    const float reach = 1e-5f + 1e-6f * glm::length(b.position);
    // Written as a negated "within reach", so that a NaN counts as a move.
    if (!(std::abs(d.x) <= reach && std::abs(d.y) <= reach && std::abs(d.z) <= reach)) return false;
    const Quaternion q = a.rotation - b.rotation;
    return std::abs(q.x) <= 1e-6f && std::abs(q.y) <= 1e-6f && std::abs(q.z) <= 1e-6f && std::abs(q.w) <= 1e-6f;
}

// Does nothing when x is not in the list, so a destructor may repeat the work of OnDestroy.
template <class T>
void eraseFrom(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

// The engine's physics hook: one world for the process, stepped by whichever engine is current.
class PhysicsSystem : public PhysicsHook {
public:
    static PhysicsSystem& get() {
        static PhysicsSystem system;
        return system;
    }

    PhysicsWorld world;
    // These lists hold plain pointers and own nothing: a component enters itself when it wakes or
    // is enabled and must take itself out before it dies. Disabling leaves it listed, so the loops
    // below also meet disabled colliders, wheels and joints.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<WheelCollider*> wheels;
    std::vector<Joint*> joints;
    // Local pose of each dynamic body's transform as last written back: a transform whose flag
    // is up but whose local pose is unchanged only moved with its parent.
    struct Written {
        Vector3 position;
        Quaternion rotation;
    };
    // A body without an entry has its next transform change taken as a write by code, which is
    // what setIsKinematic relies on when it erases the entry.
    std::map<const Rigidbody*, Written> written;

    PhysicsSystem() {
        world.onEvent = [this](const PhysicsEvent& e) { dispatch(e); };
    }
    // The world is a member and is destroyed after this body has run; without its callback it can
    // no longer call dispatch on a system that is being torn down.
    ~PhysicsSystem() override { world.onEvent = nullptr; }

    void ensureHook() {
        Engine& e = Engine::Current();
        if (e.physicsHook() != this) e.setPhysicsHook(this);
    }

    // The order carries meaning. Pushing first lets changes made by code count in this very step,
    // and writing poses back before flushEvents lets the callbacks see transforms where the bodies
    // now are.
    void Step(float dt) override {
        pushTransforms();
        world.simulate(dt);
        for (Rigidbody* rb : bodies) {
            PhysicsBody* b = rb->body_;
            // A kinematic body follows its transform rather than leading it, and a sleeping one
            // has no new pose to report.
            if (!b || b->isKinematic() || b->isSleeping()) continue;
            Pose p = b->pose();
            Transform& t = rb->transform();
            t.setPoseFromPhysics(p.position, p.rotation);
            // The local pose is read back from the transform instead of being worked out here,
            // because pushTransforms compares it exactly; a difference in the last bit would pass
            // for a write by code.
            written[rb] = Written{t.localPosition(), t.localRotation()};
        }
        world.flushEvents();
    }

    // Brings the world up to date with the scene. Bodies go first, since collider poses, wheel
    // attachments and joint anchors are relative to them, and the change flags are cleared last,
    // because the body loop and the collider loop both read them.
    void pushTransforms() {
        for (Rigidbody* rb : bodies) {
            PhysicsBody* b = rb->body_;
            Transform& t = rb->transform();
            if (!b || !t.changedByCode()) continue;
            if (b->isKinematic()) {
                b->moveTo(worldPose(t));
                continue;
            }
            auto it = written.find(rb);
            // Tells a move by code from a move by the parent. If a ship carries a dynamic crate,
            // the crate's world pose changes but its local pose still equals the record, so the
            // body keeps its pose and the transform is put back onto it. If code sets the crate's
            // own position, the local pose differs and the body is moved there.
            bool ownWrite = it == written.end() || it->second.position != t.localPosition() ||
                            it->second.rotation != t.localRotation();
            if (ownWrite) {
                b->setPose(worldPose(t));
            } else {
                // Carried by a moving parent: a dynamic body keeps its own motion.
                Pose p = b->pose();
                t.setPoseFromPhysics(p.position, p.rotation);
                // Keeping the world pose under a moved parent gives a new local pose. The record
                // has to follow, or the next flagged change would be mistaken for a write by code.
                written[rb] = Written{t.localPosition(), t.localRotation()};
            }
        }
        // Layer changes raise no flag here, so bodies are handed theirs on each step and colliders
        // have theirs compared.
        for (Rigidbody* rb : bodies)
            if (rb->body_) rb->body_->setLayer(rb->gameObject().layer());
        for (Collider* c : colliders) {
            PhysicsShape* s = c->shape_;
            if (s && s->layer() != c->gameObject().layer()) world.setShapeLayer(s, c->gameObject().layer());
            // A collider under its moving body moves with it unless something between them moved.
            // Code that moves a kinematic body (a ship) carries its colliders along; on a dynamic
            // body a write by code at or above it places them again from world poses, whose last
            // bits flown results depend on.
            if (!s) continue;
            if (!c->owner_ ? !c->transform().changedByCode()
                : c->owner_->body_ && c->owner_->body_->isKinematic()
                    ? !c->transform().changedByCodeBelow(c->owner_->transform())
                    : !c->transform().changedByCodeWithin(c->owner_->transform()))
                continue;
            // A collider on the body's own object gets the exact identity pose, free of the
            // rounding that going through world transforms would bring.
            Pose p = !c->owner_ ? worldPose(c->transform())
                     : &c->owner_->transform() == &c->transform() ? Pose{}
                                                                   : relativePose(c->owner_->transform(), c->transform());
            if (!samePose(p, s->localPose())) world.setShapePose(s, p);
        }
        // Runs for the wheels on each step, both to pass on fields that code sets directly and to
        // let a wheel without a body look for one again.
        for (WheelCollider* w : wheels) w->Sync();
        for (Joint* j : joints) {
            // Build may end without a joint, so joint_ is tested again before Configure uses it. A
            // new joint gets its settings in the same step.
            if (j->dirty_) j->Build();
            if (j->joint_) j->Configure();
        }
        for (Rigidbody* rb : bodies) rb->transform().clearChangedByCode();
        for (Collider* c : colliders) c->transform().clearChangedByCode();
    }

    // The objects a collider's callbacks reach: its own, and its rigidbody's when that differs.
    static std::vector<Ref<Component>> receivers(Collider* c) {
        // Weak references are collected instead of plain pointers, because a callback may destroy
        // components that come later in the list.
        std::vector<Ref<Component>> out;
        if (!c || c->dying_) return out;
        auto add = [&](GameObject& go) {
            for (const auto& comp : go.components()) out.emplace_back(comp.get());
        };
        add(c->gameObject());
        // When the rigidbody sits on the collider's own object, adding it again would call each
        // component twice.
        if (c->owner_ && &c->owner_->gameObject() != &c->gameObject()) add(c->owner_->gameObject());
        return out;
    }

    // Turns a world event into component callbacks, first for side A and then for side B. The
    // event names its shapes by id, so one whose shape can no longer be found is dropped.
    void dispatch(const PhysicsEvent& e) {
        PhysicsShape* sa = world.shape(e.a);
        PhysicsShape* sb = world.shape(e.b);
        if (!sa || !sb) return;
        auto* ca = static_cast<Collider*>(sa->user);
        auto* cb = static_cast<Collider*>(sb->user);
        if (!ca || !cb) return;
        // The callbacks for A may destroy either collider. These references then read as null and
        // `send` skips the remaining calls.
        Ref<Collider> ra(ca), rbb(cb);
        auto send = [&](const std::vector<Ref<Component>>& to, const Ref<Collider>& other, auto&& call) {
            for (const Ref<Component>& r : to) {
                Component* comp = r.get();
                Collider* o = other.get();
                if (!comp || !o || !comp->isActiveAndEnabled()) continue;
                call(*comp, *o);
            }
        };
        // Both lists are made before the first callback runs, so what A's callbacks add to the
        // scene does not change who hears of this event. Whether a receiver is active is tested
        // later, just before its call.
        auto toA = receivers(ca), toB = receivers(cb);
        switch (e.kind) {
            case PhysicsEvent::Kind::TriggerEnter:
                send(toA, rbb, [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
                send(toB, ra, [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
                break;
            case PhysicsEvent::Kind::TriggerStay:
                send(toA, rbb, [](Component& c, Collider& o) { c.OnTriggerStay(o); });
                send(toB, ra, [](Component& c, Collider& o) { c.OnTriggerStay(o); });
                break;
            case PhysicsEvent::Kind::TriggerExit:
                send(toA, rbb, [](Component& c, Collider& o) { c.OnTriggerExit(o); });
                send(toB, ra, [](Component& c, Collider& o) { c.OnTriggerExit(o); });
                break;
            case PhysicsEvent::Kind::CollisionEnter: {
                Collision forA, forB;
                forA.collider = cb;
                forA.rigidbody = cb->owner_;
                forA.contacts = e.contacts;
                forA.relativeVelocity = e.relativeVelocity;
                forB.collider = ca;
                forB.rigidbody = ca->owner_;
                forB.contacts = e.contacts;
                // Each side sees the contact from its own point of view: a normal of (0, 1, 0) for
                // A is (0, -1, 0) for B, and the relative velocity is reversed in the same way.
                for (ContactPoint& p : forB.contacts) p.normal = -p.normal;
                forB.relativeVelocity = -e.relativeVelocity;
                send(toA, rbb, [&](Component& c, Collider&) { c.OnCollisionEnter(forA); });
                send(toB, ra, [&](Component& c, Collider&) { c.OnCollisionEnter(forB); });
                break;
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

PhysicsWorld& Physics::world() { return PhysicsSystem::get().world; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                      RaycastHit& hit) {
    RayHit h;
    // On a miss `hit` is left as the caller passed it.
    if (!world().raycast(origin, direction, maxDistance, mask, h)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = static_cast<Collider*>(h.collider->user);
    hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, mask, hit);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { world().ignoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !world().layersCollide(a, b); }
Vector3 Physics::gravity() { return world().gravity(); }
void Physics::setGravity(const Vector3& g) { world().setGravity(g); }
void Physics::Step(float dt) { PhysicsSystem::get().Step(dt); }

// ---------------------------------------------------------------------------------------------
// Rigidbody

Rigidbody::~Rigidbody() { OnDestroy(); }

// Creates the world body from the settings stored so far, so values set before this point are not
// lost. A second call finds body_ set and changes nothing more than the engine's hook.
void Rigidbody::Awake() {
    PhysicsSystem& sys = PhysicsSystem::get();
    sys.ensureHook();
    if (body_) return;
    body_ = sys.world.createBody(worldPose(transform()), mass_, isKinematic_);
    body_->user = this;
    body_->setLayer(gameObject().layer());
    body_->setDrag(drag_);
    body_->setAngularDrag(angularDrag_);
    body_->setUseGravity(useGravity_);
    // A zero centre counts as not set and leaves the body with the one createBody gave it.
    if (centerOfMass_ != Vector3(0.0f)) body_->setCenterOfMass(centerOfMass_);
    if (!isKinematic_) {
        body_->setVelocity(velocity_);
        body_->setAngularVelocity(angularVelocity_);
    }
    sys.bodies.push_back(this);
    sys.written[this] = PhysicsSystem::Written{transform().localPosition(), transform().localRotation()};
    // Colliders made before this body existed move onto it.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
        if (c->shape_ && c->owner_ != this && c->attachedRigidbody() == this) {
            // The shape is made anew because its pose must now be relative to the body instead of
            // the world. Create finds the new owner by itself. A collider that already belongs to
            // another body is not touched, since attachedRigidbody returns that owner.
            c->Release();
            c->Create();
        }
}

// Also runs from the destructor, where a null body_ marks the work as done. Colliders and wheels
// are detached before the body goes, so that none keeps a pointer to this component. The wheels'
// world objects are destroyed first, as they were created on the body.
void Rigidbody::OnDestroy() {
    if (!body_) return;
    PhysicsSystem& sys = PhysicsSystem::get();
    for (Collider* c : sys.colliders)
        if (c->owner_ == this) c->owner_ = nullptr;  // the world keeps their shapes as static ones
    for (WheelCollider* w : sys.wheels)
        if (w->owner_ == this) {
            sys.world.destroyWheel(w->wheel_);
            w->wheel_ = nullptr;
            w->owner_ = nullptr;
        }
    sys.world.destroyBody(body_);
    body_ = nullptr;
    eraseFrom(sys.bodies, this);
    sys.written.erase(this);
}

// The field holds what was last set through this class, not what the simulation made of it, so the
// body is asked as soon as there is one.
Vector3 Rigidbody::velocity() const { return body_ ? body_->velocity() : velocity_; }
void Rigidbody::setVelocity(const Vector3& v) {
    velocity_ = v;
    if (body_) body_->setVelocity(v);
}
Vector3 Rigidbody::angularVelocity() const { return body_ ? body_->angularVelocity() : angularVelocity_; }
void Rigidbody::setAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (body_) body_->setAngularVelocity(w);
}
void Rigidbody::setDrag(float d) {
    // Negative drag becomes 0, and with the arguments in this order so does NaN.
    drag_ = std::max(0.0f, d);
    if (body_) body_->setDrag(drag_);
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    if (body_) body_->setAngularDrag(angularDrag_);
}
void Rigidbody::setMass(float m) {
    // The negated test refuses NaN along with zero and negative masses; the previous mass stays in
    // force.
    if (!(m > 0.0f)) {
        LOG_WARN("Rigidbody '" << gameObject().name() << "': mass " << m << " refused");
        return;
    }
    mass_ = m;
    if (body_) body_->setMass(m);
}
void Rigidbody::setCenterOfMass(const Vector3& local) {
    centerOfMass_ = local;
    if (body_) body_->setCenterOfMass(local);
}
Vector3 Rigidbody::worldCenterOfMass() const {
    return body_ ? body_->worldCenterOfMass() : transform().TransformPoint(centerOfMass_);
}
void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (body_) body_->setUseGravity(on);
}
void Rigidbody::setIsKinematic(bool on) {
    isKinematic_ = on;
    if (!body_) return;
    // The body takes the transform's pose as it is now, whatever moved it.
    body_->setPose(worldPose(transform()));
    body_->setKinematic(on);
    // The record belongs to the time before the switch. Without it, the next change by code to a
    // body made dynamic again is applied as a new pose.
    PhysicsSystem::get().written.erase(this);
}
Vector3 Rigidbody::position() const { return body_ ? body_->position() : transform().position(); }
Quaternion Rigidbody::rotation() const { return body_ ? body_->rotation() : transform().rotation(); }

void Rigidbody::Sleep() {
    // Clearing the stored velocities as well makes a body that is created later start at rest.
    velocity_ = angularVelocity_ = Vector3(0.0f);
    if (body_) body_->sleep();
}
void Rigidbody::WakeUp() {
    if (body_) body_->wakeUp();
}
bool Rigidbody::IsSleeping() const { return body_ && body_->isSleeping(); }
// Forces and torques given before the body exists are dropped, unlike velocities, which wait in
// their fields for Awake.
void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (body_) body_->addForce(f, mode);
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    if (body_) body_->addRelativeForce(f, mode);
}
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (body_) body_->addTorque(t, mode);
}
void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    if (body_) body_->addRelativeTorque(t, mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    if (body_) body_->addForceAtPosition(f, p, mode);
}
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const { return body_ ? body_->pointVelocity(p) : Vector3(0.0f); }
Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& local) const {
    return GetPointVelocity(transform().TransformPoint(local));
}

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
    // Set before Release, which takes the collider off the system's list only when it is dying.
    dying_ = true;
    Release();
}

// The first enabling creates the shape; later ones switch the existing shape on again, as
// OnDisable keeps it. The search of the list prevents a second entry.
void Collider::OnEnable() {
    PhysicsSystem& sys = PhysicsSystem::get();
    sys.ensureHook();
    if (std::find(sys.colliders.begin(), sys.colliders.end(), this) == sys.colliders.end()) sys.colliders.push_back(this);
    if (!shape_) Create();
    else sys.world.setShapeEnabled(shape_, true);
}

void Collider::OnDisable() {
    if (shape_) PhysicsSystem::get().world.setShapeEnabled(shape_, false);
}

void Collider::OnDestroy() {
    dying_ = true;
    Release();
}

void Collider::Create() {
    PhysicsSystem& sys = PhysicsSystem::get();
    Rigidbody* rb = attachedRigidbody();
    // A Rigidbody that has not woken yet has no body to attach to. The collider then starts as a
    // static one at its world pose, and Rigidbody::Awake moves it over.
    owner_ = rb && rb->body_ ? rb : nullptr;
    Pose p = owner_ ? relativePose(owner_->transform(), transform()) : worldPose(transform());
    // The scale is read here, at creation; pushTransforms later passes on the layer and the pose
    // alone.
    shape_ = sys.world.createShape(describe(), owner_ ? owner_->body_ : nullptr, p, gameObject().layer(), isTrigger_,
                                   transform().lossyScale());
    shape_->user = this;
    shape_->name = gameObject().name();
    // Rebuild and Rigidbody::Awake can get here for a disabled collider, whose new shape must not
    // start to collide.
    if (!isActiveAndEnabled()) sys.world.setShapeEnabled(shape_, false);
}

void Collider::Release() {
    PhysicsSystem& sys = PhysicsSystem::get();
    if (shape_) {
        PhysicsShape* s = shape_;
        // Cleared before the shape is destroyed, so code reached from destroyShape finds a
        // collider without a shape instead of one that is going away.
        shape_ = nullptr;
        sys.world.destroyShape(s);
    }
    // A living collider keeps its place in the list while its shape is replaced, so the order in
    // which pushTransforms visits colliders stays the same.
    if (dying_) eraseFrom(sys.colliders, this);
}

void Collider::Rebuild() {
    // Before the first shape exists the setters just store their values, which describe() supplies
    // when Create runs.
    if (!shape_) return;
    bool dying = dying_;
    Release();
    dying_ = dying;
    Create();
}

void Collider::MoveCenter(const Vector3& center) {
    if (shape_) PhysicsSystem::get().world.setShapeCenter(shape_, center);
}

void Collider::setIsTrigger(bool on) {
    isTrigger_ = on;
    if (shape_) PhysicsSystem::get().world.setShapeTrigger(shape_, on);
}

// Without an owner this finds a Rigidbody even if it has no body yet. Awake depends on that to
// recognise the colliders it has to take over.
Rigidbody* Collider::attachedRigidbody() const {
    if (owner_) return owner_;
    return gameObject().GetComponentInParent<Rigidbody>(true);
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) const {
    if (!shape_) return false;
    // Only this collider: cast on its layer alone and accept nothing else.
    RayHit h;
    PhysicsWorld& w = PhysicsSystem::get().world;
    Vector3 o = origin;
    float left = maxDistance;
    // Other colliders on the same layer can lie in front, so the cast restarts behind each of them
    // until this shape is hit or the length is used up.
    while (left > 0 && w.raycast(o, direction, left, 1u << shape_->layer(), h)) {
        if (h.collider == shape_) {
            hit.point = h.point;
            hit.normal = h.normal;
            // The length already covered is added back. With a maximum of 10 and another collider
            // at 4, `left` becomes 5.999; a hit 2 further on is reported at 10 - 5.999 + 2 =
            // 6.001.
            hit.distance = maxDistance - left + h.distance;
            hit.collider = const_cast<Collider*>(this);
            hit.rigidbody = owner_;
            return true;
        }
        // The extra 1e-3 gets the next cast past the surface just hit and guarantees progress even
        // when the hit distance is 0.
        float step = h.distance + 1e-3f;
        o += glm::normalize(direction) * step;
        left -= step;
    }
    return false;
}

// A new centre shifts the existing shape, while a new size, here as in the other colliders,
// changes the geometry and needs a rebuild.
void BoxCollider::setCenter(const Vector3& c) {
    center_ = c;
    MoveCenter(c);
}
void BoxCollider::setSize(const Vector3& s) {
    size_ = s;
    Rebuild();
}
void SphereCollider::setCenter(const Vector3& c) {
    center_ = c;
    MoveCenter(c);
}
void SphereCollider::setRadius(float r) {
    radius_ = r;
    Rebuild();
}
void CapsuleCollider::setCenter(const Vector3& c) {
    center_ = c;
    MoveCenter(c);
}
void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    Rebuild();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    Rebuild();
}
void CapsuleCollider::setDirection(int d) {
    direction_ = d;
    Rebuild();
}
void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    Rebuild();
}
void TerrainCollider::setHeights(int width, int length, std::vector<float> heights, const Vector3& cellSize) {
    width_ = width;
    length_ = length;
    heights_ = std::move(heights);
    cellSize_ = cellSize;
    Rebuild();
}

// ---------------------------------------------------------------------------------------------
// Wheels

WheelCollider::~WheelCollider() { OnDestroy(); }

void WheelCollider::OnEnable() {
    PhysicsSystem& sys = PhysicsSystem::get();
    sys.ensureHook();
    if (std::find(sys.wheels.begin(), sys.wheels.end(), this) == sys.wheels.end()) sys.wheels.push_back(this);
    // Creates the wheel at once if its body exists, instead of waiting for the next step.
    Sync();
}

void WheelCollider::OnDisable() {
    // The wheel object is kept. Sync copies the enabled state on each step; setting it here covers
    // the time until then.
    if (wheel_) wheel_->enabled = false;
}

void WheelCollider::OnDestroy() {
    PhysicsSystem& sys = PhysicsSystem::get();
    if (wheel_) sys.world.destroyWheel(wheel_);
    wheel_ = nullptr;
    owner_ = nullptr;
    eraseFrom(sys.wheels, this);
}

void WheelCollider::Sync() {
    PhysicsSystem& sys = PhysicsSystem::get();
    if (!owner_) {
        Rigidbody* rb = gameObject().GetComponentInParent<Rigidbody>(true);
        if (!rb || !rb->body_) return;
        owner_ = rb;
    }
    Transform& bt = owner_->transform();
    // The attachment point is in the body's axes but in world lengths, since TransformPoint
    // applies the scale and only the body's rotation and position are taken out. It is worked out
    // on each call, so a wheel moved under its body is followed.
    Vector3 attach = glm::inverse(bt.rotation()) * (transform().TransformPoint(center) - bt.position());
    if (!wheel_) {
        wheel_ = sys.world.createWheel(owner_->body_, attach);
        wheel_->user = this;
    }
    wheel_->attach = attach;
    wheel_->layer = gameObject().layer();
    wheel_->enabled = isActiveAndEnabled();
    wheel_->radius = radius;
    wheel_->suspensionDistance = suspensionDistance;
    wheel_->spring = suspensionSpring.spring;
    wheel_->damper = suspensionSpring.damper;
    wheel_->targetPosition = suspensionSpring.targetPosition;
    wheel_->motorTorque = motorTorque;
    wheel_->brakeTorque = brakeTorque;
    wheel_->steerAngle = steerAngle;
    wheel_->forwardFriction.stiffness = forwardFriction.stiffness;
    wheel_->sidewaysFriction.stiffness = sidewaysFriction.stiffness;
    wheel_->sidewaysFriction.extremumSlip = sidewaysFriction.extremumSlip;
}

bool WheelCollider::isGrounded() const { return wheel_ && wheel_->isGrounded(); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // A wheel in the air leaves `hit` unchanged.
    if (!isGrounded()) return false;
    const WheelHitInfo& h = wheel_->hit();
    hit.collider = h.collider ? static_cast<Collider*>(h.collider->user) : nullptr;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.forwardDir = h.forwardDir;
    hit.sidewaysDir = h.sidewaysDir;
    hit.force = h.force;
    hit.forwardSlip = h.forwardSlip;
    hit.sidewaysSlip = h.sidewaysSlip;
    return true;
}

float WheelCollider::rpm() const { return wheel_ ? wheel_->rpm() : 0.0f; }

// ---------------------------------------------------------------------------------------------
// Joints

Joint::~Joint() { OnDestroy(); }

void Joint::OnEnable() {
    PhysicsSystem& sys = PhysicsSystem::get();
    sys.ensureHook();
    if (std::find(sys.joints.begin(), sys.joints.end(), this) == sys.joints.end()) sys.joints.push_back(this);
    // Enabling just asks for a joint; pushTransforms builds it once the bodies have taken their
    // poses.
    dirty_ = true;
}

void Joint::OnDisable() {
    Drop();
    // The joint stays on the system's list while disabled, so a pending request has to be
    // cancelled or the next step would build it.
    dirty_ = false;
}

void Joint::OnDestroy() {
    Drop();
    eraseFrom(PhysicsSystem::get().joints, this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    connected_ = Ref<Rigidbody>(body);
    // Remembers that a body was asked for. Build can then tell a joint meant for the world, which
    // has no connected body, from one whose connected body has since been destroyed.
    connectedSet_ = body != nullptr;
    // A disabled joint needs no request now, because OnEnable makes one.
    dirty_ = isActiveAndEnabled();
}

void Joint::Drop() {
    if (joint_) PhysicsSystem::get().world.destroyJoint(joint_);
    joint_ = nullptr;
}

// Built at the start of the next step, where every body stands by then.
void Joint::Build() {
    // Cleared before the checks, so a build that fails is not tried, or warned about, on each
    // step; it waits until dirty_ is set again.
    dirty_ = false;
    Drop();
    Rigidbody* self = gameObject().GetComponent<Rigidbody>();
    if (!self || !self->body_) {
        LOG_WARN("joint on '" << gameObject().name() << "' needs a Rigidbody on its object");
        return;
    }
    // A connected body that has been destroyed leaves this one free, not pinned to the world.
    Rigidbody* other = connected_.get();
    if (!other && connectedSet_) return;
    if (other && !other->body_) return;
    joint_ = Make(PhysicsSystem::get().world, self->body_, other ? other->body_ : nullptr);
    if (joint_) joint_->user = this;
}

void SpringJoint::setAnchor(const Vector3& a) {
    anchor_ = a;
    if (joint_) joint_->anchor = a;
}

Vector3 SpringJoint::connectedAnchor() const { return connectedAnchor_; }

void SpringJoint::setConnectedAnchor(const Vector3& a) {
    connectedAnchor_ = a;
    // Marks the anchor as chosen by the caller, which keeps Make from replacing it.
    connectedAnchorSet_ = true;
    if (joint_) joint_->connectedAnchor = a;
}

PhysicsJoint* SpringJoint::Make(PhysicsWorld& w, PhysicsBody* body, PhysicsBody* connected) {
    PhysicsJoint* j = w.createSpringJoint(body, connected);
    // The default connected anchor is the point where this body's anchor lies now, so both ends
    // start together. With the body at (0, 5, 0) and anchor (0, -1, 0), both unrotated, that point
    // is (0, 4, 0); a connected body at (2, 0, 0) stores (-2, 4, 0), and the world stores the
    // point itself.
    if (!connectedAnchorSet_ && autoConfigureConnectedAnchor) {
        Pose p = body->pose();
        Vector3 world = p.position + p.rotation * anchor_;
        if (connected) {
            Pose c = connected->pose();
            connectedAnchor_ = glm::inverse(c.rotation) * (world - c.position);
        } else {
            connectedAnchor_ = world;
        }
        // Worked out once: a joint built again after being disabled keeps its first anchor, even
        // if the bodies have moved apart meanwhile.
        connectedAnchorSet_ = true;
    }
    return j;
}

// Needs a built joint; pushTransforms tests for one before the call. Running on each step, it lets
// changes to the public fields take effect without a rebuild, and it is also why Make returns the
// joint without filling it in.
void SpringJoint::Configure() {
    joint_->anchor = anchor_;
    joint_->connectedAnchor = connectedAnchor_;
    joint_->spring = spring;
    joint_->damper = damper;
    joint_->maxDistance = maxDistance;
}

}  // namespace engine
