#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/base/log.h"

namespace engine {

namespace {

// User index of Bullet objects: which record the user pointer holds.
constexpr int kTagBody = 1;
constexpr int kTagShape = 2;

btVector3 bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 gv(const btVector3& v) { return Vector3(float(v.x()), float(v.y()), float(v.z())); }
// A zero quaternion (a value-initialised glm::quat) reads as no rotation rather than as NaNs.
btQuaternion bt(const Quaternion& q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 1e-12f)) return btQuaternion(0, 0, 0, 1);
    float k = 1.0f / std::sqrt(n);
    return btQuaternion(q.x * k, q.y * k, q.z * k, q.w * k);
}
Quaternion gq(const btQuaternion& q) { return Quaternion(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
btTransform bt(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }
Pose gp(const btTransform& t) { return Pose{gv(t.getOrigin()), gq(t.getRotation())}; }

bool isGround(const btCollisionObjectWrapper* w) {
    const btCollisionObject* o = w->getCollisionObject();
    if (o->getUserIndex() != kTagShape) return false;
    int t = o->getCollisionShape()->getShapeType();
    return t == TRIANGLE_MESH_SHAPE_PROXYTYPE || t == TERRAIN_SHAPE_PROXYTYPE;
}

// Contacts with the inner edges of a static mesh or height field would kick a resting body
// sideways; Bullet's edge utility bends their normals to the face's.
bool adjustEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                       const btCollisionObjectWrapper* w1, int partId1, int index1) {
    if (isGround(w0)) btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    else if (isGround(w1)) btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    return true;
}

btTransform translation(const Vector3& v) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(bt(v));
    return t;
}

}  // namespace

struct BulletCore {
    struct Filter : btOverlapFilterCallback {
        const PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            int layer0 = 0, layer1 = 0;
            bool dyn0 = false, dyn1 = false;
            if (!resolve(o0, layer0, dyn0) || !resolve(o1, layer1, dyn1)) return false;
            if (!dyn0 && !dyn1) return false;  // static and kinematic pairs have no response
            return world->layersCollide(layer0, layer1);
        }
        // Triggers never reach Bullet's narrow phase: their pairs are tracked by us.
        static bool resolve(const btCollisionObject* o, int& layer, bool& dynamic) {
            if (o->getUserIndex() == kTagShape) {
                auto* s = static_cast<const PhysicsShape*>(o->getUserPointer());
                if (s->isTrigger()) return false;
                layer = s->layer();
                dynamic = false;
                return true;
            }
            if (o->getUserIndex() == kTagBody) {
                auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
                layer = b->layer();
                dynamic = !b->isKinematic();
                return true;
            }
            return false;
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    explicit BulletCore(const PhysicsWorld* w) {
        filter.world = w;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Determinism: no random order in the solver.
        world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    }

    static btTransform comTransform(const PhysicsBody* b, const Pose& objectPose) {
        return bt(objectPose) * translation(b->com_);
    }

    // Offset of the geometry inside the collider frame: the centre, plus the height field's
    // own centring (Bullet centres a height field on its bounds).
    static Vector3 geometryOffset(const PhysicsShape* s) {
        Vector3 off = s->desc_.center * s->scale_;
        if (s->desc_.type == ShapeType::HeightField) {
            const ShapeDesc& d = s->desc_;
            float lo = std::numeric_limits<float>::max(), hi = -lo;
            for (float h : d.heights) {
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
            if (d.heights.empty()) lo = hi = 0;
            off += Vector3((d.hfWidth - 1) * d.cellSize.x * s->scale_.x * 0.5f, (lo + hi) * 0.5f * s->scale_.y,
                           (d.hfLength - 1) * d.cellSize.z * s->scale_.z * 0.5f);
        }
        return off;
    }

    // World transform of the collider's geometry now.
    static btTransform shapeWorld(const PhysicsShape* s) {
        btTransform frame = bt(s->pose_);
        if (s->body_) frame = bt(s->body_->pose()) * frame;
        return frame * translation(geometryOffset(s));
    }

    static btCollisionShape* geometry(const PhysicsShape* s) {
        return s->hullFallback_ ? s->hullFallback_ : s->shape_;
    }

    static bool isConvex(const PhysicsShape* s) { return geometry(s)->isConvex(); }
    static btCollisionShape* makeGeometry(PhysicsShape& s, const ShapeDesc& d, const Vector3& scale, void*& meshData);
    static btTransform prevTransform(const PhysicsShape* s, const btTransform& now);
    static PhysicsShape* shapeOfContact(const btCollisionObject* o, int index, const btVector3& point);
    static btTransform childTransform(const PhysicsShape* s) {
        return s->body_->rb_->getWorldTransform() * s->body_->compound_->getChildTransform(s->childIndex_);
    }
    struct RayQuery;
};

// ---------------------------------------------------------------------------------------------
// ShapeDesc

ShapeDesc ShapeDesc::Box(const Vector3& size, const Vector3& center) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.size = size;
    d.center = center;
    return d;
}
ShapeDesc ShapeDesc::Sphere(float radius, const Vector3& center) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
}
ShapeDesc ShapeDesc::Capsule(float radius, float height, int direction, const Vector3& center) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    d.center = center;
    return d;
}
ShapeDesc ShapeDesc::Mesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}
ShapeDesc ShapeDesc::HeightField(int width, int length, std::vector<float> heights, const Vector3& cellSize) {
    ShapeDesc d;
    d.type = ShapeType::HeightField;
    d.hfWidth = width;
    d.hfLength = length;
    d.heights = std::move(heights);
    d.cellSize = cellSize;
    return d;
}

Pose PhysicsShape::worldPose() const {
    if (!body_) return pose_;
    Pose b = body_->pose();
    return Pose{b.position + b.rotation * pose_.position, b.rotation * pose_.rotation};
}

// ---------------------------------------------------------------------------------------------
// PhysicsBody

Pose PhysicsBody::pose() const {
    return gp(rb_->getWorldTransform() * translation(-com_));
}

void PhysicsBody::setPose(const Pose& p) {
    btTransform t = BulletCore::comTransform(this, p);
    rb_->setWorldTransform(t);
    rb_->setInterpolationWorldTransform(t);
    hasTarget_ = false;
    world_->core_->world.updateSingleAabb(rb_);
    // A teleport starts a new sweep: the colliders did not travel through the space between.
    for (PhysicsShape* s : shapes_) s->hasPrev_ = false;
    if (!kinematic_ && !isSleeping()) rb_->activate(true);
}

