// Private to the physics world's sources: the Bullet objects behind it and the conversions
// between our types and Bullet's.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {
namespace bullet_glue {

// User index of Bullet objects: which record the user pointer holds.
inline constexpr int kTagBody = 1;
inline constexpr int kTagShape = 2;

inline btVector3 bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 gv(const btVector3& v) { return Vector3(float(v.x()), float(v.y()), float(v.z())); }
// A zero quaternion (a value-initialised glm::quat) reads as no rotation rather than as NaNs.
inline btQuaternion bt(const Quaternion& q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 1e-12f)) return btQuaternion(0, 0, 0, 1);
    float k = 1.0f / std::sqrt(n);
    return btQuaternion(q.x * k, q.y * k, q.z * k, q.w * k);
}
inline Quaternion gq(const btQuaternion& q) { return Quaternion(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform bt(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }
inline Pose gp(const btTransform& t) { return Pose{gv(t.getOrigin()), gq(t.getRotation())}; }

inline bool isGround(const btCollisionObjectWrapper* w) {
    const btCollisionObject* o = w->getCollisionObject();
    if (o->getUserIndex() != kTagShape) return false;
    int t = o->getCollisionShape()->getShapeType();
    return t == TRIANGLE_MESH_SHAPE_PROXYTYPE || t == TERRAIN_SHAPE_PROXYTYPE;
}

inline btTransform translation(const Vector3& v) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(bt(v));
    return t;
}

inline float effectiveMass(const btRigidBody* rb, const btVector3& rel, const btVector3& dir) {
    btVector3 c = rel.cross(dir);
    btScalar k = rb->getInvMass() + (rb->getInvInertiaTensorWorld() * c).cross(rel).dot(dir);
    return k > 1e-12f ? float(1.0f / k) : 0.0f;
}

}  // namespace bullet_glue
using namespace bullet_glue;

// Bullet's internal-edge information of a static mesh or height field. A height field's is built
// a tile at a time, the first time a contact lands in the tile: the whole of a large terrain
// would take most of the start-up, and a flight touches a few tiles of it at most.
struct EdgeInfo {
    btTriangleInfoMap map;
    // Height fields: the samples and how Bullet was given them.
    const float* heights = nullptr;
    int width = 0, length = 0;
    float lo = 0, hi = 0;
    btVector3 scaling{1, 1, 1};
    std::vector<bool> built;  // per tile
    static constexpr int kTile = 16;  // cells a side

    static EdgeInfo* forMesh(btBvhTriangleMeshShape* mesh);
    static EdgeInfo* forHeightField(btHeightfieldTerrainShape* field, const ShapeDesc& d);
    // Before a contact with Bullet's part and triangle numbers of a height field is adjusted.
    void ensureHeightFieldCell(int partId, int triangleIndex);
};

// Lowest and highest sample of each tile of a height field, so that a collider clear of a
// field's heights where it is needs none of its triangles.
struct FieldBounds {
    static constexpr int kTile = 4;  // cells a side
    int tilesX = 0, tilesZ = 0;
    std::vector<float> lo, hi;
    static FieldBounds* of(const ShapeDesc& d);
};

// What the trigger pass keeps of a collider between steps, so that one standing still costs
// little: its geometry frame in its body's frame (the world's when static) with what it was
// built from, the bounds at one pose, and this pass's figures. Each value is the one the full
// computation gives, bit for bit; a change of any input (compared bit for bit) computes afresh.
struct ShapeCache {
    // local = translation(-com) * pose * translation(geometry offset); static: pose * offset.
    btTransform local;
    bool localValid = false;
    const PhysicsBody* localBody = nullptr;
    Pose localPose;
    Vector3 localCom{0.0f}, localCenter{0.0f};
    // Bounds of the geometry at the frame `boundsAt`.
    btTransform boundsAt;
    btVector3 boundsLo, boundsHi;
    bool boundsValid = false;
    // This pass's figures, valid while `step` is the world's pass count.
    unsigned step = 0;
    btTransform now, prev;
    btVector3 lo, hi;  // swept bounds
};

