// Trigger pairs (enter, stay, exit, swept) and collision-enter events.
#include "engine/physics/physics_world.h"

#include "engine/physics/bullet_core.h"

#include <algorithm>
#include <cstring>

namespace engine {

bool PhysicsWorld::pairAllowed(const PhysicsShape* a, const PhysicsShape* b) const {
    if (a == b || !a->enabled_ || !b->enabled_) return false;
    if (!a->body_ && !b->body_) return false;
    if (a->body_ && a->body_ == b->body_) return false;
    return layersCollide(a->layer_, b->layer_);
}

void PhysicsWorld::exitPairsOf(int shapeId) {
    std::vector<std::pair<int, int>> gone;
    for (const auto& key : triggerPairs_)
        if (key.first == shapeId || key.second == shapeId) gone.push_back(key);
    if (gone.empty()) return;
    triggerPairs_.erase(std::remove_if(triggerPairs_.begin(), triggerPairs_.end(),
                                       [&](const std::pair<int, int>& k) { return k.first == shapeId || k.second == shapeId; }),
                        triggerPairs_.end());
    for (auto& key : gone) {
        PhysicsEvent e;
        e.kind = PhysicsEvent::Kind::TriggerExit;
        e.a = key.first;
        e.b = key.second;
        if (onEvent) onEvent(e);
    }
}

// Every enabled collider has a proxy in the pair broadphase; its filter keeps the pairs of a
// trigger with a collider it may touch, so the trigger pass walks those pairs only. A change of
// what the filter reads (enabled, trigger, the body) puts the proxy in again.
void PhysicsWorld::syncPairProxy(PhysicsShape* s) {
    if (s->pairProxy_) {
        core_->pairs.destroyProxy(s->pairProxy_, &core_->dispatcher);
        s->pairProxy_ = nullptr;
    }
    s->hasPrev_ = false;
    if (!s->enabled_) return;
    btVector3 lo, hi;
    BulletCore::geometry(s)->getAabb(BulletCore::shapeWorld(s), lo, hi);
    s->pairProxy_ = core_->pairs.createProxy(lo, hi, BulletCore::geometry(s)->getShapeType(), s,
                                             btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter,
                                             &core_->dispatcher);
}

void PhysicsWorld::movePairProxy(PhysicsShape* s) {
    if (!s->pairProxy_) return;
    btVector3 lo, hi;
    BulletCore::geometry(s)->getAabb(BulletCore::shapeWorld(s), lo, hi);
    core_->pairs.setAabb(s->pairProxy_, lo, hi, &core_->dispatcher);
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

}  // namespace

FieldBounds* FieldBounds::of(const ShapeDesc& d) {
    auto* f = new FieldBounds();
    f->tilesX = (d.hfWidth - 1 + kTile - 1) / kTile;
    f->tilesZ = (d.hfLength - 1 + kTile - 1) / kTile;
    f->lo.assign(std::size_t(f->tilesX) * std::size_t(f->tilesZ), std::numeric_limits<float>::max());
    f->hi.assign(f->lo.size(), -std::numeric_limits<float>::max());
    // A tile's cells reach the samples on its far edges too. Tile by tile over its own samples:
    // the same bounds as spreading each sample over its tiles, in a fifth of the work (a streamed
    // terrain tile's field is rebuilt with each load).
    for (int tz = 0; tz < f->tilesZ; ++tz)
        for (int tx = 0; tx < f->tilesX; ++tx) {
            float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
            const int z1 = std::min((tz + 1) * kTile, d.hfLength - 1), x1 = std::min((tx + 1) * kTile, d.hfWidth - 1);
            for (int z = tz * kTile; z <= z1; ++z) {
                const float* row = &d.heights[std::size_t(z) * std::size_t(d.hfWidth)];
                for (int x = tx * kTile; x <= x1; ++x) {
                    lo = std::min(lo, row[x]);
                    hi = std::max(hi, row[x]);
                }
            }
            const std::size_t t = std::size_t(tz) * std::size_t(f->tilesX) + std::size_t(tx);
            f->lo[t] = lo;
            f->hi[t] = hi;
        }
    return f;
}

// In the field's geometry frame Bullet puts sample (x, z) at ((x - (w-1)/2) sx, (h - mid) sy,
// (z - (l-1)/2) sz), with s its local scaling. The other collider's reach is a sphere around its
// centre at either end of its path relative to the field: it holds the shape at any rotation.
bool BulletCore::clearOfField(const PhysicsShape* field, const btTransform& fieldNow, const PhysicsShape* other,
                              const btTransform& from, const btTransform& to) {
    const auto* f = static_cast<const FieldBounds*>(field->fieldBounds_);
    const ShapeDesc& d = field->desc_;
    const btVector3 s = field->shape_->getLocalScaling();
    if (std::abs(s.x()) < 1e-9f || std::abs(s.y()) < 1e-9f || std::abs(s.z()) < 1e-9f) return false;
    btVector3 centre;
    btScalar radius;
    geometry(other)->getBoundingSphere(centre, radius);
    const btTransform inv = fieldNow.inverse();
    btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const btTransform* t : {&from, &to}) {
        const btVector3 c = inv * (*t * centre);
        lo.setMin(c - btVector3(radius, radius, radius));
        hi.setMax(c + btVector3(radius, radius, radius));
    }
    // Into samples and heights; a negative scale swaps the ends.
    auto span = [](btScalar a, btScalar b, btScalar scale, btScalar shift, btScalar& outLo, btScalar& outHi) {
        btScalar u = a / scale + shift, v = b / scale + shift;
        outLo = std::min(u, v);
        outHi = std::max(u, v);
    };
    btScalar x0, x1, z0, z1, y0, y1;
    span(lo.x(), hi.x(), s.x(), btScalar(d.hfWidth - 1) * 0.5f, x0, x1);
    span(lo.z(), hi.z(), s.z(), btScalar(d.hfLength - 1) * 0.5f, z0, z1);
    span(lo.y(), hi.y(), s.y(), field->hfMid_, y0, y1);
    const btScalar maxX = btScalar(d.hfWidth - 1), maxZ = btScalar(d.hfLength - 1);
    if (!(x0 <= x1 && z0 <= z1 && y0 <= y1)) return false;  // not a number: leave it to the full test
    if (x1 < 0 || z1 < 0 || x0 > maxX || z0 > maxZ) return true;  // beside the grid
    // The cells under the reach, and one more around.
    const int cx0 = std::max(0, int(std::floor(std::max<btScalar>(x0, 0))) - 1);
    const int cx1 = std::min(d.hfWidth - 2, int(std::floor(std::min(x1, maxX))) + 1);
    const int cz0 = std::max(0, int(std::floor(std::max<btScalar>(z0, 0))) - 1);
    const int cz1 = std::min(d.hfLength - 2, int(std::floor(std::min(z1, maxZ))) + 1);
    float hLo = std::numeric_limits<float>::max(), hHi = -hLo;
    for (int tz = cz0 / FieldBounds::kTile; tz <= cz1 / FieldBounds::kTile; ++tz)
        for (int tx = cx0 / FieldBounds::kTile; tx <= cx1 / FieldBounds::kTile; ++tx) {
            const std::size_t t = std::size_t(tz) * std::size_t(f->tilesX) + std::size_t(tx);
            hLo = std::min(hLo, f->lo[t]);
            hHi = std::max(hHi, f->hi[t]);
        }
    // 5 cm of slack in metres, past the touch tolerance and the triangles' margin.
    const btScalar slack = 0.05f / std::abs(s.y());
    return y0 > hHi + slack || y1 < hLo - slack;
}