void PhysicsBody::moveTo(const Pose& p) {
    if (!kinematic_) {
        setPose(p);
        return;
    }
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
    if (!(m > 0.0f)) {
        LOG_WARN("physics: mass " << m << " refused, kept " << mass_);
        return;
    }
    mass_ = m;
    updateMassProps();
}

void PhysicsBody::setCenterOfMass(const Vector3& local) {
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
    rb_->activate(true);
    switch (mode) {
        case ForceMode::Force: rb_->applyCentralForce(bt(f)); break;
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
    btVector3 rel = bt(worldPoint) - rb_->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force: rb_->applyForce(bt(f), rel); break;
        case ForceMode::Acceleration: rb_->applyForce(bt(f * mass_), rel); break;
        case ForceMode::Impulse: rb_->applyImpulse(bt(f), rel); break;
        case ForceMode::VelocityChange: rb_->applyImpulse(bt(f * mass_), rel); break;
    }
}

Vector3 PhysicsBody::pointVelocity(const Vector3& worldPoint) const {
    return gv(rb_->getVelocityInLocalPoint(bt(worldPoint) - rb_->getWorldTransform().getOrigin()));
}

Vector3 PhysicsBody::pendingForce() const { return gv(rb_->getTotalForce()); }

// Inertia of the box around every collider, triggers included (an aircraft whose body colliders
// are all triggers still turns like a body of its size).
void PhysicsBody::updateMassProps() {
    if (kinematic_) {
        rb_->setMassProps(0, btVector3(0, 0, 0));
        rb_->updateInertiaTensor();
        return;
    }
    btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    bool any = false;
    for (PhysicsShape* s : shapes_) {
        if (!s->enabled_) continue;
        btTransform t = translation(-com_) * bt(s->pose_) * translation(BulletCore::geometryOffset(s));
        btVector3 a, b;
        BulletCore::geometry(s)->getAabb(t, a, b);
        lo.setMin(a);
        hi.setMax(b);
        any = true;
    }
    btVector3 e = any ? (hi - lo) : btVector3(1, 1, 1);
    for (int i = 0; i < 3; ++i) e[i] = std::max<btScalar>(e[i], 0.1f);
    btVector3 inertia(mass_ / 12.0f * (e.y() * e.y() + e.z() * e.z()), mass_ / 12.0f * (e.x() * e.x() + e.z() * e.z()),
                      mass_ / 12.0f * (e.x() * e.x() + e.y() * e.y()));
    rb_->setMassProps(mass_, inertia);
    rb_->updateInertiaTensor();
}

// Continuous collision for dynamic bodies against solid colliders: Bullet's swept sphere.
void PhysicsBody::updateCcd() {
    rb_->setCcdMotionThreshold(0);
    ccdRadius_ = ccdThreshold_ = 0;
    if (kinematic_ || compound_->getNumChildShapes() == 0) return;
    btVector3 a, b;
    compound_->getAabb(btTransform::getIdentity(), a, b);
    btVector3 e = b - a;
    btScalar m = std::max<btScalar>(0.01f, std::min(e.x(), std::min(e.y(), e.z())));
    ccdThreshold_ = float(m * 0.5f);
    ccdRadius_ = float(m * 0.4f);
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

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
    }
    body->shapes_.clear();
    core_->world.removeRigidBody(body->rb_);
    while (body->compound_->getNumChildShapes() > 0) body->compound_->removeChildShapeByIndex(0);
    delete body->rb_;
    delete body->compound_;
    bodies_.erase(body->id_);
}

btCollisionShape* BulletCore::makeGeometry(PhysicsShape& s, const ShapeDesc& d, const Vector3& scale, void*& meshData) {
    switch (d.type) {
        case ShapeType::Box: {
            auto* b = new btBoxShape(bt(glm::max(glm::abs(d.size), Vector3(1e-4f)) * 0.5f));
            b->setLocalScaling(bt(glm::abs(scale)));
            return b;
        }
        case ShapeType::Sphere: {
            float k = std::max(std::abs(scale.x), std::max(std::abs(scale.y), std::abs(scale.z)));
            return new btSphereShape(std::max(d.radius * k, 1e-4f));
        }
        case ShapeType::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float along = std::abs(scale[axis]);
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, std::abs(scale[i]));
            float r = std::max(d.radius * across, 1e-4f);
            float cyl = std::max(d.height * along - 2 * r, 0.0f);
            if (axis == 0) return new btCapsuleShapeX(r, cyl);
            if (axis == 2) return new btCapsuleShapeZ(r, cyl);
            return new btCapsuleShape(r, cyl);
        }
        case ShapeType::Mesh: {
            auto* mesh = new btTriangleMesh(true, false);
            size_t n = d.indices.size() / 3 * 3;
            for (size_t i = 0; i < n; i += 3) {
                std::uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
                if (a >= d.vertices.size() || b >= d.vertices.size() || c >= d.vertices.size()) continue;
                mesh->addTriangle(bt(d.vertices[a] * scale), bt(d.vertices[b] * scale), bt(d.vertices[c] * scale), true);
            }
            if (mesh->getNumTriangles() == 0) {
                LOG_WARN("physics: mesh collider '" << s.name << "' has no valid triangle; using a small box");
                delete mesh;
                return new btBoxShape(btVector3(0.01f, 0.01f, 0.01f));
            }
            meshData = mesh;
            return new btBvhTriangleMeshShape(mesh, true);
        }
        case ShapeType::HeightField: {
            if (d.hfWidth < 2 || d.hfLength < 2 || d.heights.size() < size_t(d.hfWidth) * size_t(d.hfLength)) {
                LOG_WARN("physics: height field '" << s.name << "' " << d.hfWidth << "x" << d.hfLength << " with "
                                                   << d.heights.size() << " samples is unusable; using a small box");
                return new btBoxShape(btVector3(0.01f, 0.01f, 0.01f));
            }
            float lo = *std::min_element(d.heights.begin(), d.heights.end());
            float hi = *std::max_element(d.heights.begin(), d.heights.end());
            // The typed float constructor: the legacy one misreads float data in double builds.
            auto* hf = new btHeightfieldTerrainShape(d.hfWidth, d.hfLength, s.desc_.heights.data(), lo, hi, 1, false);
            hf->setLocalScaling(btVector3(d.cellSize.x * scale.x, scale.y, d.cellSize.z * scale.z));
            return hf;
        }
    }
    return new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
}

