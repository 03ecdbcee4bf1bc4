// The world's life cycle and its fixed step.
#include "engine/physics/physics_world.h"

#include "engine/physics/bullet_core.h"

#include <set>

namespace engine {

namespace {

// Contacts with the inner edges of a static mesh or height field would kick a resting body
// sideways; Bullet's edge utility bends their normals to the face's.
bool adjustEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                       const btCollisionObjectWrapper* w1, int partId1, int index1) {
    if (isGround(w0)) {
        BulletCore::prepareEdges(w0, partId0, index0);
        btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    } else if (isGround(w1)) {
        BulletCore::prepareEdges(w1, partId1, index1);
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    }
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : core_(std::make_unique<BulletCore>(this)) {
    for (auto& m : matrix_) m = kAllLayers;
    core_->world.setGravity(bt(gravity_));
    gContactAddedCallback = adjustEdgeContact;
}

PhysicsWorld::~PhysicsWorld() {
    onEvent = nullptr;
    for (auto& [id, j] : joints_) {
        if (j->constraint_) {
            core_->world.removeConstraint(j->constraint_);
            delete j->constraint_;
        }
    }
    joints_.clear();
    while (!shapes_.empty()) destroyShape(shapes_.begin()->second.get());
    for (auto& [id, b] : bodies_) {
        core_->world.removeRigidBody(b->rb_);
        delete b->rb_;
        delete b->compound_;
    }
}

void PhysicsWorld::setGravity(const Vector3& g) {
    gravity_ = g;
    core_->world.setGravity(bt(g));
    for (auto& [id, b] : bodies_)
        if (!b->useGravity_) b->rb_->setGravity(btVector3(0, 0, 0));
}

PhysicsBody* PhysicsWorld::createBody(const Pose& pose, float mass, bool kinematic) {
    auto b = std::make_unique<PhysicsBody>();
    PhysicsBody* p = b.get();
    p->world_ = this;
    p->id_ = nextId_++;
    p->mass_ = mass > 0 ? mass : 1.0f;
    p->kinematic_ = kinematic;
    p->compound_ = new btCompoundShape(true);
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : p->mass_, nullptr, p->compound_);
    p->rb_ = new btRigidBody(info);
    p->rb_->setUserIndex(kTagBody);
    p->rb_->setUserPointer(p);
    p->rb_->setDamping(0, 0);  // our own law is applied in step()
    // A body slower than 0.1 m/s and 0.1 rad/s for two seconds sleeps (this is what stops contact jitter
    // from walking a resting box across a height field); any force, velocity or active
    // neighbour wakes it.
    p->rb_->setSleepingThresholds(0.1f, 0.1f);
    btTransform t = BulletCore::comTransform(p, pose);
    p->rb_->setWorldTransform(t);
    p->rb_->setInterpolationWorldTransform(t);
    bodies_[p->id_] = std::move(b);
    rebuildBody(p);
    return p;
}

void PhysicsWorld::destroyBody(PhysicsBody* body) {
    if (!body) return;
    for (auto& [id, j] : joints_) {
        if (j->body_ != body && j->connected_ != body) continue;
        if (j->constraint_) {
            core_->world.removeConstraint(j->constraint_);
            delete j->constraint_;
            j->constraint_ = nullptr;
        }
        j->broken_ = true;
        if (j->body_ == body) j->body_ = nullptr;
        if (j->connected_ == body) j->connected_ = nullptr;
    }
    for (auto& [id, w] : wheels_)
        if (w->body_ == body) {
            w->body_ = nullptr;
            w->grounded_ = false;
        }
    // Colliders stay where they are, as static ones.
    std::vector<PhysicsShape*> shapes = body->shapes_;
    Pose bp = body->pose();
    for (PhysicsShape* s : shapes) {
        if (s->object_) removeOwnObject(s);
        s->pose_ = Pose{bp.position + bp.rotation * s->pose_.position, bp.rotation * s->pose_.rotation};
        s->body_ = nullptr;
        s->childIndex_ = -1;
        if (s->enabled_) addOwnObject(s);
        syncPairProxy(s);
    }
    body->shapes_.clear();
    core_->world.removeRigidBody(body->rb_);
    while (body->compound_->getNumChildShapes() > 0) body->compound_->removeChildShapeByIndex(0);
    delete body->rb_;
    delete body->compound_;
    bodies_.erase(body->id_);
}

bool PhysicsWorld::deliver(const PhysicsEvent& e) {
    if (!onEvent) return false;
    PhysicsShape* a = shape(e.a);
    PhysicsShape* b = shape(e.b);
    if (!a || !b) return false;  // destroyed by an earlier callback: its exits went out then
    // A collider disabled by an earlier callback of this step has already reported its exits.
    if (e.kind != PhysicsEvent::Kind::TriggerExit && (!a->enabled_ || !b->enabled_)) return false;
    onEvent(e);
    return true;
}

void PhysicsWorld::simulate(float dt) {
    if (!(dt > 0.0f)) return;
    lastDt_ = dt;
    // Where every collider starts this step, the other end of any sweep: kept from the end of the
    // last step, unless it was moved by hand since.
    for (auto& [id, b] : bodies_)
        for (PhysicsShape* s : b->shapes_)
            if (!s->hasPrev_) BulletCore::setPrev(s, BulletCore::shapeWorldCached(s));
    for (auto& [id, b] : bodies_) {
        btRigidBody* rb = b->rb_;
        if (b->kinematic_) {
            btTransform from = rb->getWorldTransform();
            btTransform to = b->hasTarget_ ? BulletCore::comTransform(b.get(), b->target_) : from;
            btVector3 lin, ang;
            btTransformUtil::calculateVelocity(from, to, dt, lin, ang);
            rb->setInterpolationWorldTransform(from);
            rb->setWorldTransform(to);
            rb->setLinearVelocity(lin);
            rb->setAngularVelocity(ang);
            b->hasTarget_ = false;
        } else if (!b->isSleeping()) {
            // v *= 1 / (1 + damping dt), before this step's forces.
            rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + b->drag_ * dt)));
            rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + b->angularDrag_ * dt)));
        }
    }
    updateWheels(dt);
    updateSprings(dt);
    std::vector<std::pair<PhysicsBody*, Vector3>> before;
    for (auto& [id, b] : bodies_)
        if (!b->kinematic_ && b->ccdRadius_ > 0 && !b->isSleeping()) before.push_back({b.get(), b->worldCenterOfMass()});
    core_->world.stepSimulation(dt, 0);
    clampFastBodies(before);

    findTriggerEvents(pending_);
    findContactEvents(pending_);
}

void PhysicsWorld::flushEvents() {
    // The delivered list keeps its storage for the next step (a nested flush gets its own).
    std::vector<PhysicsEvent> own;
    std::vector<PhysicsEvent>& events = delivering_ ? own : delivered_;
    events.clear();
    events.swap(pending_);
    const bool nested = delivering_;
    delivering_ = true;
    std::set<std::pair<int, int>> sweptEntered;
    for (const PhysicsEvent& e : events) {
        auto key = std::make_pair(e.a, e.b);
        if (e.swept && e.kind == PhysicsEvent::Kind::TriggerExit) {
            // The exit of a pair that only touched during the step follows its enter, or nothing.
            if (sweptEntered.count(key)) deliver(e);
            continue;
        }
        if (deliver(e) && e.swept) sweptEntered.insert(key);
    }
    delivering_ = nested;
    if (!nested) events.clear();
}

}  // namespace engine
