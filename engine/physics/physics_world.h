// The physics world: rigid bodies, colliders, triggers, ray casts, wheels and joints over Bullet.
// It knows nothing of scene objects; the components in physics.h map objects onto it.
//
// [X] Bodies: mass, local centre of mass, velocity, angular velocity, damping v *= 1/(1 + d dt)
//     (Bullet's own damping is off), gravity switch, kinematic flag, sleep (clears motion), forces
//     and torques in four modes, point velocity.
// [X] Colliders: box (with centre), sphere, capsule, triangle mesh, height field; enabled and
//     trigger flags; 32 layers with a collision matrix. Colliders of a body form one compound;
//     a collider with no body is static.
// [X] Triggers: enter / stay / exit exactly once per pair and transition, from our own pair
//     tracking. Disabling or destroying a collider that is inside reports the exit at once.
//     A pair needs a body on at least one side. Fast motion is swept, so a pair touched only
//     between two steps reports enter and exit in that step.
// [X] Ray casts: closest hit, layer mask, maximum distance; both faces of meshes and height
//     fields; triggers are never hit (they mark zones, not surfaces).
// [X] Wheels: ray suspension with spring, damper and target position, drive, brake and side
//     friction, slip against the ground body's own velocity at the contact.
// [X] Joints: fixed; spring with slack up to a maximum distance.
// [ ] Collider-level filtering inside one dynamic body: solid contacts use the body's layer.
//
// Stepping is fixed and deterministic: one Bullet step per call, no interpolation, every list
// walked in creation order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btCompoundShape;
class btTypedConstraint;
struct btBroadphaseProxy;

namespace engine {

class PhysicsWorld;
class PhysicsBody;
struct BulletCore;
struct ShapeCache;

enum class ForceMode {
    Force,           // N, scaled by the step and the mass
    Acceleration,    // m/s², scaled by the step only
    Impulse,         // N s, scaled by the mass only
    VelocityChange,  // m/s, applied as it is
};

struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ShapeType { Box, Sphere, Capsule, Mesh, HeightField };

struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vector3 center{0.0f};   // offset in the owner's local axes
    Vector3 size{1.0f};     // box: full extents
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule: full height, caps included
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    // Mesh: triangles as index triples into vertices (local axes).
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    // Height field: width x length samples, heights[z * width + x] in metres, samples spaced by
    // cellSize.x along x and cellSize.z along z; the grid starts at the owner's origin.
    int hfWidth = 0;
    int hfLength = 0;
    std::vector<float> heights;
    Vector3 cellSize{1.0f};

    static ShapeDesc Box(const Vector3& size, const Vector3& center = Vector3(0.0f));
    static ShapeDesc Sphere(float radius, const Vector3& center = Vector3(0.0f));
    static ShapeDesc Capsule(float radius, float height, int direction = 1, const Vector3& center = Vector3(0.0f));
    static ShapeDesc Mesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    static ShapeDesc HeightField(int width, int length, std::vector<float> heights, const Vector3& cellSize);
};

// One collider. Its pose is relative to its body's object frame, or the world when static.
class PhysicsShape {
public:
    int id() const { return id_; }
    ShapeType type() const { return desc_.type; }
    const ShapeDesc& desc() const { return desc_; }
    PhysicsBody* body() const { return body_; }
    bool isTrigger() const { return trigger_; }
    bool enabled() const { return enabled_; }
    int layer() const { return layer_; }
    const Pose& localPose() const { return pose_; }
    // World pose of the collider frame (centre not included).
    Pose worldPose() const;
    // Free slot for the owner (the Collider component).
    void* user = nullptr;
    std::string name;  // for logs and tests

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    friend struct BulletCore;
    int id_ = 0;
    ShapeDesc desc_;
    PhysicsBody* body_ = nullptr;
    bool trigger_ = false;
    bool enabled_ = true;
    int layer_ = 0;
    Pose pose_;
    Vector3 scale_{1.0f};
    btCollisionShape* shape_ = nullptr;     // the geometry (scaled)
    btCollisionObject* object_ = nullptr;   // own object in Bullet's world: static solid colliders
    btBroadphaseProxy* pairProxy_ = nullptr;  // in the trigger pass's broadphase while enabled
    int childIndex_ = -1;                   // index in the body's compound
    void* meshData_ = nullptr;              // btTriangleMesh for meshes
    void* edgeInfo_ = nullptr;              // EdgeInfo: smooths contacts over inner edges
    void* fieldBounds_ = nullptr;           // FieldBounds of a height field
    float hfMid_ = 0.0f;                    // height field: the middle of its heights (Bullet centres on it)
    btCollisionShape* hullFallback_ = nullptr;
    // Trigger bookkeeping: pose at the start of the step, for sweeps.
    bool hasPrev_ = false;
    float prev_[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // basis rows, then origin
    ShapeCache* cache_ = nullptr;  // the trigger pass's figures kept between steps
};

class PhysicsBody {
public:
    int id() const { return id_; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // Object pose (the frame colliders are placed in), not the centre of mass.
    Pose pose() const;
    Vector3 position() const { return pose().position; }
    Quaternion rotation() const { return pose().rotation; }
    // Teleport: no sweep, velocity kept.
    void setPose(const Pose& p);
    // Kinematic move to p during the next step: contacts and sweeps see the motion, and the
    // body's velocity is the motion over the step.
    void moveTo(const Pose& p);

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void setAngularVelocity(const Vector3& w);
    float mass() const { return mass_; }
    void setMass(float m);
    Vector3 centerOfMass() const { return com_; }  // local
    void setCenterOfMass(const Vector3& local);
    Vector3 worldCenterOfMass() const;
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = d < 0 ? 0 : d; }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void addForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    Vector3 pointVelocity(const Vector3& worldPoint) const;
    // Force accumulated for the coming step (N, world).
    Vector3 pendingForce() const;

