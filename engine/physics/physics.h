// Physics components: the scene's side of the physics world.
//
// [X] Rigidbody on an object: its colliders are the Collider components of the object and of
//     its children that have no nearer Rigidbody. Values set before the body exists are kept.
// [X] Colliders: BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, TerrainCollider;
//     `enabled` follows the component, `isTrigger` can change at any time.
// [X] WheelCollider, FixedJoint, SpringJoint.
// [X] Each fixed step (the engine's physics hook): transforms written by code go to their bodies
//     (kinematic bodies move there, dynamic ones are teleported), joints made since the last step
//     are built, the world steps, dynamic bodies are written back to their transforms, then the
//     trigger and collision callbacks run.
// [X] Callbacks reach the components of both colliders' objects and of their rigidbodies'
//     objects, when enabled on active objects.
// [ ] Scale changes after a collider is made are not followed (rebuild by toggling `enabled`).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class Rigidbody;
class Collider;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform() const;
};

class Collision {
public:
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, if any
    GameObject* gameObject() const;
    std::vector<ContactPoint> contacts;  // normals towards the receiver
    Vector3 relativeVelocity{0.0f};      // the receiver's velocity minus the other's, at the contact
};

class Physics {
public:
    static PhysicsWorld& world();
    // Closest enabled solid collider hit within maxDistance among layers of `mask`.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                        RaycastHit& hit);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e7f,
                        std::uint32_t mask = kAllLayers);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    // Runs one fixed step now (what the engine's hook does); for tools and tests.
    static void Step(float dt);
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    void Awake() override;
    void OnDestroy() override;

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // rad/s
    void setAngularVelocity(const Vector3& w);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    float mass() const { return mass_; }
    void setMass(float m);
    Vector3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vector3& local);
    Vector3 worldCenterOfMass() const;
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    // Pose of the body (as of the last step or teleport).
    Vector3 position() const;
    Quaternion rotation() const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    PhysicsBody* body() const { return body_; }

private:
    friend class PhysicsSystem;
    friend class Collider;
    friend class WheelCollider;
    friend class Joint;
    PhysicsBody* body_ = nullptr;
    Vector3 velocity_{0.0f}, angularVelocity_{0.0f};
    float drag_ = 0.0f, angularDrag_ = 0.05f, mass_ = 1.0f;
    Vector3 centerOfMass_{0.0f};
    bool useGravity_ = true, isKinematic_ = false;
};

class Collider : public Component {
public:
    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // The Rigidbody this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;
    PhysicsShape* shape() const { return shape_; }
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) const;

protected:
    virtual ShapeDesc describe() const = 0;
    // Geometry changed: make the shape again (a live shape only).
    void Rebuild();
    void MoveCenter(const Vector3& center);

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    void Create();
    void Release();
    PhysicsShape* shape_ = nullptr;
    Rigidbody* owner_ = nullptr;  // body the shape was made on
    bool isTrigger_ = false;
    bool dying_ = false;
};

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& c);
    Vector3 size() const { return size_; }
    void setSize(const Vector3& s);

protected:
    ShapeDesc describe() const override { return ShapeDesc::Box(size_, center_); }

private:
    Vector3 center_{0.0f}, size_{1.0f};
};

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& c);
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    ShapeDesc describe() const override { return ShapeDesc::Sphere(radius_, center_); }

private:
    Vector3 center_{0.0f};
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void setDirection(int d);

protected:
    ShapeDesc describe() const override { return ShapeDesc::Capsule(radius_, height_, direction_, center_); }

private:
    Vector3 center_{0.0f};
    float radius_ = 0.5f, height_ = 2.0f;
    int direction_ = 1;
};

class MeshCollider : public Collider {
public:
    void setMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);

protected:
    ShapeDesc describe() const override { return ShapeDesc::Mesh(vertices_, indices_); }

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
};

// Height field from the object's origin: heights[z * width + x] in metres.
class TerrainCollider : public Collider {
public:
    void setHeights(int width, int length, std::vector<float> heights, const Vector3& cellSize);

protected:
    ShapeDesc describe() const override { return ShapeDesc::HeightField(width_, length_, heights_, cellSize_); }

private:
    int width_ = 0, length_ = 0;
    std::vector<float> heights_;
    Vector3 cellSize_{1.0f};
};
using HeightFieldCollider = TerrainCollider;

struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

struct WheelFrictionCurve {
    float stiffness = 1.0f;
    float extremumSlip = 8.0f;  // sideways: slip angle (degrees) of full grip while rolling
};

struct WheelHit {
    Collider* collider = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    Vector3 forwardDir{0.0f};
    Vector3 sidewaysDir{0.0f};
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
};

// A ray-suspended wheel of the nearest Rigidbody above it; the attach point is its object's
// position plus `center`, the suspension runs along the body's down axis.
class WheelCollider : public Component {
public:
    ~WheelCollider() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;  // degrees
    float mass = 20.0f;       // kept for the game's tuning; the body carries the load
    Vector3 center{0.0f};
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;

    bool isGrounded() const;
    // False when the wheel touches nothing.
    bool GetGroundHit(WheelHit& hit) const;
    float rpm() const;
    Rigidbody* attachedRigidbody() const { return owner_; }

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    void Sync();
    PhysicsWheel* wheel_ = nullptr;
    Rigidbody* owner_ = nullptr;
};

class Joint : public Component {
public:
    ~Joint() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    Rigidbody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(Rigidbody* body);
    PhysicsJoint* joint() const { return joint_; }

protected:
    virtual PhysicsJoint* Make(PhysicsWorld& w, PhysicsBody* body, PhysicsBody* connected) = 0;
    virtual void Configure() {}
    void Drop();
    PhysicsJoint* joint_ = nullptr;
    bool dirty_ = true;

private:
    friend class PhysicsSystem;
    void Build();
    Ref<Rigidbody> connected_;
    bool connectedSet_ = false;
};

class FixedJoint : public Joint {
protected:
    PhysicsJoint* Make(PhysicsWorld& w, PhysicsBody* body, PhysicsBody* connected) override {
        return w.createFixedJoint(body, connected);
    }
};

// Pulls the anchors together once they are further apart than maxDistance.
class SpringJoint : public Joint {
public:
    Vector3 anchor() const { return anchor_; }
    void setAnchor(const Vector3& a);
    Vector3 connectedAnchor() const;
    // An explicit connected anchor; otherwise it is taken where the anchor is when the joint is made.
    void setConnectedAnchor(const Vector3& a);
    bool autoConfigureConnectedAnchor = true;
    float spring = 10.0f;
    float damper = 0.2f;
    float maxDistance = 0.0f;

protected:
    PhysicsJoint* Make(PhysicsWorld& w, PhysicsBody* body, PhysicsBody* connected) override;
    void Configure() override;

private:
    Vector3 anchor_{0.0f};
    Vector3 connectedAnchor_{0.0f};
    bool connectedAnchorSet_ = false;
};

}  // namespace engine
