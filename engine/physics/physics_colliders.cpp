// Colliders: their geometry, their own Bullet objects, their flags; the layer matrix.
#include "engine/physics/physics_world.h"

#include "engine/physics/bullet_core.h"

#include "engine/base/log.h"

namespace engine {

// Turns shape descriptions into Bullet geometry and keeps the resulting colliders in step with the
// world. createShape copies the description into a PhysicsShape, has makeGeometry build from it,
// then either attaches the collider to its body or gives it a static collision object of its own.
// Later changes to the enabled flag, trigger flag or pose follow the same split: solid colliders
// of a body live in its compound, bodiless solid ones in their own object, and triggers in
// neither. The world's map owns the shapes, and destroyShape undoes all of these links before
// freeing anything. The layer matrix is kept symmetric, so the order of two layers does not
// matter.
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
// The height is the full length including both round caps, and direction picks the axis: 0 for X,
// 1 for Y, 2 for Z. Neither is checked here; makeGeometry clamps them.
ShapeDesc ShapeDesc::Capsule(float radius, float height, int direction, const Vector3& center) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    d.center = center;
    return d;
}
// Every three indices form one triangle. Both arrays are taken by value and moved, so a caller
// that passes temporaries pays for no copy.
ShapeDesc ShapeDesc::Mesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}
// Width and length count samples, not cells: a 3 by 2 field needs 6 heights and has 2 by 1 cells.
// The sample at column x and row z is heights[z * width + x].
ShapeDesc ShapeDesc::HeightField(int width, int length, std::vector<float> heights, const Vector3& cellSize) {
    ShapeDesc d;
    d.type = ShapeType::HeightField;
    d.hfWidth = width;
    d.hfLength = length;
    d.heights = std::move(heights);
    d.cellSize = cellSize;
    return d;
}

// With a body, pose_ is relative to it and is rotated before it is added; without one it is
// already the world pose. For example, a body at (10, 0, 0) turned 90 degrees about Y carries a
// collider at local (0, 0, 2) to (12, 0, 0).
Pose PhysicsShape::worldPose() const {
    if (!body_) return pose_;
    Pose b = body_->pose();
    return Pose{b.position + b.rotation * pose_.position, b.rotation * pose_.rotation};
}