    const std::vector<PhysicsShape*>& shapes() const { return shapes_; }
    void* user = nullptr;

private:
    friend class PhysicsWorld;
    friend struct BulletCore;
    PhysicsWorld* world_ = nullptr;
    int id_ = 0;
    int layer_ = 0;
    btRigidBody* rb_ = nullptr;
    btCompoundShape* compound_ = nullptr;
    std::vector<PhysicsShape*> shapes_;  // solid and trigger colliders in attach order
    float mass_ = 1.0f;
    Vector3 com_{0.0f};
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool hasTarget_ = false;
    Pose target_;
    float ccdRadius_ = 0.0f;     // our own swept sphere (Bullet skips compounds)
    float ccdThreshold_ = 0.0f;  // motion per step above which the sweep runs
    void updateMassProps();
    void updateCcd();
};

// Wheel on a body: ray suspension along the body's -up from the attach point.
struct FrictionCurve {
    float stiffness = 1.0f;  // friction coefficient against the wheel load
    // Sideways only: the slip angle (degrees) at which a rolling tyre reaches its full grip; below
    // it the side force grows with the angle. 0 grips fully at any slip.
    float extremumSlip = 8.0f;
};

struct WheelHitInfo {
    PhysicsShape* collider = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    Vector3 forwardDir{0.0f};
    Vector3 sidewaysDir{0.0f};
    float force = 0.0f;          // suspension force along the body's up, N
    float forwardSlip = 0.0f;    // m/s: the wheel's slide along its heading when the tyre slips
    float sidewaysSlip = 0.0f;   // m/s: sideways speed against the ground
};

class PhysicsWheel {
public:
    int id() const { return id_; }
    PhysicsBody* body() const { return body_; }
    Vector3 attach{0.0f};        // in the body's object frame
    int layer = 0;
    bool enabled = true;
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;  // 0 fully extended .. 1 fully compressed
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;      // degrees about the body's up
    FrictionCurve forwardFriction;
    FrictionCurve sidewaysFriction;

    bool isGrounded() const { return grounded_; }
    const WheelHitInfo& hit() const { return hit_; }
    // Suspension compression from full extension, m.
    float compression() const { return compression_; }
    float rpm() const { return rpm_; }
    void* user = nullptr;

private:
    friend class PhysicsWorld;
    int id_ = 0;
    PhysicsBody* body_ = nullptr;
    bool grounded_ = false;
    WheelHitInfo hit_;
    float compression_ = 0.0f;
    float rpm_ = 0.0f;
};

class PhysicsJoint {
public:
    enum class Kind { Fixed, Spring };
    Kind kind() const { return kind_; }
    int id() const { return id_; }
    PhysicsBody* body() const { return body_; }
    PhysicsBody* connected() const { return connected_; }  // null: the world
    // A joint whose body or connected body was destroyed holds nothing any more.
    bool broken() const { return broken_; }
    // Spring joint parameters (the fixed joint ignores them).
    Vector3 anchor{0.0f};           // in the body's object frame
    Vector3 connectedAnchor{0.0f};  // in the connected body's frame, or world when none
    float spring = 10.0f;
    float damper = 0.2f;
    float maxDistance = 0.0f;       // slack: no force while the anchors are closer
    // Last spring force magnitude, N (tests and tuning).
    float lastForce() const { return lastForce_; }
    void* user = nullptr;

private:
    friend class PhysicsWorld;
    Kind kind_ = Kind::Fixed;
    int id_ = 0;
    PhysicsBody* body_ = nullptr;
    PhysicsBody* connected_ = nullptr;
    btTypedConstraint* constraint_ = nullptr;
    float lastForce_ = 0.0f;
    bool broken_ = false;
};

struct RayHit {
    PhysicsShape* collider = nullptr;
    PhysicsBody* body = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // faces the ray's origin
    float distance = 0.0f;
};

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // from the other collider towards this one
};