btTransform BulletCore::prevTransform(const PhysicsShape* s, const btTransform& now) {
    if (!s->hasPrev_) return now;
    const float* p = s->prev_;
    return btTransform(btMatrix3x3(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]), btVector3(p[9], p[10], p[11]));
}

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The twelve numbers of a frame (a vector's fourth lane is padding).
bool sameFrame(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!sameBits(a.getBasis()[r][c], b.getBasis()[r][c])) return false;
    for (int i = 0; i < 3; ++i)
        if (!sameBits(a.getOrigin()[i], b.getOrigin()[i])) return false;
    return true;
}

bool sameBounds(const btVector3& a, const btVector3& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z());
}

}  // namespace

const btTransform& BulletCore::cachedLocal(PhysicsShape* s) {
    ShapeCache& c = *s->cache_;
    const Vector3 com = s->body_ ? s->body_->com_ : Vector3(0.0f);
    if (!c.localValid || c.localBody != s->body_ || !sameBits(c.localPose, s->pose_) || !sameBits(c.localCom, com) ||
        !sameBits(c.localCenter, s->desc_.center)) {
        c.local = s->body_ ? translation(-s->body_->com_) * bt(s->pose_) * translation(geometryOffset(s))
                           : bt(s->pose_) * translation(geometryOffset(s));
        c.localValid = true;
        c.localBody = s->body_;
        c.localPose = s->pose_;
        c.localCom = com;
        c.localCenter = s->desc_.center;
    }
    return c.local;
}