PhysicsShape* PhysicsWorld::createShape(const ShapeDesc& desc, PhysicsBody* body, const Pose& pose, int layer,
                                        bool trigger, const Vector3& scale) {
    auto s = std::make_unique<PhysicsShape>();
    PhysicsShape* p = s.get();
    p->id_ = nextId_++;
    p->desc_ = desc;
    p->body_ = body;
    p->trigger_ = trigger;
    p->layer_ = std::clamp(layer, 0, 31);
    p->pose_ = pose;
    p->scale_ = scale;
    if (desc.type == ShapeType::HeightField) {
        // Height fields scale through the cell size; the mesh copies the scaled vertices.
        p->desc_.heights = desc.heights;
    }
    p->shape_ = BulletCore::makeGeometry(*p, p->desc_, scale, p->meshData_);
    shapes_[p->id_] = std::move(s);
    if (body) {
        body->shapes_.push_back(p);
        if (!body->kinematic_ && !trigger && !p->shape_->isConvex()) {
            LOG_WARN("physics: concave collider '" << p->name << "' on a dynamic body; using its convex hull");
        }
        attachToBody(p);
    } else {
        addOwnObject(p);
    }
    return p;
}

void PhysicsWorld::attachToBody(PhysicsShape* s) {
    PhysicsBody* b = s->body_;
    if (s->trigger_) {
        if (s->enabled_) addOwnObject(s);
        b->updateMassProps();
    } else {
        rebuildBody(b);
    }
}

void PhysicsWorld::addOwnObject(PhysicsShape* s) {
    if (s->object_) return;
    auto* o = new btCollisionObject();
    o->setCollisionShape(BulletCore::geometry(s));
    o->setUserIndex(kTagShape);
    o->setUserPointer(s);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s->trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    int type = s->shape_->getShapeType();
    if (!s->trigger_ && (type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == TERRAIN_SHAPE_PROXYTYPE)) {
        if (!s->edgeInfo_) {
            auto* info = new btTriangleInfoMap();
            if (type == TERRAIN_SHAPE_PROXYTYPE) btGenerateInternalEdgeInfo(static_cast<btHeightfieldTerrainShape*>(s->shape_), info);
            else btGenerateInternalEdgeInfo(static_cast<btBvhTriangleMeshShape*>(s->shape_), info);
            s->edgeInfo_ = info;
        }
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    }
    o->setCollisionFlags(flags);
    o->setWorldTransform(BulletCore::shapeWorld(s));
    o->setFriction(0.5f);
    s->object_ = o;
    s->hasPrev_ = false;
    core_->world.addCollisionObject(o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::removeOwnObject(PhysicsShape* s) {
    if (!s->object_) return;
    core_->world.removeCollisionObject(s->object_);
    delete s->object_;
    s->object_ = nullptr;
}

// Recreates the body's compound from its enabled solid colliders and puts the body back into
// the world with its flags; the simplest way to keep Bullet's caches right after any change.
void PhysicsWorld::rebuildBody(PhysicsBody* b) {
    btDiscreteDynamicsWorld& w = core_->world;
    std::vector<PhysicsJoint*> joints;
    for (auto& [id, j] : joints_)
        if (j->constraint_ && (j->body_ == b || j->connected_ == b)) {
            w.removeConstraint(j->constraint_);
            joints.push_back(j.get());
        }
    if (b->rb_->isInWorld()) w.removeRigidBody(b->rb_);
    while (b->compound_->getNumChildShapes() > 0) b->compound_->removeChildShapeByIndex(b->compound_->getNumChildShapes() - 1);
    for (PhysicsShape* s : b->shapes_) {
        s->childIndex_ = -1;
        if (s->trigger_ || !s->enabled_) continue;
        if (!b->kinematic_ && !s->shape_->isConvex() && !s->hullFallback_) {
            // A dynamic body cannot carry a concave shape: use the hull of its vertices.
            auto* hull = new btConvexHullShape();
            for (const Vector3& v : s->desc_.vertices) hull->addPoint(bt(v * s->scale_), false);
            hull->recalcLocalAabb();
            s->hullFallback_ = hull;
        }
        btTransform t = translation(-b->com_) * bt(s->pose_) * translation(BulletCore::geometryOffset(s));
        s->childIndex_ = b->compound_->getNumChildShapes();
        b->compound_->addChildShape(t, BulletCore::geometry(s));
    }
    b->compound_->recalculateLocalAabb();
    int flags = b->rb_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b->kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->rb_->setCollisionFlags(flags);
    b->updateMassProps();
    b->updateCcd();
    if (b->kinematic_) {
        b->rb_->forceActivationState(DISABLE_DEACTIVATION);
    } else if (b->rb_->getActivationState() == DISABLE_DEACTIVATION) {
        b->rb_->forceActivationState(ACTIVE_TAG);
    }
    int group = b->kinematic_ ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    w.addRigidBody(b->rb_, group, btBroadphaseProxy::AllFilter);
    if (!b->useGravity_) b->rb_->setGravity(btVector3(0, 0, 0));
    else if (!b->kinematic_) b->rb_->setGravity(bt(gravity_));
    for (PhysicsJoint* j : joints) w.addConstraint(j->constraint_, true);
}

void PhysicsWorld::detachFromBody(PhysicsShape* s) {
    PhysicsBody* b = s->body_;
    if (!b) return;
    b->shapes_.erase(std::remove(b->shapes_.begin(), b->shapes_.end(), s), b->shapes_.end());
    s->body_ = nullptr;
    if (!s->trigger_) rebuildBody(b);
    else b->updateMassProps();
}

void PhysicsWorld::destroyShape(PhysicsShape* s) {
    if (!s) return;
    if (s->enabled_) exitPairsOf(s->id_);
    for (auto it = contactPairs_.begin(); it != contactPairs_.end();)
        it = (it->first.first == s->id_ || it->first.second == s->id_) ? contactPairs_.erase(it) : std::next(it);
    removeOwnObject(s);
    detachFromBody(s);
    delete s->shape_;
    delete s->hullFallback_;
    delete static_cast<btTriangleMesh*>(s->meshData_);
    delete static_cast<btTriangleInfoMap*>(s->edgeInfo_);
    shapes_.erase(s->id_);
}

void PhysicsWorld::setShapeEnabled(PhysicsShape* s, bool enabled) {
    if (!s || s->enabled_ == enabled) return;
    if (!enabled) exitPairsOf(s->id_);
    s->enabled_ = enabled;
    if (s->body_ && !s->trigger_) {
        rebuildBody(s->body_);
    } else {
        if (enabled) addOwnObject(s);
        else removeOwnObject(s);
        if (s->body_) s->body_->updateMassProps();
    }
}

void PhysicsWorld::setShapeTrigger(PhysicsShape* s, bool trigger) {
    if (!s || s->trigger_ == trigger) return;
    if (s->enabled_) exitPairsOf(s->id_);
    removeOwnObject(s);
    s->trigger_ = trigger;
    if (s->body_) {
        rebuildBody(s->body_);
        if (trigger && s->enabled_) addOwnObject(s);
    } else if (s->enabled_) {
        addOwnObject(s);
    }
}

void PhysicsWorld::setShapeLayer(PhysicsShape* s, int layer) {
    if (!s) return;
    s->layer_ = std::clamp(layer, 0, 31);
}

void PhysicsWorld::setShapePose(PhysicsShape* s, const Pose& pose) {
    if (!s) return;
    s->pose_ = pose;
    s->hasPrev_ = false;
    if (s->body_ && !s->trigger_) {
        if (s->childIndex_ >= 0) {
            PhysicsBody* b = s->body_;
            btTransform t = translation(-b->com_) * bt(s->pose_) * translation(BulletCore::geometryOffset(s));
            b->compound_->updateChildTransform(s->childIndex_, t, true);
            core_->world.updateSingleAabb(b->rb_);
        }
    } else if (s->object_) {
        s->object_->setWorldTransform(BulletCore::shapeWorld(s));
        core_->world.updateSingleAabb(s->object_);
    }
}

void PhysicsWorld::setShapeCenter(PhysicsShape* s, const Vector3& center) {
    if (!s) return;
    s->desc_.center = center;
    setShapePose(s, s->pose_);
}

PhysicsShape* PhysicsWorld::shape(int id) const {
    auto it = shapes_.find(id);
    return it == shapes_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------------------------
// Layers

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    } else {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    }
    // Existing pairs were admitted under the old matrix.
    btCollisionObjectArray& objs = core_->world.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i)
        if (objs[i]->getBroadphaseHandle())
            core_->world.getPairCache()->cleanProxyFromPairs(objs[i]->getBroadphaseHandle(), &core_->dispatcher);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (matrix_[a] >> b) & 1u;
}

