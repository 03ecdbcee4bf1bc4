// Joints: fixed constraints and slack springs.
#include "engine/physics/physics_world.h"

#include "engine/physics/bullet_core.h"

namespace engine {

// Ties bodies together in two ways. A fixed joint becomes a Bullet constraint that the solver
// enforces, while a spring joint is only a record that updateSprings turns into forces on its
// bodies. Both are owned by the joints_ map, and a null connected body means the joint holds on to
// the world. destroyJoint handles either kind and must be the last use of the pointer.
PhysicsJoint* PhysicsWorld::createFixedJoint(PhysicsBody* body, PhysicsBody* connected) {
    if (!body) return nullptr;
    auto j = std::make_unique<PhysicsJoint>();
    PhysicsJoint* p = j.get();
    p->kind_ = PhysicsJoint::Kind::Fixed;
    p->id_ = nextId_++;
    p->body_ = body;
    p->connected_ = connected;
    btRigidBody* a = body->rb_;
    btRigidBody& b = connected ? *connected->rb_ : btTypedConstraint::getFixedBody();
    btTransform frameA = btTransform::getIdentity();
    // Freezes the present relative pose: with a at x = 5 and the other body at x = 2, unrotated,
    // the offset is 3. The world's fixed body sits at the origin, so there a's own transform
    // serves.
    btTransform frameB = connected ? b.getWorldTransform().inverse() * a->getWorldTransform() : a->getWorldTransform();
    p->constraint_ = new btFixedConstraint(*a, b, frameA, frameB);
    // The true flag stops the two linked bodies from colliding with each other.
    core_->world.addConstraint(p->constraint_, true);
    a->activate(true);
    joints_[p->id_] = std::move(j);
    return p;
}

PhysicsJoint* PhysicsWorld::createSpringJoint(PhysicsBody* body, PhysicsBody* connected) {
    if (!body) return nullptr;
    auto j = std::make_unique<PhysicsJoint>();
    PhysicsJoint* p = j.get();
    p->kind_ = PhysicsJoint::Kind::Spring;
    p->id_ = nextId_++;
    p->body_ = body;
    p->connected_ = connected;
    joints_[p->id_] = std::move(j);
    return p;
}

void PhysicsWorld::destroyJoint(PhysicsJoint* joint) {
    if (!joint) return;
    if (joint->constraint_) {
        core_->world.removeConstraint(joint->constraint_);
        delete joint->constraint_;
    }
    // A sleeping body would otherwise stay where the joint had held it.
    if (joint->body_ && !joint->body_->kinematic_) joint->body_->rb_->activate(true);
    joints_.erase(joint->id_);
}

// Spring joints pull only once the anchors are further apart than maxDistance (the slack).
void PhysicsWorld::updateSprings(float dt) {
    for (auto& [id, jp] : joints_) {
        PhysicsJoint* j = jp.get();
        // Cleared before the checks, so a skipped or slack spring reports no force.
        j->lastForce_ = 0;
        if (j->kind_ != PhysicsJoint::Kind::Spring || j->broken_ || !j->body_) continue;
        PhysicsBody* a = j->body_;
        PhysicsBody* b = j->connected_;
        Pose pa = a->pose();
        Vector3 wa = pa.position + pa.rotation * j->anchor;
        // Without a connected body the anchor is a point in world space.
        Vector3 wb = j->connectedAnchor;
        if (b) {
            Pose pb = b->pose();
            wb = pb.position + pb.rotation * j->connectedAnchor;
        }
        Vector3 d = wb - wa;
        float dist = glm::length(d);
        float slack = std::max(0.0f, j->maxDistance);
        // The second test also keeps the division below away from zero when there is no slack.
        if (dist <= slack || dist < 1e-6f) continue;
        Vector3 u = d / dist;
        Vector3 vrel = (b ? b->pointVelocity(wb) : Vector3(0)) - a->pointVelocity(wa);
        // Positive while the anchors move apart, which makes the damper add to the pull.
        float separating = glm::dot(vrel, u);
        // The damper never reverses the pull and never removes more than this step's speed.
        float m = effectiveMass(a->rb_, bt(wa) - a->rb_->getWorldTransform().getOrigin(), bt(u));
        float damp = j->damper * separating;
        // m / dt * speed is the force that stops the motion in one step: mass 2, dt 0.02 and speed
        // 3 allow 300, so a damper of 200 asking for 600 is cut to that.
        if (m > 0) damp = std::clamp(damp, -m / dt * std::abs(separating), m / dt * std::abs(separating));
        float f = std::max(0.0f, j->spring * (dist - slack) + damp);
        j->lastForce_ = f;
        if (f <= 0) continue;
        a->addForceAtPosition(u * f, wa);
        if (b && !b->kinematic_) b->addForceAtPosition(-u * f, wb);
    }
}

}  // namespace engine
