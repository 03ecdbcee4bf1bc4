// Rigid bodies: pose, velocity, mass, forces, sleep, and the sweep of fast bodies.
#include "engine/physics/physics_world.h"

#include "engine/physics/bullet_core.h"

#include "engine/base/log.h"

namespace engine {

// Bullet keeps the rigid body's origin at the centre of mass, so the object's origin is found by
// stepping back by com_ in the body's own axes. With com_ (0,1,0) and an unrotated body at
// (5,3,0), the pose is at (5,2,0).
Pose PhysicsBody::pose() const {
    return gp(rb_->getWorldTransform() * translation(-com_));
}

void PhysicsBody::setPose(const Pose& p) {
    btTransform t = BulletCore::comTransform(this, p);
    rb_->setWorldTransform(t);
    // The interpolation transform must move too, or Bullet would still hold the old place as the
    // start of its motion.
    rb_->setInterpolationWorldTransform(t);
    // A target left by an earlier moveTo is dropped, so it cannot pull the body away from the
    // teleport.
    hasTarget_ = false;
    // Refreshes the broadphase bounds at once, so queries made before the next step look for the
    // body in its new place.
    world_->core_->world.updateSingleAabb(rb_);
    // A teleport starts a new sweep: the colliders did not travel through the space between.
    for (PhysicsShape* s : shapes_) s->hasPrev_ = false;
    // A sleeping body stays asleep when teleported; an awake one has its deactivation timer
    // restarted.
    if (!kinematic_ && !isSleeping()) rb_->activate(true);
}

void PhysicsBody::moveTo(const Pose& p) {
    if (!kinematic_) {
        setPose(p);
        return;
    }
    // A kinematic body only records where to go, and its transform is untouched here. A second
    // call replaces the first target, and setPose or a change of kinematic state cancels it.
    hasTarget_ = true;
    target_ = p;
}

Vector3 PhysicsBody::velocity() const { return gv(rb_->getLinearVelocity()); }
void PhysicsBody::setVelocity(const Vector3& v) {
    if (kinematic_) return;
    rb_->setLinearVelocity(bt(v));
    rb_->activate(true);
}
Vector3 PhysicsBody::angularVelocity() const { return gv(rb_->getAngularVelocity()); }
void PhysicsBody::setAngularVelocity(const Vector3& w) {
    if (kinematic_) return;
    rb_->setAngularVelocity(bt(w));
    rb_->activate(true);
}

void PhysicsBody::setMass(float m) {
    // Written as a negated comparison so that NaN is refused along with zero and negative masses.
    if (!(m > 0.0f)) {
        LOG_WARN("physics: mass " << m << " refused, kept " << mass_);
        return;
    }
    mass_ = m;
    updateMassProps();
}

void PhysicsBody::setCenterOfMass(const Vector3& local) {
    // The pose has to be read before com_ changes, because pose() subtracts com_. The rebuild then
    // places the child shapes around the new centre, and the transform is set again so the object
    // stays put: at x = 5, moving com_ from 0 to 1 along x would otherwise make pose() report 4.
    Pose p = pose();
    com_ = local;
    world_->rebuildBody(this);
    btTransform t = BulletCore::comTransform(this, p);
    rb_->setWorldTransform(t);
    rb_->setInterpolationWorldTransform(t);
}

Vector3 PhysicsBody::worldCenterOfMass() const { return gv(rb_->getWorldTransform().getOrigin()); }

void PhysicsBody::setUseGravity(bool on) {
    useGravity_ = on;
    if (on) {
        // The flag decides whether Bullet gives the body the world's gravity when it is added or
        // when the world's gravity changes. It must agree with the value set here, or the next
        // rebuild would undo the choice.
        rb_->setFlags(rb_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb_->setGravity(bt(world_->gravity_));
    } else {
        rb_->setFlags(rb_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb_->setGravity(btVector3(0, 0, 0));
    }
    if (!kinematic_) rb_->activate(true);
}

void PhysicsBody::setKinematic(bool on) {
    if (on == kinematic_) return;
    // Set before the rebuild, which reads it to choose the collision flags, mass, filter group and
    // activation state.
    kinematic_ = on;
    hasTarget_ = false;
    if (on) {
        rb_->setLinearVelocity(btVector3(0, 0, 0));
        rb_->setAngularVelocity(btVector3(0, 0, 0));
    }
    world_->rebuildBody(this);
}

void PhysicsBody::sleep() {
    if (kinematic_) return;
    // Velocities and gathered forces are cleared so that the body does not resume its old motion
    // when something wakes it.
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->clearForces();
    rb_->setActivationState(ISLAND_SLEEPING);
}

void PhysicsBody::wakeUp() {
    if (!kinematic_) rb_->activate(true);
}

bool PhysicsBody::isSleeping() const { return rb_->getActivationState() == ISLAND_SLEEPING && !kinematic_; }

void PhysicsBody::addForce(const Vector3& f, ForceMode mode) {
    if (kinematic_) return;
    // Woken first, since Bullet does not integrate a sleeping body and the force would have no
    // effect.
    rb_->activate(true);
    switch (mode) {
        case ForceMode::Force: rb_->applyCentralForce(bt(f)); break;
        // Multiplying by the mass cancels Bullet's later division by it: 2 on a mass of 10 is
        // applied as a force of 20 and still accelerates the body by 2. Force and Acceleration act
        // over the step, while the other two modes change the velocity at once.
        case ForceMode::Acceleration: rb_->applyCentralForce(bt(f * mass_)); break;
        case ForceMode::Impulse: rb_->applyCentralImpulse(bt(f)); break;
        case ForceMode::VelocityChange: rb_->setLinearVelocity(rb_->getLinearVelocity() + bt(f)); break;
    }
}

void PhysicsBody::addRelativeForce(const Vector3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void PhysicsBody::addTorque(const Vector3& t, ForceMode mode) {
    if (kinematic_) return;
    rb_->activate(true);
    switch (mode) {
        case ForceMode::Force: rb_->applyTorque(bt(t)); break;
        case ForceMode::Acceleration: {
            // The torque needed is inertia times angular acceleration, so the world inverse tensor
            // is inverted back. This relies on updateMassProps keeping each dynamic body's inertia
            // above zero.
            btMatrix3x3 inertia = rb_->getInvInertiaTensorWorld().inverse();
            rb_->applyTorque(inertia * bt(t));
            break;
        }
        case ForceMode::Impulse: rb_->applyTorqueImpulse(bt(t)); break;
        case ForceMode::VelocityChange: rb_->setAngularVelocity(rb_->getAngularVelocity() + bt(t)); break;
    }
}

void PhysicsBody::addRelativeTorque(const Vector3& t, ForceMode mode) { addTorque(rotation() * t, mode); }

void PhysicsBody::addForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
    if (kinematic_) return;
    rb_->activate(true);
    // Bullet wants the arm from the centre of mass, in world axes. A force whose line passes
    // through that centre therefore gives no spin.
    btVector3 rel = bt(worldPoint) - rb_->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force: rb_->applyForce(bt(f), rel); break;
        case ForceMode::Acceleration: rb_->applyForce(bt(f * mass_), rel); break;
        case ForceMode::Impulse: rb_->applyImpulse(bt(f), rel); break;
        case ForceMode::VelocityChange: rb_->applyImpulse(bt(f * mass_), rel); break;
    }
}

Vector3 PhysicsBody::pointVelocity(const Vector3& worldPoint) const {
    // Linear velocity plus spin crossed with the arm from the centre of mass; despite the Bullet
    // name, the offset is in world axes.
    return gv(rb_->getVelocityInLocalPoint(bt(worldPoint) - rb_->getWorldTransform().getOrigin()));
}

// Holds what the Force and Acceleration modes have gathered; impulses and velocity changes go
// straight into the velocity and do not appear here.
Vector3 PhysicsBody::pendingForce() const { return gv(rb_->getTotalForce()); }

// Inertia of the box around every collider, triggers included (an aircraft whose body colliders
// are all triggers still turns like a body of its size).
void PhysicsBody::updateMassProps() {
    if (kinematic_) {
        // Bullet reads zero mass as immovable, so contacts cannot push a kinematic body.
        rb_->setMassProps(0, btVector3(0, 0, 0));
        rb_->updateInertiaTensor();
        return;
    }
    // Starts inside out, so the first collider's box replaces both corners. With no enabled
    // collider, a cube of side 1 is used instead.
    btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    bool any = false;
    for (PhysicsShape* s : shapes_) {
        if (!s->enabled_) continue;
        const btTransform& t = BulletCore::cachedLocal(s);  // the collider in the body's frame
        btVector3 a, b;
        BulletCore::geometry(s)->getAabb(t, a, b);
        lo.setMin(a);
        hi.setMax(b);
        any = true;
    }
    btVector3 e = any ? (hi - lo) : btVector3(1, 1, 1);
    // Keeps flat or thin bodies from getting an inertia near zero on some axis, which would let a
    // small torque spin them wildly.
    for (int i = 0; i < 3; ++i) e[i] = std::max<btScalar>(e[i], 0.1f);
    // Solid box formula: each axis uses the two other extents. A mass of 12 with extents 1, 2 and
    // 3 gives 13, 10 and 5.
    btVector3 inertia(mass_ / 12.0f * (e.y() * e.y() + e.z() * e.z()), mass_ / 12.0f * (e.x() * e.x() + e.z() * e.z()),
                      mass_ / 12.0f * (e.x() * e.x() + e.y() * e.y()));
    rb_->setMassProps(mass_, inertia);
    rb_->updateInertiaTensor();
}

// Continuous collision for dynamic bodies against solid colliders: Bullet's swept sphere.
void PhysicsBody::updateCcd() {
    // Zero turns off Bullet's built-in motion clamping; the two values kept on the body feed
    // clampFastBodies instead.
    rb_->setCcdMotionThreshold(0);
    ccdRadius_ = ccdThreshold_ = 0;
    if (kinematic_ || compound_->getNumChildShapes() == 0) return;
    btVector3 a, b;
    compound_->getAabb(btTransform::getIdentity(), a, b);
    btVector3 e = b - a;
    // The thinnest side sets the scale. Extents 4, 2 and 1 give a threshold of 0.5 and a radius of
    // 0.4, so the swept sphere is slimmer than the body and is less likely to catch on surfaces it
    // merely slides along.
    btScalar m = std::max<btScalar>(0.01f, std::min(e.x(), std::min(e.y(), e.z())));
    ccdThreshold_ = float(m * 0.5f);
    ccdRadius_ = float(m * 0.4f);
}

// Recreates the body's compound from its enabled solid colliders and puts the body back into
// the world with its flags; the simplest way to keep Bullet's caches right after any change.
void PhysicsWorld::rebuildBody(PhysicsBody* b) {
    btDiscreteDynamicsWorld& w = core_->world;
    std::vector<PhysicsJoint*> joints;
    for (auto& [id, j] : joints_)
        if (j->constraint_ && (j->body_ == b || j->connected_ == b)) {
            // Constraints are taken out before their body leaves the world and remembered for
            // re-adding at the end. Joints in which this body is the connected side count too.
            w.removeConstraint(j->constraint_);
            joints.push_back(j.get());
        }
    if (b->rb_->isInWorld()) w.removeRigidBody(b->rb_);
    while (b->compound_->getNumChildShapes() > 0) b->compound_->removeChildShapeByIndex(b->compound_->getNumChildShapes() - 1);
    for (PhysicsShape* s : b->shapes_) {
        // -1 means the shape has no child in the compound, which stays true for triggers and
        // disabled colliders.
        s->childIndex_ = -1;
        if (s->trigger_ || !s->enabled_) continue;
        if (!b->kinematic_ && !s->shape_->isConvex() && !s->hullFallback_) {
            // A dynamic body cannot carry a concave shape: use the hull of its vertices.
            auto* hull = new btConvexHullShape();
            // Passing false puts off the bounds update until all the points are in. The scale is
            // baked into the points, and the hull is kept on the shape, so later rebuilds do not
            // make it again.
            for (const Vector3& v : s->desc_.vertices) hull->addPoint(bt(v * s->scale_), false);
            hull->recalcLocalAabb();
            s->hullFallback_ = hull;
        }
        // Read from right to left: the geometry's own offset, the collider's pose on the object,
        // then the shift into the centre of mass frame. With no offset, a collider at height 3 and
        // com_ at height 1 give a child at height 2.
        btTransform t = translation(-b->com_) * bt(s->pose_) * translation(BulletCore::geometryOffset(s));
        s->childIndex_ = b->compound_->getNumChildShapes();
        b->compound_->addChildShape(t, BulletCore::geometry(s));
    }
    b->compound_->recalculateLocalAabb();
    int flags = b->rb_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b->kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->rb_->setCollisionFlags(flags);
    // Comes after the flags and before the body is added, because Bullet looks at the mass and
    // flags when adding it to decide how to treat it.
    b->updateMassProps();
    b->updateCcd();
    if (b->kinematic_) {
        // Only the forced call can get a body into or out of this state reliably, since the plain
        // setter refuses to leave DISABLE_DEACTIVATION. A dynamic body that was asleep is not
        // woken here.
        b->rb_->forceActivationState(DISABLE_DEACTIVATION);
    } else if (b->rb_->getActivationState() == DISABLE_DEACTIVATION) {
        b->rb_->forceActivationState(ACTIVE_TAG);
    }
    int group = b->kinematic_ ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    w.addRigidBody(b->rb_, group, btBroadphaseProxy::AllFilter);
    // Has to follow addRigidBody, which may assign the world's gravity itself.
    if (!b->useGravity_) b->rb_->setGravity(btVector3(0, 0, 0));
    else if (!b->kinematic_) b->rb_->setGravity(bt(gravity_));
    // The second argument stops the two joined bodies from colliding with each other.
    for (PhysicsJoint* j : joints) w.addConstraint(j->constraint_, true);
}

// A body that moved further than its threshold in one step is swept as a sphere along its path;
// on a hit it is put back where the sphere touched, and the next step's contact stops it.
void PhysicsWorld::clampFastBodies(const std::vector<std::pair<PhysicsBody*, Vector3>>& before) {
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        const PhysicsWorld* world;
        const PhysicsBody* self;
        Sweep(const btVector3& a, const btVector3& b, const PhysicsWorld* w, const PhysicsBody* s)
            : ClosestConvexResultCallback(a, b), world(w), self(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o == self->rb_) return false;
            int layer = 0;
            bool dynamic = false;
            // Objects that resolve rejects are passed through; the rest are hit only if the two
            // layers collide.
            if (!BulletCore::Filter::resolve(o, layer, dynamic)) return false;
            return world->layersCollide(self->layer_, layer);
        }
    };
    for (auto& [b, from] : before) {
        Vector3 to = b->worldCenterOfMass();
        Vector3 motion = to - from;
        // Compares squares to avoid a root; slower bodies are left to ordinary contacts.
        if (glm::dot(motion, motion) <= b->ccdThreshold_ * b->ccdThreshold_) continue;
        btSphereShape sphere(b->ccdRadius_);
        btTransform a = translation(from), c = translation(to);
        // Bullet's sweep visits the leaves its path's bounds, grown by the sphere's, meet: with
        // none but the body's own it finds nothing (a fast aircraft far from the ground).
        if (!core_->rayMayHit(a.getOrigin(), c.getOrigin(), b, 1.01f * sphere.getMargin() + 0.01f)) continue;
        Sweep sweep(a.getOrigin(), c.getOrigin(), this, b);
        core_->world.convexSweepTest(&sphere, a, c, sweep, 0);
        // A normal that does not oppose the motion belongs to a surface the body is leaving or
        // sliding along, and stopping there would hold it in place.
        if (!sweep.hasHit() || glm::dot(gv(sweep.m_hitNormalWorld), motion) >= 0) continue;
        btTransform t = b->rb_->getWorldTransform();
        // Moving from x = 0 to 10 with a hit at fraction 0.3 puts the centre at 3. Only the
        // position is cut back; rotation and velocity stay as the step left them.
        t.setOrigin(bt(from + motion * float(sweep.m_closestHitFraction)));
        b->rb_->setWorldTransform(t);
        b->rb_->setInterpolationWorldTransform(t);
        core_->world.updateSingleAabb(b->rb_);
    }
}

}  // namespace engine