std::uint32_t PhysicsWorld::layerMask(int layer) const { return (layer < 0 || layer > 31) ? 0 : matrix_[layer]; }

// ---------------------------------------------------------------------------------------------
// Ray casts

// Every candidate collider is tested here, so the hit names one collider even inside a body's
// compound, and layers and triggers are filtered per collider.
struct BulletCore::RayQuery : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    std::uint32_t mask = kAllLayers;
    const PhysicsBody* ignore = nullptr;
    mutable PhysicsShape* best = nullptr;
    mutable btVector3 point, normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kTagShape) {
            auto* s = static_cast<PhysicsShape*>(obj->getUserPointer());
            if (accepts(s)) test(s, obj, obj->getWorldTransform());
        } else if (obj->getUserIndex() == kTagBody) {
            auto* b = static_cast<PhysicsBody*>(obj->getUserPointer());
            if (b == ignore) return false;
            auto* compound = static_cast<btCompoundShape*>(obj->getCollisionShape());
            for (PhysicsShape* s : b->shapes())
                if (s->childIndex_ >= 0 && accepts(s))
                    test(s, obj, obj->getWorldTransform() * compound->getChildTransform(s->childIndex_));
        }
        return false;
    }
    bool accepts(const PhysicsShape* s) const {
        return !s->isTrigger() && s->enabled() && ((mask >> s->layer()) & 1u) && (!ignore || s->body() != ignore);
    }
    void record(PhysicsShape* s, btScalar f, const btVector3& p, const btVector3& n) const {
        if (f < m_closestHitFraction) {
            const_cast<RayQuery*>(this)->m_closestHitFraction = f;
            best = s;
            point = p;
            normal = n;
        }
    }
    // Bullet casts rays at convex shapes through an iterative sweep that is only good to a few
    // millimetres, and that error changes as the shape moves: a wheel resting on a box would be
    // kicked by it. Boxes and spheres are solved exactly instead.
    bool exact(PhysicsShape* s, const btTransform& xf) const {
        const btCollisionShape* g = s->shape_;
        btTransform inv = xf.inverse();
        btVector3 o = inv * from, d = inv.getBasis() * (to - from);
        if (g->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btVector3 h = static_cast<const btBoxShape*>(g)->getHalfExtentsWithMargin();
            btScalar t0 = 0, t1 = 1;
            int axis = -1;
            btScalar sign = 0;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(d[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return true;
                    continue;
                }
                btScalar a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
                btScalar sgn = -1;
                if (a > b) {
                    std::swap(a, b);
                    sgn = 1;
                }
                if (a > t0) {
                    t0 = a;
                    axis = i;
                    sign = sgn;
                }
                t1 = std::min(t1, b);
                if (t0 > t1) return true;
            }
            if (axis < 0) return true;  // starts inside: no hit, as for Bullet's convex rays
            btVector3 n(0, 0, 0);
            n[axis] = sign;
            record(s, t0, from + (to - from) * t0, xf.getBasis() * n);
            return true;
        }
        if (g->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            btScalar r = static_cast<const btSphereShape*>(g)->getRadius();
            btScalar a = d.dot(d), b = 2 * o.dot(d), c = o.dot(o) - r * r;
            btScalar disc = b * b - 4 * a * c;
            if (c < 0 || disc < 0 || a <= 0) return true;
            btScalar t = (-b - std::sqrt(disc)) / (2 * a);
            if (t < 0 || t > 1) return true;
            btVector3 p = from + (to - from) * t;
            record(s, t, p, (p - xf.getOrigin()).normalized());
            return true;
        }
        return false;
    }
    void test(PhysicsShape* s, btCollisionObject* obj, const btTransform& xf) const {
        if (!s->hullFallback_ && exact(s, xf)) return;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags = 0;  // both faces
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(from);
        b.setOrigin(to);
        const btCollisionShape* geom = s->hullFallback_ ? s->hullFallback_ : s->shape_;
        btCollisionWorld::rayTestSingle(a, b, obj, geom, xf, cb);
        if (cb.hasHit() && cb.m_closestHitFraction < m_closestHitFraction) {
            const_cast<RayQuery*>(this)->m_closestHitFraction = cb.m_closestHitFraction;
            best = s;
            point = cb.m_hitPointWorld;
            normal = cb.m_hitNormalWorld;
        }
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& dir, float maxDistance, std::uint32_t mask, RayHit& hit,
                           const PhysicsBody* ignore) const {
    float len = glm::length(dir);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
    Vector3 d = dir / len;
    float dist = std::min(maxDistance, 1e7f);
    BulletCore::RayQuery q;
    q.from = bt(origin);
    q.to = bt(origin + d * dist);
    q.mask = mask;
    q.ignore = ignore;
    core_->world.rayTest(q.from, q.to, q);
    if (!q.best) return false;
    hit.collider = q.best;
    hit.body = q.best->body();
    hit.point = gv(q.point);
    Vector3 n = gv(q.normal);
    float nl = glm::length(n);
    n = nl > 0 ? n / nl : -d;
    if (glm::dot(n, d) > 0) n = -n;  // a back face seen from below faces the ray too
    hit.normal = n;
    hit.distance = float(q.m_closestHitFraction) * dist;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Wheels and joints

PhysicsWheel* PhysicsWorld::createWheel(PhysicsBody* body, const Vector3& attach) {
    auto w = std::make_unique<PhysicsWheel>();
    PhysicsWheel* p = w.get();
    p->id_ = nextId_++;
    p->body_ = body;
    p->attach = attach;
    wheels_[p->id_] = std::move(w);
    return p;
}

void PhysicsWorld::destroyWheel(PhysicsWheel* wheel) {
    if (wheel) wheels_.erase(wheel->id_);
}

namespace {

float effectiveMass(const btRigidBody* rb, const btVector3& rel, const btVector3& dir) {
    btVector3 c = rel.cross(dir);
    btScalar k = rb->getInvMass() + (rb->getInvInertiaTensorWorld() * c).cross(rel).dot(dir);
    return k > 1e-12f ? float(1.0f / k) : 0.0f;
}

// Share of the full side grip a tyre gives at this slip. A rolling tyre builds its side force
// with the slip angle and reaches the friction limit only at `extremumSlip`; a stiff grip at any
// angle would turn a small crab at speed into the whole friction force, enough to roll a tall
// aircraft over its track. Slow or standing wheels grip fully so nothing creeps.
float sideGrip(const FrictionCurve& c, float vf, float vs) {
    constexpr float kHold = 2.0f;  // m/s of rolling below which the full grip holds
    float rolling = std::abs(vf);
    if (!(c.extremumSlip > 0.0f) || rolling <= kHold) return 1.0f;
    float angle = glm::degrees(std::atan2(std::abs(vs), rolling));
    float bySlip = std::min(1.0f, angle / c.extremumSlip);
    float blend = std::min(1.0f, (rolling - kHold) / kHold);
    return 1.0f + (bySlip - 1.0f) * blend;
}

}  // namespace

void PhysicsWorld::updateWheels(float dt) {
    struct Pending {
        PhysicsWheel* w;
        RayHit hit;
        Vector3 up;
        float length;
        float load = 0;
        Vector3 vr{0.0f};
    };
    std::vector<Pending> grounded;
    std::map<int, int> groundedPerBody;
    for (auto& [id, wp] : wheels_) {
        PhysicsWheel* w = wp.get();
        w->grounded_ = false;
        w->hit_ = WheelHitInfo{};
        w->compression_ = 0;
        PhysicsBody* b = w->body_;
        if (!w->enabled || !b) continue;
        float length = std::max(0.0f, w->suspensionDistance) + std::max(0.0f, w->radius);
        if (!(length > 1e-4f)) continue;
        Pose p = b->pose();
        Vector3 up = p.rotation * Vector3(0, 1, 0);
        Vector3 origin = p.position + p.rotation * w->attach;
        RayHit hit;
        if (!raycast(origin, -up, length, layerMask(w->layer), hit, b)) continue;
        grounded.push_back({w, hit, up, length});
        groundedPerBody[b->id_]++;
    }
    for (Pending& g : grounded) {
        PhysicsWheel* w = g.w;
        PhysicsBody* b = w->body_;
        const RayHit& hit = g.hit;
        float travel = std::max(0.0f, w->suspensionDistance);
        float c = g.length - hit.distance;  // compression from full extension; past the travel it bottoms
        Vector3 vr = b->pointVelocity(hit.point);
        if (hit.body) vr -= hit.body->pointVelocity(hit.point);
        // How fast the ray's length to the ground shrinks: the approach speed along the ground's
        // normal over the ray's slant. Sliding along the ground with the body pitched or rolled
        // does not work the strut (reading the speed along the strut would turn a fast roll-out
        // with the nose a little up or down into a strong push or pull of the damper).
        float slant = std::max(glm::dot(g.up, hit.normal), 0.2f);
        float compressSpeed = -glm::dot(vr, hit.normal) / slant;
        float target = std::clamp(w->targetPosition, 0.0f, 1.0f) * travel;
        // Past its travel the strut sits on its stop and only the tyre gives: far stiffer.
        constexpr float kBumpStop = 10.0f;
        float bump = std::max(0.0f, c - travel) * w->spring * kBumpStop;
        float load = std::max(0.0f, w->spring * (c - target) + bump + w->damper * compressSpeed);
        g.load = load;
        g.vr = vr;
        if (!b->kinematic_) {
            b->addForceAtPosition(g.up * load, hit.point);
            if (hit.body && !hit.body->kinematic_) hit.body->addForceAtPosition(-g.up * load, hit.point);
        }
    }
    // What else pulls each body in this step (gravity, thrust, the suspension just applied):
    // friction holds against it.
    std::map<int, Vector3> external;
    for (auto& [bid, n] : groundedPerBody) {
        PhysicsBody* b = bodies_.at(bid).get();
        Vector3 a = b->kinematic_ ? Vector3(0) : b->pendingForce() / b->mass_;
        if (b->useGravity_) a += gravity_;
        external[bid] = a;
    }
    for (Pending& g : grounded) {
        PhysicsWheel* w = g.w;
        PhysicsBody* b = w->body_;
        const RayHit& hit = g.hit;
        float c = g.length - hit.distance;
        float load = g.load;
        Vector3 vr = g.vr;

        Pose p = b->pose();
        float st = glm::radians(w->steerAngle);
        Vector3 heading = p.rotation * Vector3(std::sin(st), 0, std::cos(st));
        Vector3 n = hit.normal;
        Vector3 fwd = heading - n * glm::dot(heading, n);
        float fl = glm::length(fwd);
        fwd = fl > 1e-6f ? fwd / fl : p.rotation * Vector3(0, 0, 1);
        Vector3 side = glm::cross(n, fwd);
        float vf = glm::dot(vr, fwd), vs = glm::dot(vr, side);

        float forwardSlip = 0, lateral = 0, longitudinal = 0;
        if (!b->kinematic_) {
            int share = std::max(1, groundedPerBody[b->id_]);
            btVector3 rel = bt(hit.point) - b->rb_->getWorldTransform().getOrigin();
            Vector3 aext = external[b->id_];
            // The force that would cancel the slip by the end of this step, split among the
            // grounded wheels; friction supplies it up to the tyre's grip. This is what holds a
            // braked or sideways-loaded wheel still instead of letting it creep.
            // Half the slip is taken out per step: the wheels of one body correct together
            // through its rotation, and a full correction each would ring.
            constexpr float kGain = 0.5f;
            float mSide = effectiveMass(b->rb_, rel, bt(side)) / share;
            // The external pull (gravity on a slope, thrust) is shared by mass: it moves the body
            // as a whole, whatever the wheels' levers.
            float mShare = b->mass_ / share;
            float needSide = -kGain * vs * mSide / dt - glm::dot(aext, side) * mShare;
            float gripSide = std::max(0.0f, w->sidewaysFriction.stiffness) * load * sideGrip(w->sidewaysFriction, vf, vs);
            lateral = std::clamp(needSide, -gripSide, gripSide);

            float mFwd = effectiveMass(b->rb_, rel, bt(fwd)) / share;
            float needFwd = -kGain * vf * mFwd / dt - glm::dot(aext, fwd) * mShare;
            float radius = std::max(w->radius, 0.01f);
            float drive = w->motorTorque / radius;
            float brake = std::max(0.0f, w->brakeTorque) / radius;
            float braking = std::clamp(needFwd - drive, -brake, brake);
            float demand = drive + braking;
            float gripFwd = std::max(0.0f, w->forwardFriction.stiffness) * load;
            longitudinal = std::clamp(demand, -gripFwd, gripFwd);
            if (brake > 0 && std::abs(demand) > gripFwd) forwardSlip = vf;  // locked wheel slides
            else if (std::abs(demand) > gripFwd) forwardSlip = (demand - longitudinal) * dt / std::max(mFwd, 1e-3f);

            Vector3 force = fwd * longitudinal + side * lateral;
            b->addForceAtPosition(force, hit.point);
            if (hit.body && !hit.body->kinematic_) hit.body->addForceAtPosition(-force, hit.point);
        }
        w->grounded_ = true;
        w->compression_ = c;
        w->rpm_ = vf / (2.0f * 3.14159265f * std::max(w->radius, 0.01f)) * 60.0f;
        w->hit_.collider = hit.collider;
        w->hit_.point = hit.point;
        w->hit_.normal = n;
        w->hit_.forwardDir = fwd;
        w->hit_.sidewaysDir = side;
        w->hit_.force = load;
        w->hit_.forwardSlip = forwardSlip;
        w->hit_.sidewaysSlip = vs;
    }
}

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
    btTransform frameB = connected ? b.getWorldTransform().inverse() * a->getWorldTransform() : a->getWorldTransform();
    p->constraint_ = new btFixedConstraint(*a, b, frameA, frameB);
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
    if (joint->body_ && !joint->body_->kinematic_) joint->body_->rb_->activate(true);
    joints_.erase(joint->id_);
}