// Returns a new shape that the caller owns, and never null: unusable input yields a small box, so
// later code need not test for a missing shape. For a triangle mesh, meshData also receives the
// triangle store, which Bullet's shape refers to but does not own. The description's center is not
// applied here.
btCollisionShape* BulletCore::makeGeometry(PhysicsShape& s, const ShapeDesc& d, const Vector3& scale, void*& meshData) {
    switch (d.type) {
        case ShapeType::Box: {
            // Bullet takes half extents, and the floor keeps a flat box from having zero
            // thickness: size (2, 0, 4) becomes half extents (1, 0.00005, 2). Signs are dropped
            // because a mirrored box is the same box.
            auto* b = new btBoxShape(bt(glm::max(glm::abs(d.size), Vector3(1e-4f)) * 0.5f));
            b->setLocalScaling(bt(glm::abs(scale)));
            return b;
        }
        case ShapeType::Sphere: {
            // A sphere cannot become an ellipsoid, so the largest axis scale wins: radius 0.5
            // under scale (1, 3, 2) gives 1.5.
            float k = std::max(std::abs(scale.x), std::max(std::abs(scale.y), std::abs(scale.z)));
            return new btSphereShape(std::max(d.radius * k, 1e-4f));
        }
        case ShapeType::Capsule: {
            // The axis is clamped before it is used to index scale. The length follows the scale
            // along that axis, the radius the larger of the other two.
            int axis = std::clamp(d.direction, 0, 2);
            float along = std::abs(scale[axis]);
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, std::abs(scale[i]));
            float r = std::max(d.radius * across, 1e-4f);
            // Bullet wants only the distance between the cap centres. Radius 0.5 and height 2
            // leave a cylinder of 1; if the scale across doubles the radius to 1, it is 0 and the
            // capsule is a sphere.
            float cyl = std::max(d.height * along - 2 * r, 0.0f);
            if (axis == 0) return new btCapsuleShapeX(r, cyl);
            if (axis == 2) return new btCapsuleShapeZ(r, cyl);
            return new btCapsuleShape(r, cyl);
        }
        case ShapeType::Mesh: {
            auto* mesh = new btTriangleMesh(true, false);
            // Drops an incomplete last triangle: 8 indices are cut to 6, so i + 2 stays in range.
            size_t n = d.indices.size() / 3 * 3;
            for (size_t i = 0; i < n; i += 3) {
                std::uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
                // One bad index costs only its own triangle; the rest of the mesh is kept.
                if (a >= d.vertices.size() || b >= d.vertices.size() || c >= d.vertices.size()) continue;
                // The scale is baked into the vertices, so the finished shape carries no local
                // scaling.
                mesh->addTriangle(bt(d.vertices[a] * scale), bt(d.vertices[b] * scale), bt(d.vertices[c] * scale), true);
            }
            // A bounding volume tree needs at least one triangle. The replacement box does not use
            // the mesh, so it is deleted here and meshData is left as it was.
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
    // Reached only when the type matches no case above.
    return new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
}

// The collider stays owned by shapes_; the returned pointer is valid until destroyShape. A null
// body makes it a static collider whose pose is in world space.
PhysicsShape* PhysicsWorld::createShape(const ShapeDesc& desc, PhysicsBody* body, const Pose& pose, int layer,
                                        bool trigger, const Vector3& scale) {
    auto s = std::make_unique<PhysicsShape>();
    PhysicsShape* p = s.get();
    // Shapes and joints draw from the same counter, so their ids do not overlap.
    p->id_ = nextId_++;
    p->desc_ = desc;
    p->body_ = body;
    p->trigger_ = trigger;
    // The layer is used as a bit position in 32-bit masks, so it must stay within 0 to 31.
    p->layer_ = std::clamp(layer, 0, 31);
    p->pose_ = pose;
    p->scale_ = scale;
    p->cache_ = new ShapeCache();
    if (desc.type == ShapeType::HeightField) {
        float lo = std::numeric_limits<float>::max(), hi = -lo;
        for (float h : desc.heights) {
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        // Bullet centres a height field vertically on the middle of its range, so that middle is
        // kept to make up for the shift: heights from 0 to 4 give 2.
        p->hfMid_ = desc.heights.empty() ? 0.0f : (lo + hi) * 0.5f;
    }
    p->shape_ = BulletCore::makeGeometry(*p, p->desc_, scale, p->meshData_);
    // Tests the geometry that was really built, not the requested type, because an unusable height
    // field has become a box by now.
    if (p->shape_->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) p->fieldBounds_ = FieldBounds::of(p->desc_);
    shapes_[p->id_] = std::move(s);
    if (body) {
        // The body must list the collider before attachToBody, as the rebuild works from that
        // list.
        body->shapes_.push_back(p);
        if (!body->kinematic_ && !trigger && !p->shape_->isConvex()) {
            LOG_WARN("physics: concave collider '" << p->name << "' on a dynamic body; using its convex hull");
        }
        attachToBody(p);
    } else {
        addOwnObject(p);
    }
    syncPairProxy(p);
    return p;
}

void PhysicsWorld::attachToBody(PhysicsShape* s) {
    PhysicsBody* b = s->body_;
    // A trigger is not part of the compound, so the costlier rebuild is needed only for solid
    // colliders.
    if (s->trigger_) {
        b->updateMassProps();
    } else {
        rebuildBody(b);
    }
}

EdgeInfo* EdgeInfo::forMesh(btBvhTriangleMeshShape* mesh) {
    auto* e = new EdgeInfo();
    // This also stores the map's address in the mesh shape, so the EdgeInfo has to stay alive
    // while the shape is in use.
    btGenerateInternalEdgeInfo(mesh, &e->map);
    return e;
}

// Only prepares the tables; the edge data is computed tile by tile in ensureHeightFieldCell. The
// heights are borrowed from the description, which must outlive this object.
EdgeInfo* EdgeInfo::forHeightField(btHeightfieldTerrainShape* field, const ShapeDesc& d) {
    auto* e = new EdgeInfo();
    e->heights = d.heights.data();
    e->width = d.hfWidth;
    e->length = d.hfLength;
    e->lo = *std::min_element(d.heights.begin(), d.heights.end());
    e->hi = *std::max_element(d.heights.begin(), d.heights.end());
    e->scaling = field->getLocalScaling();
    // Rounds up, so cells left over at the far edges still get a tile.
    const int tilesX = (e->width - 1 + kTile - 1) / kTile, tilesZ = (e->length - 1 + kTile - 1) / kTile;
    e->built.assign(std::size_t(tilesX) * std::size_t(tilesZ), false);
    field->setTriangleInfoMap(&e->map);
    return e;
}

// Bullet numbers a height field's triangles by part 2 x + (0 or 1) and index z, for the cell at
// column x and row z. A tile is built from a small height field of its cells and a border of
// one cell (the neighbours across its edges), and its entries renumbered into the whole field's.
void EdgeInfo::ensureHeightFieldCell(int partId, int triangleIndex) {
    const int cellsX = width - 1, cellsZ = length - 1;
    const int cx = partId / 2, cz = triangleIndex;
    if (cx < 0 || cx >= cellsX || cz < 0 || cz >= cellsZ) return;
    const int tilesX = (cellsX + kTile - 1) / kTile;
    const std::size_t tile = std::size_t(cz / kTile) * std::size_t(tilesX) + std::size_t(cx / kTile);
    // A tile is worked out once; later requests for its cells end here.
    if (built[tile]) return;
    built[tile] = true;
    const int tx = cx / kTile * kTile, tz = cz / kTile * kTile;
    // The border is cut off at the field's own edges, so a tile at column 0 starts at 0 and not at
    // -1.
    const int x0 = std::max(0, tx - 1), z0 = std::max(0, tz - 1);
    const int x1 = std::min(cellsX, tx + kTile + 1), z1 = std::min(cellsZ, tz + kTile + 1);  // last cell + 1
    // One more sample than cells in each direction, since a cell needs its far corner too.
    const int w = x1 - x0 + 1, l = z1 - z0 + 1;
    std::vector<float> sub(std::size_t(w) * std::size_t(l));
    for (int z = 0; z < l; ++z)
        for (int x = 0; x < w; ++x) sub[std::size_t(z) * w + x] = heights[std::size_t(z0 + z) * width + (x0 + x)];
    // The small field reads sub in place, so sub has to outlive it. Using the whole field's lo and
    // hi gives it the same vertical centre as the full one.
    btHeightfieldTerrainShape field(w, l, sub.data(), lo, hi, 1, false);
    field.setLocalScaling(scaling);
    btTriangleInfoMap part;
    btGenerateInternalEdgeInfo(&field, &part);
    for (int i = 0; i < part.size(); ++i) {
        const unsigned key = unsigned(part.getKeyAtIndex(i).getUid1());
        // Bullet packs the part into the bits above 21 and the triangle index below. With x0 = 15,
        // local part 5 is the second triangle of local column 2, so it becomes column 17 and part
        // 35.
        const int p = int(key >> 21), index = int(key & ((1u << 21) - 1));
        const int x = x0 + p / 2, z = z0 + index;
        if (x < tx || x >= tx + kTile || z < tz || z >= tz + kTile) continue;  // the border's own tile
        const unsigned whole = (unsigned(2 * x + p % 2) << 21) | unsigned(z);
        map.insert(btHashInt(int(whole)), *part.getAtIndex(i));
    }
}

// Triggers stay out of Bullet's world: the trigger pass finds their pairs on its own.
void PhysicsWorld::addOwnObject(PhysicsShape* s) {
    // An existing object is kept, so a repeated call does nothing.
    if (s->object_ || s->trigger_) return;
    auto* o = new btCollisionObject();
    o->setCollisionShape(BulletCore::geometry(s));
    // The tag and pointer are how a ray query gets from a Bullet object back to its collider.
    o->setUserIndex(kTagShape);
    o->setUserPointer(s);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    int type = s->shape_->getShapeType();
    if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == TERRAIN_SHAPE_PROXYTYPE) {
        // The edge data survives removeOwnObject, so disabling and enabling a collider does not
        // compute it again.
        if (!s->edgeInfo_) {
            if (type == TERRAIN_SHAPE_PROXYTYPE)
                s->edgeInfo_ = EdgeInfo::forHeightField(static_cast<btHeightfieldTerrainShape*>(s->shape_), s->desc_);
            else s->edgeInfo_ = EdgeInfo::forMesh(static_cast<btBvhTriangleMeshShape*>(s->shape_));
        }
        // Bullet runs its contact-added callback only for objects that carry this flag.
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    }
    o->setCollisionFlags(flags);
    o->setWorldTransform(BulletCore::shapeWorld(s));
    o->setUserIndex2(0);  // the first bounds pass refits it (a new proxy has no contact margin)
    o->setFriction(0.5f);
    s->object_ = o;
    s->hasPrev_ = false;
    core_->world.addCollisionObject(o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::removeOwnObject(PhysicsShape* s) {
    if (!s->object_) return;
    // The world must let go of the object before it is deleted. The geometry stays, ready for
    // addOwnObject to use again.
    core_->world.removeCollisionObject(s->object_);
    delete s->object_;
    s->object_ = nullptr;
}

// Recreates the body's compound from its enabled solid colliders and puts the body back into

void PhysicsWorld::detachFromBody(PhysicsShape* s) {
    PhysicsBody* b = s->body_;
    if (!b) return;
    // Unlisted first, so that the rebuild no longer picks this collider up.
    b->shapes_.erase(std::remove(b->shapes_.begin(), b->shapes_.end(), s), b->shapes_.end());
    s->body_ = nullptr;
    if (!s->trigger_) rebuildBody(b);
    else b->updateMassProps();
}

void PhysicsWorld::destroyShape(PhysicsShape* s) {
    if (!s) return;
    // A disabled collider had its pairs ended when it was disabled.
    if (s->enabled_) exitPairsOf(s->id_);
    contactPairs_.erase(std::remove_if(contactPairs_.begin(), contactPairs_.end(),
                                       [&](const std::pair<int, int>& k) { return k.first == s->id_ || k.second == s->id_; }),
                        contactPairs_.end());
    // Users go before what they use: the own object, the compound and the pair proxy release the
    // geometry, then the geometry is deleted, and only then the mesh and edge data it points to.
    removeOwnObject(s);
    detachFromBody(s);
    if (s->pairProxy_) core_->pairs.destroyProxy(s->pairProxy_, &core_->dispatcher);
    delete s->shape_;
    delete s->hullFallback_;
    delete static_cast<btTriangleMesh*>(s->meshData_);
    delete static_cast<EdgeInfo*>(s->edgeInfo_);
    delete static_cast<FieldBounds*>(s->fieldBounds_);
    delete s->cache_;
    // Destroys the collider itself, so s is dangling from here on.
    shapes_.erase(s->id_);
}

void PhysicsWorld::setShapeEnabled(PhysicsShape* s, bool enabled) {
    if (!s || s->enabled_ == enabled) return;
    // Pairs are ended while the collider still counts as enabled.
    if (!enabled) exitPairsOf(s->id_);
    s->enabled_ = enabled;
    if (s->body_ && !s->trigger_) {
        rebuildBody(s->body_);
    } else {
        // For a trigger addOwnObject returns at once, so only its mass properties and pair proxy
        // change.
        if (enabled) addOwnObject(s);
        else removeOwnObject(s);
        if (s->body_) s->body_->updateMassProps();
    }
    syncPairProxy(s);
}

void PhysicsWorld::setShapeTrigger(PhysicsShape* s, bool trigger) {
    if (!s || s->trigger_ == trigger) return;
    if (s->enabled_) exitPairsOf(s->id_);
    removeOwnObject(s);
    s->trigger_ = trigger;
    if (s->body_) {
        // Needed in both directions: the collider either joins the compound or leaves it.
        rebuildBody(s->body_);
    } else if (s->enabled_) {
        addOwnObject(s);
    }
    syncPairProxy(s);
}

void PhysicsWorld::setShapeLayer(PhysicsShape* s, int layer) {
    if (!s) return;
    // Out of range layers are pulled in here (40 becomes 31), whereas the matrix functions below
    // reject them.
    s->layer_ = std::clamp(layer, 0, 31);
}

void PhysicsWorld::setShapePose(PhysicsShape* s, const Pose& pose) {
    if (!s) return;
    s->pose_ = pose;
    s->hasPrev_ = false;
    if (s->body_ && !s->trigger_) {
        // A negative index means the collider has no child in the compound, so there is nothing to
        // move; the stored pose serves the next rebuild.
        if (s->childIndex_ >= 0) {
            PhysicsBody* b = s->body_;
            // The compound's origin is the body's centre of mass, not its pose. With the centre at
            // (0, 1, 0), a collider at (0, 3, 0) sits at (0, 2, 0) in the compound, before its
            // geometry offset.
            btTransform t = translation(-b->com_) * bt(s->pose_) * translation(BulletCore::geometryOffset(s));
            b->compound_->updateChildTransform(s->childIndex_, t, true);
            core_->world.updateSingleAabb(b->rb_);
        }
    } else if (s->object_) {
        s->object_->setWorldTransform(BulletCore::shapeWorld(s));
        core_->world.updateSingleAabb(s->object_);
        s->object_->setUserIndex2(0);
    }
    if (!s->body_) movePairProxy(s);  // colliders of bodies move with the next step
}

void PhysicsWorld::setShapeCenter(PhysicsShape* s, const Vector3& center) {
    if (!s) return;
    s->desc_.center = center;
    // Setting the unchanged pose again makes setShapePose recompute the placement with the new
    // center.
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
        // Both rows change together: for layers 3 and 5, bit 5 of row 3 and bit 3 of row 5.
        // layersCollide reads just one row and relies on this.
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

// An unknown layer gives an empty mask, which matches nothing.
std::uint32_t PhysicsWorld::layerMask(int layer) const { return (layer < 0 || layer > 31) ? 0 : matrix_[layer]; }

}  // namespace engine
