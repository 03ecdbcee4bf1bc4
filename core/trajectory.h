// Scripted paths: followers that drive a rigid body along the waypoints of a path object (its
// children, a closed course), and trigger volumes at the waypoints that tell a follower where to
// head next, may change its speed and send a named message.
#pragma once

#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class Rigidbody; class Transform; class Collider; }

class TrajectoryControllerSimple : public engine::Component {
public:
    engine::Ref<engine::Transform> Trajectory;
    float TargetSpeed = 15.f;
    float SpeedFactor = 0.1f;
    bool RandomStart = true;
    int StartFromPoint = 0;
    engine::Ref<engine::Transform> NextTarget;
    float currentSpeed = 0.f;
    bool setted = false;

    virtual void PlaceOnPath();
    virtual void UpdatePath();

    void Start() override { PlaceOnPath(); }
    void FixedUpdate() override { UpdatePath(); }

protected:
    engine::Rigidbody* body() const;
    int WaypointCount() const;
    engine::Transform* Waypoint(int i) const;
    // Start and next waypoint indices of a placement; false without waypoints.
    bool StartIndices(int& i, int& j) const;
};

class TrajectoryControllerAircraft : public TrajectoryControllerSimple {
public:
    float SpeedMin = 150.f;
    float SpeedMax = 400.f;
    float TargetDistance = 200.f;
    bool SimplifyFollow = false;
    float SimplifyDeltaSpeed = 10.f;
    float RotationSpeed = 1.f;
    bool initialized = false;
    float lastOrientationY = 0.f;
    float currentTargetSpeed = 0.f;

    void PlaceOnPath() override;
    void UpdatePath() override;

    void SetPosition(engine::Transform* parent, float x, float y, float z, float ex, float ey, float ez);
    void SetNextTarget(int index);
    void SetNextTarget(engine::Transform* target);
    void SetTargetSpeed(float speed);
    void SetLaunch(float speed);

    // The follow-the-player speed target for a player at `player` flying at `v` (m/s).
    float FollowSpeed(const engine::Vector3& player, float v) const;
};

class TrajectoryTrigger : public engine::Component {
public:
    engine::Ref<engine::Transform> NextTarget;
    std::string Message;
    std::string TriggerColliderName;
    bool OverridesSpeed = false;
    float TargetSpeed = 15.f;

    virtual void OnPathTrigger(engine::Collider& other);
    void OnTriggerEnter(engine::Collider& other) override { OnPathTrigger(other); }

protected:
    virtual void Configure(TrajectoryControllerSimple&) {}
};

class TrajectoryTriggerAircraft2 : public TrajectoryTrigger {
public:
    bool SimplifyFollow = false;
    float RotationSpeed = 1.f;
    float SpeedFactor = 5.f;
    float TargetDistance = 200.f;

protected:
    void Configure(TrajectoryControllerSimple& follower) override;
};