// Spring joints pull only once the anchors are further apart than maxDistance (the slack).
void PhysicsWorld::updateSprings(float dt) {
    for (auto& [id, jp] : joints_) {
        PhysicsJoint* j = jp.get();
        j->lastForce_ = 0;
        if (j->kind_ != PhysicsJoint::Kind::Spring || j->broken_ || !j->body_) continue;
        PhysicsBody* a = j->body_;
        PhysicsBody* b = j->connected_;
        Pose pa = a->pose();
        Vector3 wa = pa.position + pa.rotation * j->anchor;
        Vector3 wb = j->connectedAnchor;
        if (b) {
            Pose pb = b->pose();
            wb = pb.position + pb.rotation * j->connectedAnchor;
        }
        Vector3 d = wb - wa;
        float dist = glm::length(d);
        float slack = std::max(0.0f, j->maxDistance);
        if (dist <= slack || dist < 1e-6f) continue;
        Vector3 u = d / dist;
        Vector3 vrel = (b ? b->pointVelocity(wb) : Vector3(0)) - a->pointVelocity(wa);
        float separating = glm::dot(vrel, u);
        // The damper never reverses the pull and never removes more than this step's speed.
        float m = effectiveMass(a->rb_, bt(wa) - a->rb_->getWorldTransform().getOrigin(), bt(u));
        float damp = j->damper * separating;
        if (m > 0) damp = std::clamp(damp, -m / dt * std::abs(separating), m / dt * std::abs(separating));
        float f = std::max(0.0f, j->spring * (dist - slack) + damp);
        j->lastForce_ = f;
        if (f <= 0) continue;
        a->addForceAtPosition(u * f, wa);
        if (b && !b->kinematic_) b->addForceAtPosition(-u * f, wb);
    }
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
            if (!BulletCore::Filter::resolve(o, layer, dynamic)) return false;
            return world->layersCollide(self->layer_, layer);
        }
    };
    for (auto& [b, from] : before) {
        Vector3 to = b->worldCenterOfMass();
        Vector3 motion = to - from;
        if (glm::dot(motion, motion) <= b->ccdThreshold_ * b->ccdThreshold_) continue;
        btSphereShape sphere(b->ccdRadius_);
        btTransform a = translation(from), c = translation(to);
        Sweep sweep(a.getOrigin(), c.getOrigin(), this, b);
        core_->world.convexSweepTest(&sphere, a, c, sweep, 0);
        if (!sweep.hasHit() || glm::dot(gv(sweep.m_hitNormalWorld), motion) >= 0) continue;
        btTransform t = b->rb_->getWorldTransform();
        t.setOrigin(bt(from + motion * float(sweep.m_closestHitFraction)));
        b->rb_->setWorldTransform(t);
        b->rb_->setInterpolationWorldTransform(t);
        core_->world.updateSingleAabb(b->rb_);
    }
}