void BulletCore::cachedBounds(PhysicsShape* s, const btTransform& t, btVector3& lo, btVector3& hi) {
    ShapeCache& c = *s->cache_;
    if (!c.boundsValid || !sameFrame(c.boundsAt, t)) {
        geometry(s)->getAabb(t, c.boundsLo, c.boundsHi);
        c.boundsAt = t;
        c.boundsValid = true;
    }
    lo = c.boundsLo;
    hi = c.boundsHi;
}

namespace {

bool aabbOverlap(const btVector3& a0, const btVector3& a1, const btVector3& b0, const btVector3& b1) {
    return a0.x() <= b1.x() && a1.x() >= b0.x() && a0.y() <= b1.y() && a1.y() >= b0.y() && a0.z() <= b1.z() &&
           a1.z() >= b0.z();
}

}  // namespace

void PhysicsWorld::findTriggerEvents(std::vector<PhysicsEvent>& out) {
    const unsigned pass = ++triggerStep_;
    // A collider's pose now and at the start of the step, and the bounds of its path; once per
    // collider and pass, in the collider's cache.
    auto infoOf = [pass](PhysicsShape* s) -> ShapeCache& {
        ShapeCache& in = *s->cache_;
        if (in.step == pass) return in;
        in.step = pass;
        in.now = BulletCore::shapeWorldCached(s);
        in.prev = BulletCore::prevTransform(s, in.now);
        // The start of the step first: it is usually where the last pass left the cached bounds.
        btVector3 a, b, c, d;
        BulletCore::cachedBounds(s, in.prev, c, d);
        BulletCore::cachedBounds(s, in.now, a, b);
        a.setMin(c);
        b.setMax(d);
        in.lo = a;
        in.hi = b;
        return in;
    };

    // Colliders of bodies may have moved: their proxies take the bounds of their whole path. A
    // proxy whose bounds are unchanged is left alone: the pairs the pass reads stay a superset of
    // the overlapping ones whatever the broadphase's own bookkeeping, and the exact bounds decide.
    for (auto& [id, b] : bodies_)
        for (PhysicsShape* s : b->shapes_)
            if (s->pairProxy_) {
                const ShapeCache& in = infoOf(s);
                if (!sameBounds(in.lo, s->pairProxy_->m_aabbMin) || !sameBounds(in.hi, s->pairProxy_->m_aabbMax))
                    core_->pairs.setAabb(s->pairProxy_, in.lo, in.hi, &core_->dispatcher);
                BulletCore::setPrev(s, in.now);  // the next step starts here
            }
    core_->pairs.calculateOverlappingPairs(&core_->dispatcher);

    // The broadphase keeps a pair a little while after its bounds part: the exact bounds decide.
    std::vector<BulletCore::Candidate>& candidates = core_->candidates;
    candidates.clear();
    const btBroadphasePairArray& pairs = core_->pairs.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<PhysicsShape*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<PhysicsShape*>(pairs[i].m_pProxy1->m_clientObject);
        if (!pairAllowed(a, b)) continue;
        const ShapeCache& ai = infoOf(a);
        const ShapeCache& bi = infoOf(b);
        if (!aabbOverlap(ai.lo, ai.hi, bi.lo, bi.hi)) continue;
        if (a->id_ > b->id_) std::swap(a, b);
        candidates.push_back({{a->id_, b->id_}, a, b});
    }
    // Creation order, whatever order the broadphase found them in.
    std::sort(candidates.begin(), candidates.end());

    std::vector<std::pair<int, int>>& now = triggerPairsNext_;
    now.clear();
    if (!candidates.empty()) {
        btCollisionObject tmpA, tmpB;
        for (const BulletCore::Candidate& c : candidates) {
            const auto& key = c.key;
            PhysicsShape* a = c.a;
            PhysicsShape* b = c.b;
            ShapeCache& ai = infoOf(a);
            ShapeCache& bi = infoOf(b);
            bool inside = false, touched = false;
            // A convex collider whose reach over the step lies above or below every height under
            // it cannot touch a height field: no triangle needs a test.
            bool clear = false;
            const bool aField = a->fieldBounds_ != nullptr, bField = b->fieldBounds_ != nullptr;
            if (aField != bField) {
                PhysicsShape* field = aField ? a : b;
                PhysicsShape* other = aField ? b : a;
                if (BulletCore::isConvex(other)) {
                    const ShapeCache& fi = infoOf(field);
                    const ShapeCache& oi = infoOf(other);
                    clear = BulletCore::clearOfField(field, fi.now, other, fi.now * fi.prev.inverse() * oi.prev, oi.now);
                }
            }
            if (!clear && aabbOverlap(ai.lo, ai.hi, bi.lo, bi.hi)) {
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
                        ShapeCache& ci = infoOf(cast);
                        ShapeCache& oi = infoOf(other);
                        btTransform from = oi.now * oi.prev.inverse() * ci.prev;
                        btTransform to = ci.now;
                        if ((from.getOrigin() - to.getOrigin()).length2() > 1e-10f) {
                            btCollisionWorld::ClosestConvexResultCallback cr(from.getOrigin(), to.getOrigin());
                            tmpB.setCollisionShape(BulletCore::geometry(other));
                            tmpB.setWorldTransform(oi.now);
                            btCollisionWorld::objectQuerySingle(
                                static_cast<const btConvexShape*>(BulletCore::geometry(cast)), from, to, &tmpB,
                                BulletCore::geometry(other), oi.now, cr, 0);
                            touched = cr.hasHit();
                        }
                    }
                }
            }
            const bool was = std::binary_search(triggerPairs_.begin(), triggerPairs_.end(), key);
            PhysicsEvent e;
            e.a = key.first;
            e.b = key.second;
            if (inside) {
                now.push_back(key);  // in key order: the candidates are sorted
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
    }
    // Pairs that dropped out of the candidates altogether have left too.
    for (const auto& key : triggerPairs_)
        if (!std::binary_search(candidates.begin(), candidates.end(), BulletCore::Candidate{key, nullptr, nullptr})) {
            PhysicsEvent e;
            e.kind = PhysicsEvent::Kind::TriggerExit;
            e.a = key.first;
            e.b = key.second;
            out.push_back(e);
        }
    triggerPairs_.swap(now);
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
    std::vector<std::pair<int, int>>& now = contactPairsNext_;
    now.clear();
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
        auto at = std::lower_bound(now.begin(), now.end(), key);
        if (at != now.end() && *at == key) continue;
        now.insert(at, key);
        if (std::binary_search(contactPairs_.begin(), contactPairs_.end(), key)) continue;
        PhysicsEvent e;
        e.kind = PhysicsEvent::Kind::CollisionEnter;
        e.a = a->id_;
        e.b = b->id_;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > 0.001f) continue;
            e.contacts.push_back({gv(p.getPositionWorldOnB()), gv(p.m_normalWorldOnB)});
        }
        Vector3 at3 = gv(p0.getPositionWorldOnB());
        Vector3 va = a->body_ ? a->body_->pointVelocity(at3) : Vector3(0);
        Vector3 vb = b->body_ ? b->body_->pointVelocity(at3) : Vector3(0);
        e.relativeVelocity = va - vb;
        out.push_back(std::move(e));
    }
    contactPairs_.swap(now);
}

}  // namespace engine
