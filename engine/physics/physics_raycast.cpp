// Ray casts against solid colliders, per collider inside a body's compound.
#include "engine/physics/physics_world.h"

#include "engine/physics/bullet_core.h"

namespace engine {

// Every candidate collider is tested here, so the hit names one collider even inside a body's
// compound, and layers and triggers are filtered per collider.
struct BulletCore::RayQuery : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    std::uint32_t mask = kAllLayers;
    const PhysicsBody* ignore = nullptr;
    // Mutable, as Bullet calls needsCollision on a const object and the hit is recorded from
    // there.
    mutable PhysicsShape* best = nullptr;
    mutable btVector3 point, normal;

    // Bullet calls this for objects whose bounds the ray may cross. The real test happens right
    // here, and the answer is false in every case so that Bullet does not test the whole object
    // again.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kTagShape) {
            auto* s = static_cast<PhysicsShape*>(obj->getUserPointer());
            if (accepts(s)) test(s, obj, obj->getWorldTransform());
        } else if (obj->getUserIndex() == kTagBody) {
            auto* b = static_cast<PhysicsBody*>(obj->getUserPointer());
            if (b == ignore) return false;
            auto* compound = static_cast<btCompoundShape*>(obj->getCollisionShape());
            // Colliders with no child in the compound are skipped, as they have no transform to
            // look up.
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
        // Strictly closer hits only, so on a tie the first collider found stays. The fraction runs
        // from 0 at from to 1 at to.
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
        // The ray is moved into the shape's space. A rigid transform leaves the fraction along the
        // ray unchanged, so t0 and t hold in world space as well.
        btVector3 o = inv * from, d = inv.getBasis() * (to - from);
        if (g->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btVector3 h = static_cast<const btBoxShape*>(g)->getHalfExtentsWithMargin();
            // Clips the ray against the three pairs of faces; t0 is the latest entry and t1 the
            // earliest exit. With half extent 1, a start at x = -3 and d.x = 4, entry is 0.5 and
            // exit 1, through the -x face.
            btScalar t0 = 0, t1 = 1;
            int axis = -1;
            btScalar sign = 0;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to these faces cannot be divided by d[i]: it misses if it runs
                // outside them, and otherwise they set no limit.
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
                // Entering one pair of faces after leaving another means the box is missed.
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
            // A negative c means the ray starts inside, which counts as no hit, just as for boxes.
            if (c < 0 || disc < 0 || a <= 0) return true;
            // The smaller root is the near side. Radius 1, a start at x = -3 and d.x = 4 give a =
            // 16, b = -24, c = 8, so t = (24 - 8) / 32 = 0.5.
            btScalar t = (-b - std::sqrt(disc)) / (2 * a);
            if (t < 0 || t > 1) return true;
            btVector3 p = from + (to - from) * t;
            record(s, t, p, (p - xf.getOrigin()).normalized());
            return true;
        }
        return false;
    }
    void test(PhysicsShape* s, btCollisionObject* obj, const btTransform& xf) const {
        // With a hull fallback, the hull is what gets tested below, so the exact path on shape_ is
        // left out.
        if (!s->hullFallback_ && exact(s, xf)) return;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags = 0;  // both faces
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(from);
        b.setOrigin(to);
        const btCollisionShape* geom = s->hullFallback_ ? s->hullFallback_ : s->shape_;
        // Tests this one geometry at its own transform, even when obj carries a whole compound.
        btCollisionWorld::rayTestSingle(a, b, obj, geom, xf, cb);
        if (cb.hasHit() && cb.m_closestHitFraction < m_closestHitFraction) {
            const_cast<RayQuery*>(this)->m_closestHitFraction = cb.m_closestHitFraction;
            best = s;
            point = cb.m_hitPointWorld;
            normal = cb.m_hitNormalWorld;
        }
    }
    // Required by the base class; hits are recorded by test instead.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& dir, float maxDistance, std::uint32_t mask, RayHit& hit,
                           const PhysicsBody* ignore) const {
    float len = glm::length(dir);
    // Written as negations so that NaN is rejected as well. hit is left untouched whenever the
    // result is false.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
    Vector3 d = dir / len;
    // The cap keeps the end point finite when the caller passes infinity.
    float dist = std::min(maxDistance, 1e7f);
    BulletCore::RayQuery q;
    q.from = bt(origin);
    q.to = bt(origin + d * dist);
    q.mask = mask;
    q.ignore = ignore;
    if (!core_->rayMayHit(q.from, q.to, ignore)) return false;
    core_->world.rayTest(q.from, q.to, q);
    if (!q.best) return false;
    hit.collider = q.best;
    hit.body = q.best->body();
    hit.point = gv(q.point);
    Vector3 n = gv(q.normal);
    float nl = glm::length(n);
    // A normal of zero length cannot be normalised, so the hit is taken to face the ray.
    n = nl > 0 ? n / nl : -d;
    if (glm::dot(n, d) > 0) n = -n;  // a back face seen from below faces the ray too
    hit.normal = n;
    // In world units whatever the length of dir: with dir (0, 0, 5) and maxDistance 10, a fraction
    // of 0.25 gives 2.5.
    hit.distance = float(q.m_closestHitFraction) * dist;
    return true;
}

}  // namespace engine