// ---------------------------------------------------------------------------------------------
// Triggers and contacts

bool PhysicsWorld::pairAllowed(const PhysicsShape* a, const PhysicsShape* b) const {
    if (a == b || !a->enabled_ || !b->enabled_) return false;
    if (!a->body_ && !b->body_) return false;
    if (a->body_ && a->body_ == b->body_) return false;
    return layersCollide(a->layer_, b->layer_);
}

void PhysicsWorld::exitPairsOf(int shapeId) {
    std::vector<std::pair<int, int>> gone;
    for (auto& [key, inside] : triggerPairs_)
        if (key.first == shapeId || key.second == shapeId) gone.push_back(key);
    for (auto& key : gone) triggerPairs_.erase(key);
    for (auto& key : gone) {
        PhysicsEvent e;
        e.kind = PhysicsEvent::Kind::TriggerExit;
        e.a = key.first;
        e.b = key.second;
        if (onEvent) onEvent(e);
    }
}

void PhysicsWorld::syncTriggers() {
    for (auto& [id, b] : bodies_)
        for (PhysicsShape* s : b->shapes_)
            if (s->object_) {
                s->object_->setWorldTransform(BulletCore::shapeWorld(s));
                core_->world.updateSingleAabb(s->object_);
            }
}

namespace {

// Touching counts as inside: a box resting on a mesh comes out of GJK a few ulps apart, so the
// same millimetre the contact events allow.
constexpr btScalar kTouchTolerance = 0.001f;

struct OverlapResult : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= kTouchTolerance) hit = true;
        return 0;
    }
};