// Bullet's world with a cheaper bounds pass. A static collider moves only by our hand, and the
// move refits its proxy at once; on every other step Bullet's refit finds the same bounds and
// only restages the proxy in the broadphase. This pass does that restaging alone, exactly as the
// refit would (same lists, same order, same counters), skips bodies without solid colliders and
// refits everything else as Bullet does.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // User index 2 of our static objects: their proxy holds the bounds a refit would give.
    static constexpr int kBoundsCurrent = 1;
    void updateAabbs() override {
        auto* bp = static_cast<btDbvtBroadphase*>(getBroadphase());
        for (int i = 0; i < m_collisionObjects.size(); i++) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!(m_forceUpdateAllAabbs || o->isActive())) continue;
            // A body without solid colliders keeps the bounds it entered with: it collides with
            // nothing, and a pair with it has no contacts to make.
            if (o->getUserIndex() == kTagBody && static_cast<btCompoundShape*>(o->getCollisionShape())->getNumChildShapes() == 0)
                continue;
            if (o->getUserIndex() == kTagShape && o->getUserIndex2() == kBoundsCurrent && restage(bp, o)) continue;
            updateSingleAabb(o);
            if (o->getUserIndex() == kTagShape) o->setUserIndex2(kBoundsCurrent);
        }
    }
    // What btDbvtBroadphase::setAabb does with the bounds the proxy already has, in the dynamic
    // set and inside its leaf; false (nothing done) in any other case.
    static bool restage(btDbvtBroadphase* bp, btCollisionObject* o) {
        auto* p = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
        if (!p || p->stage == btDbvtBroadphase::STAGECOUNT || !p->leaf) return false;
        if (!p->leaf->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax))) return false;
        ++bp->m_updates_call;
        btDbvtProxy*& from = bp->m_stageRoots[p->stage];
        if (p->links[0]) p->links[0]->links[1] = p->links[1];
        else from = p->links[1];
        if (p->links[1]) p->links[1]->links[0] = p->links[0];
        p->stage = bp->m_stageCurrent;
        btDbvtProxy*& to = bp->m_stageRoots[bp->m_stageCurrent];
        p->links[0] = nullptr;
        p->links[1] = to;
        if (to) to->links[0] = p;
        to = p;
        return true;
    }
};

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

    // Pairs of the trigger pass: at least one trigger, a body on at least one side, not one body.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<const PhysicsShape*>(p0->m_clientObject);
            auto* b = static_cast<const PhysicsShape*>(p1->m_clientObject);
            if (!a->trigger_ && !b->trigger_) return false;
            if (!a->body_ && !b->body_) return false;
            return !(a->body_ && a->body_ == b->body_);
        }
    };

    // Pools for 256 contact manifolds and collision algorithms instead of Bullet's 4096: a flight
    // has a few dozen, Bullet takes more from the heap when a pool is empty, and the 4096 cost
    // the start-up the writing of several megabytes.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    // Every enabled collider, with the bounds of its path over the last step.
    btDbvtBroadphase pairs;
    PairFilter pairFilter;
    // The trigger pass's candidate pairs, kept to reuse the storage.
    struct Candidate {
        std::pair<int, int> key;
        PhysicsShape* a;
        PhysicsShape* b;
        bool operator<(const Candidate& o) const { return key < o.key; }
    };
    std::vector<Candidate> candidates;

    explicit BulletCore(const PhysicsWorld* w) {
        filter.world = w;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders keep their bounds until they are moved (which refits them itself).
        world.setForceUpdateAllAabbs(false);
        pairs.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        // A moving collider's leaf reaches ahead of it along its motion by half its size, so the
        // tree is not refitted on every step of a slow ship.
        pairs.setVelocityPrediction(4.0f);
        // Determinism: no random order in the solver.
        world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    }

    // False when the segment's bounds, grown by `reach` (a swept shape's half size), meet no
    // broadphase leaf but those of `ignore`: Bullet's ray or sweep test would then hand no object
    // to the query, so the cast has the same empty answer without it. Unsure cases (a number that
    // is not finite, an object without a leaf) say true.
    bool rayMayHit(const btVector3& from, const btVector3& to, const PhysicsBody* ignore, btScalar reach = 0) const {
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(from[i]) || !std::isfinite(to[i])) return true;
        if (!std::isfinite(reach)) return true;
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        lo -= btVector3(reach, reach, reach);
        hi += btVector3(reach, reach, reach);
        const btCollisionObjectArray& objects = world.getCollisionObjectArray();
        // The broadphase's two trees hold one leaf per object when every object has one: walking
        // them skips the far parts of the world a branch at a time (a parent's bounds hold its
        // children's) and gives the linear walk's answer.
        if (broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves == objects.size()) {
            const btDbvtVolume ray = btDbvtVolume::FromMM(lo, hi);
            int unsure = 0;
            for (const btDbvt& set : broadphase.m_sets)
                if (leafMet(set.m_root, ray, ignore, unsure)) return true;
            if (unsure == 0) return false;
        }
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            if (o->getUserIndex() == kTagBody && o->getUserPointer() == ignore) continue;
            const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
            if (!proxy || !proxy->leaf) return true;
            const btDbvtVolume& v = proxy->leaf->volume;
            if (lo.x() <= v.Maxs().x() && hi.x() >= v.Mins().x() && lo.y() <= v.Maxs().y() && hi.y() >= v.Mins().y() &&
                lo.z() <= v.Maxs().z() && hi.z() >= v.Mins().z())
                return true;
        }
        return false;
    }

    // Whether a leaf under `root` other than one of `ignore`'s meets `volume`; the comparisons
    // are those of the linear walk. A leaf that is not an object's, or a tree too deep for the
    // stack, counts in `unsure` (the caller walks the objects instead).
    static bool leafMet(const btDbvtNode* root, const btDbvtVolume& volume, const PhysicsBody* ignore, int& unsure) {
        if (!root) return false;
        const btDbvtNode* stack[128];
        int n = 0;
        stack[n++] = root;
        while (n > 0) {
            const btDbvtNode* node = stack[--n];
            const btDbvtVolume& v = node->volume;
            if (!(volume.Mins().x() <= v.Maxs().x() && volume.Maxs().x() >= v.Mins().x() &&
                  volume.Mins().y() <= v.Maxs().y() && volume.Maxs().y() >= v.Mins().y() &&
                  volume.Mins().z() <= v.Maxs().z() && volume.Maxs().z() >= v.Mins().z()))
                continue;
            if (node->isleaf()) {
                const auto* proxy = static_cast<const btDbvtProxy*>(node->data);
                const auto* o = proxy ? static_cast<const btCollisionObject*>(proxy->m_clientObject) : nullptr;
                if (!o || proxy->leaf != node) {
                    ++unsure;
                    continue;
                }
                if (o->getUserIndex() == kTagBody && o->getUserPointer() == ignore) continue;
                return true;
            }
            if (n + 2 > int(sizeof stack / sizeof stack[0])) {
                ++unsure;
                continue;
            }
            stack[n++] = node->childs[0];
            stack[n++] = node->childs[1];
        }
        return false;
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
            off += Vector3((d.hfWidth - 1) * d.cellSize.x * s->scale_.x * 0.5f, s->hfMid_ * s->scale_.y,
                           (d.hfLength - 1) * d.cellSize.z * s->scale_.z * 0.5f);
        }
        return off;
    }

    // World transform of the collider's geometry now; on a body, as its compound places it.
    static btTransform shapeWorld(const PhysicsShape* s) {
        if (!s->body_) return bt(s->pose_) * translation(geometryOffset(s));
        const btTransform local = translation(-s->body_->com_) * bt(s->pose_) * translation(geometryOffset(s));
        return s->body_->rb_->getWorldTransform() * local;
    }
    // shapeWorld(s) through the collider's cache: the same value, bit for bit.
    static const btTransform& cachedLocal(PhysicsShape* s);
    static btTransform shapeWorldCached(PhysicsShape* s) {
        if (!s->body_) return cachedLocal(s);
        return s->body_->rb_->getWorldTransform() * cachedLocal(s);
    }
    // The geometry's bounds at `t`, through the collider's cache.
    static void cachedBounds(PhysicsShape* s, const btTransform& t, btVector3& lo, btVector3& hi);
    // Where a collider of a body starts the coming step: the other end of its sweep.
    static void setPrev(PhysicsShape* s, const btTransform& t) {
        const btMatrix3x3& m = t.getBasis();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) s->prev_[r * 3 + c] = float(m[r][c]);
        for (int i = 0; i < 3; ++i) s->prev_[9 + i] = float(t.getOrigin()[i]);
        s->hasPrev_ = true;
    }

    static btCollisionShape* geometry(const PhysicsShape* s) {
        return s->hullFallback_ ? s->hullFallback_ : s->shape_;
    }

    static bool isConvex(const PhysicsShape* s) { return geometry(s)->isConvex(); }
    static btCollisionShape* makeGeometry(PhysicsShape& s, const ShapeDesc& d, const Vector3& scale, void*& meshData);
    // A contact on a height field: its tile's edge information is built before it is used.
    static void prepareEdges(const btCollisionObjectWrapper* w, int partId, int index) {
        const btCollisionObject* o = w->getCollisionObject();
        if (o->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return;
        auto* s = static_cast<const PhysicsShape*>(o->getUserPointer());
        if (s->edgeInfo_) static_cast<EdgeInfo*>(s->edgeInfo_)->ensureHeightFieldCell(partId, index);
    }
    // True when `other` (convex), moved from `from` to `to` against the field at `fieldNow`,
    // stays above or below every height of the field under it, or beside the field.
    static bool clearOfField(const PhysicsShape* field, const btTransform& fieldNow, const PhysicsShape* other,
                             const btTransform& from, const btTransform& to);
    static btTransform prevTransform(const PhysicsShape* s, const btTransform& now);
    static PhysicsShape* shapeOfContact(const btCollisionObject* o, int index, const btVector3& point);
    static btTransform childTransform(const PhysicsShape* s) {
        return s->body_->rb_->getWorldTransform() * s->body_->compound_->getChildTransform(s->childIndex_);
    }
    struct RayQuery;
};

}  // namespace engine