struct PhysicsEvent {
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    Kind kind = Kind::TriggerEnter;
    int a = 0;  // shape ids
    int b = 0;
    std::vector<ContactPoint> contacts;  // collisions: normals towards a
    Vector3 relativeVelocity{0.0f};      // collisions: velocity of a minus b at the contact
    bool swept = false;                  // triggers: touched only between the two ends of the step
};

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(const Vector3& g);
    Vector3 gravity() const { return gravity_; }

    PhysicsBody* createBody(const Pose& pose, float mass = 1.0f, bool kinematic = false);
    // Colliders and wheels of the body become static; joints on it go inert.
    void destroyBody(PhysicsBody* body);
    // body null: a static collider at `pose` in the world; otherwise `pose` is in the body's frame.
    PhysicsShape* createShape(const ShapeDesc& desc, PhysicsBody* body, const Pose& pose, int layer = 0,
                              bool trigger = false, const Vector3& scale = Vector3(1.0f));
    void destroyShape(PhysicsShape* shape);
    void setShapeEnabled(PhysicsShape* shape, bool enabled);
    void setShapeTrigger(PhysicsShape* shape, bool trigger);
    void setShapeLayer(PhysicsShape* shape, int layer);
    // Moves a collider within its body (or in the world when static); a teleport.
    void setShapePose(PhysicsShape* shape, const Pose& pose);
    void setShapeCenter(PhysicsShape* shape, const Vector3& center);

    PhysicsWheel* createWheel(PhysicsBody* body, const Vector3& attach);
    void destroyWheel(PhysicsWheel* wheel);

    PhysicsJoint* createFixedJoint(PhysicsBody* body, PhysicsBody* connected);
    PhysicsJoint* createSpringJoint(PhysicsBody* body, PhysicsBody* connected);
    void destroyJoint(PhysicsJoint* joint);

    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersCollide(int a, int b) const;
    std::uint32_t layerMask(int layer) const;  // layers that collide with `layer`

    // Closest hit along dir (normalised here) within maxDistance, among enabled solid colliders
    // in `mask`, skipping colliders of `ignore`.
    bool raycast(const Vector3& origin, const Vector3& dir, float maxDistance, std::uint32_t mask, RayHit& hit,
                 const PhysicsBody* ignore = nullptr) const;

    // One fixed step: kinematic moves, damping, wheels, springs, the Bullet step, then trigger and
    // contact events delivered to the sink in a defined order.
    void step(float dt) {
        simulate(dt);
        flushEvents();
    }
    // The two halves of step(): move the world and find the events; then deliver them.
    void simulate(float dt);
    void flushEvents();
    // Events: from flushEvents(); on disable or destroy of a collider at once.
    std::function<void(const PhysicsEvent&)> onEvent;

    PhysicsShape* shape(int id) const;
    const std::map<int, std::unique_ptr<PhysicsBody>>& bodies() const { return bodies_; }
    const std::map<int, std::unique_ptr<PhysicsWheel>>& wheels() const { return wheels_; }
    float lastStep() const { return lastDt_; }
    // True while step() is delivering events.
    bool delivering() const { return delivering_; }

private:
    friend class PhysicsBody;
    friend struct BulletCore;
    std::unique_ptr<BulletCore> core_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::uint32_t matrix_[32];
    int nextId_ = 1;
    float lastDt_ = 0.02f;
    bool delivering_ = false;
    std::map<int, std::unique_ptr<PhysicsBody>> bodies_;
    std::map<int, std::unique_ptr<PhysicsShape>> shapes_;
    std::map<int, std::unique_ptr<PhysicsWheel>> wheels_;
    std::map<int, std::unique_ptr<PhysicsJoint>> joints_;
    // Trigger pairs inside now and touching contact pairs, sorted (key: smaller id, larger id).
    std::vector<std::pair<int, int>> triggerPairs_, triggerPairsNext_;
    std::vector<std::pair<int, int>> contactPairs_, contactPairsNext_;
    std::vector<PhysicsEvent> pending_, delivered_;
    unsigned triggerStep_ = 0;  // trigger passes run, for the figures cached per collider

    void attachToBody(PhysicsShape* s);
    void detachFromBody(PhysicsShape* s);
    void addOwnObject(PhysicsShape* s);
    void removeOwnObject(PhysicsShape* s);
    void rebuildBody(PhysicsBody* b);
    void exitPairsOf(int shapeId);
    void updateWheels(float dt);
    void updateSprings(float dt);
    void clampFastBodies(const std::vector<std::pair<PhysicsBody*, Vector3>>& before);
    void syncPairProxy(PhysicsShape* s);
    void movePairProxy(PhysicsShape* s);
    void findTriggerEvents(std::vector<PhysicsEvent>& out);
    void findContactEvents(std::vector<PhysicsEvent>& out);
    bool deliver(const PhysicsEvent& e);
    bool pairAllowed(const PhysicsShape* a, const PhysicsShape* b) const;
};

}  // namespace engine