struct CandidateCollector : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

btTransform BulletCore::prevTransform(const PhysicsShape* s, const btTransform& now) {
    if (!s->hasPrev_) return now;
    btTransform t;
    t.setOrigin(btVector3(s->prevPos_[0], s->prevPos_[1], s->prevPos_[2]));
    t.setRotation(btQuaternion(s->prevRot_[0], s->prevRot_[1], s->prevRot_[2], s->prevRot_[3]));
    return t;
}

namespace {

bool aabbOverlap(const btVector3& a0, const btVector3& a1, const btVector3& b0, const btVector3& b1) {
    return a0.x() <= b1.x() && a1.x() >= b0.x() && a0.y() <= b1.y() && a1.y() >= b0.y() && a0.z() <= b1.z() &&
           a1.z() >= b0.z();
}

}  // namespace

void PhysicsWorld::findTriggerEvents(std::vector<PhysicsEvent>& out) {
    struct Info {
        btTransform now, prev;
        btVector3 lo, hi;  // swept bounds
    };
    std::map<int, Info> info;
    auto infoOf = [&](PhysicsShape* s) -> Info& {
        auto it = info.find(s->id_);
        if (it != info.end()) return it->second;
        Info in;
        in.now = BulletCore::shapeWorld(s);
        in.prev = BulletCore::prevTransform(s, in.now);
        btVector3 a, b, c, d;
        BulletCore::geometry(s)->getAabb(in.now, a, b);
        BulletCore::geometry(s)->getAabb(in.prev, c, d);
        a.setMin(c);
        b.setMax(d);
        in.lo = a;
        in.hi = b;
        return info.emplace(s->id_, in).first->second;
    };

    std::vector<PhysicsShape*> triggers;
    std::vector<PhysicsShape*> moving;  // colliders of bodies: they may have crossed a trigger
    for (auto& [id, s] : shapes_) {
        if (!s->enabled_) continue;
        if (s->trigger_) triggers.push_back(s.get());
        if (s->body_) moving.push_back(s.get());
    }

    std::set<std::pair<int, int>> candidates;
    for (PhysicsShape* t : triggers) {
        Info& ti = infoOf(t);
        CandidateCollector cc;
        core_->broadphase.aabbTest(ti.lo, ti.hi, cc);
        for (btCollisionObject* o : cc.found) {
            if (o->getUserIndex() == kTagShape) {
                auto* s = static_cast<PhysicsShape*>(o->getUserPointer());
                if (pairAllowed(t, s)) candidates.insert({std::min(t->id_, s->id_), std::max(t->id_, s->id_)});
            } else if (o->getUserIndex() == kTagBody) {
                for (PhysicsShape* s : static_cast<PhysicsBody*>(o->getUserPointer())->shapes_)
                    if (s->childIndex_ >= 0 && pairAllowed(t, s))
                        candidates.insert({std::min(t->id_, s->id_), std::max(t->id_, s->id_)});
            }
        }
        for (PhysicsShape* s : moving) {
            if (!pairAllowed(t, s)) continue;
            Info& si = infoOf(s);
            if (aabbOverlap(ti.lo, ti.hi, si.lo, si.hi))
                candidates.insert({std::min(t->id_, s->id_), std::max(t->id_, s->id_)});
        }
    }

    std::map<std::pair<int, int>, bool> now;
    btCollisionObject tmpA, tmpB;
    for (const auto& key : candidates) {
        PhysicsShape* a = shapes_.at(key.first).get();
        PhysicsShape* b = shapes_.at(key.second).get();
        Info& ai = infoOf(a);
        Info& bi = infoOf(b);
        bool inside = false, touched = false;
        if (aabbOverlap(ai.lo, ai.hi, bi.lo, bi.hi)) {
            btVector3 a0, a1, b0, b1;
            BulletCore::geometry(a)->getAabb(ai.now, a0, a1);
            BulletCore::geometry(b)->getAabb(bi.now, b0, b1);
            if (aabbOverlap(a0, a1, b0, b1)) {
                bool aConvex = BulletCore::isConvex(a), bConvex = BulletCore::isConvex(b);
                if (!aConvex && !bConvex) {
                    inside = true;  // two concave shapes: their bounds are all we can compare
                } else {
                    tmpA.setCollisionShape(BulletCore::geometry(a));
                    tmpA.setWorldTransform(ai.now);
                    tmpB.setCollisionShape(BulletCore::geometry(b));
                    tmpB.setWorldTransform(bi.now);
                    OverlapResult r;
                    core_->world.contactPairTest(&tmpA, &tmpB, r);
                    inside = r.hit;
                }
            }
            if (!inside) {
                // Swept: move the convex one along its path relative to the other.
                PhysicsShape* cast = BulletCore::isConvex(a) ? a : (BulletCore::isConvex(b) ? b : nullptr);
                if (cast) {
                    PhysicsShape* other = cast == a ? b : a;
                    Info& ci = infoOf(cast);
                    Info& oi = infoOf(other);
                    btTransform from = oi.now * oi.prev.inverse() * ci.prev;
                    btTransform to = ci.now;
                    if ((from.getOrigin() - to.getOrigin()).length2() > 1e-10f) {
                        btCollisionWorld::ClosestConvexResultCallback cr(from.getOrigin(), to.getOrigin());
                        tmpB.setCollisionShape(BulletCore::geometry(other));
                        tmpB.setWorldTransform(oi.now);
                        btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(BulletCore::geometry(cast)),
                                                            from, to, &tmpB, BulletCore::geometry(other), oi.now, cr, 0);
                        touched = cr.hasHit();
                    }
                }
            }
        }
        bool was = triggerPairs_.count(key) > 0;
        PhysicsEvent e;
        e.a = key.first;
        e.b = key.second;
        if (inside) {
            now[key] = true;
            e.kind = was ? PhysicsEvent::Kind::TriggerStay : PhysicsEvent::Kind::TriggerEnter;
            out.push_back(e);
        } else if (was) {
            e.kind = PhysicsEvent::Kind::TriggerExit;
            out.push_back(e);
        } else if (touched) {
            e.swept = true;
            e.kind = PhysicsEvent::Kind::TriggerEnter;
            out.push_back(e);
            e.kind = PhysicsEvent::Kind::TriggerExit;
            out.push_back(e);
        }
    }
    // Pairs that dropped out of the candidates altogether have left too.
    for (const auto& [key, in] : triggerPairs_)
        if (!candidates.count(key)) {
            PhysicsEvent e;
            e.kind = PhysicsEvent::Kind::TriggerExit;
            e.a = key.first;
            e.b = key.second;
            out.push_back(e);
        }
    triggerPairs_ = std::move(now);
}

PhysicsShape* BulletCore::shapeOfContact(const btCollisionObject* o, int index, const btVector3& point) {
    if (o->getUserIndex() == kTagShape) return static_cast<PhysicsShape*>(o->getUserPointer());
    if (o->getUserIndex() != kTagBody) return nullptr;
    auto* b = static_cast<PhysicsBody*>(o->getUserPointer());
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    PhysicsShape* nearest = nullptr;
    btScalar best = 1e30f;
    for (PhysicsShape* s : b->shapes()) {
        if (s->childIndex_ < 0) continue;
        const btCollisionShape* g = compound->getChildShape(s->childIndex_);
        if (s->childIndex_ == index && g->isConvex()) return s;
        btVector3 lo, hi;
        g->getAabb(o->getWorldTransform() * compound->getChildTransform(s->childIndex_), lo, hi);
        btVector3 c = point;
        c.setMax(lo);
        c.setMin(hi);
        btScalar d = (c - point).length2();
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    return nearest;
}

void PhysicsWorld::findContactEvents(std::vector<PhysicsEvent>& out) {
    std::map<std::pair<int, int>, bool> now;
    int n = core_->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = core_->dispatcher.getManifoldByIndexInternal(i);
        int touching = -1;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0.001f) {
                touching = k;
                break;
            }
        if (touching < 0) continue;
        const btManifoldPoint& p0 = m->getContactPoint(touching);
        PhysicsShape* a = BulletCore::shapeOfContact(m->getBody0(), p0.m_index0, p0.getPositionWorldOnA());
        PhysicsShape* b = BulletCore::shapeOfContact(m->getBody1(), p0.m_index1, p0.getPositionWorldOnB());
        if (!a || !b) continue;
        auto key = std::make_pair(std::min(a->id_, b->id_), std::max(a->id_, b->id_));
        if (now.count(key)) continue;
        now[key] = true;
        if (contactPairs_.count(key)) continue;
        PhysicsEvent e;
        e.kind = PhysicsEvent::Kind::CollisionEnter;
        e.a = a->id_;
        e.b = b->id_;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > 0.001f) continue;
            e.contacts.push_back({gv(p.getPositionWorldOnB()), gv(p.m_normalWorldOnB)});
        }
        Vector3 at = gv(p0.getPositionWorldOnB());
        Vector3 va = a->body_ ? a->body_->pointVelocity(at) : Vector3(0);
        Vector3 vb = b->body_ ? b->body_->pointVelocity(at) : Vector3(0);
        e.relativeVelocity = va - vb;
        out.push_back(std::move(e));
    }
    contactPairs_ = std::move(now);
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
    // Where every collider starts this step: the other end of any sweep.
    for (auto& [id, s] : shapes_) {
        if (!s->body_) continue;
        btTransform t = BulletCore::shapeWorld(s.get());
        btQuaternion q = t.getRotation();
        s->prevPos_[0] = t.getOrigin().x();
        s->prevPos_[1] = t.getOrigin().y();
        s->prevPos_[2] = t.getOrigin().z();
        s->prevRot_[0] = q.x();
        s->prevRot_[1] = q.y();
        s->prevRot_[2] = q.z();
        s->prevRot_[3] = q.w();
        s->hasPrev_ = true;
    }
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
    syncTriggers();

    findTriggerEvents(pending_);
    findContactEvents(pending_);
}

void PhysicsWorld::flushEvents() {
    std::vector<PhysicsEvent> events;
    events.swap(pending_);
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
    delivering_ = false;
}

}  // namespace engine
