// What the flight model needs of a rigid body. The scene binds it to the engine's rigid body;
// PointBody is a self-contained integrator with the engine's step semantics (gravity, then
// damping v *= 1 / (1 + d * dt), then position), used by headless runs, tests and benchmarks.
#pragma once

#include "aircraft/flight_math.h"

class FlightBody {
public:
    virtual ~FlightBody() = default;
    virtual fm::Vec3 position() const = 0;
    virtual void setPosition(const fm::Vec3& p) = 0;
    virtual fm::Quat rotation() const = 0;
    virtual void setRotation(const fm::Quat& q) = 0;
    virtual fm::Vec3 velocity() const = 0;
    virtual void setVelocity(const fm::Vec3& v) = 0;
    virtual float mass() const = 0;
    virtual void setMass(float m) = 0;
    virtual float drag() const = 0;  // linear damping
    virtual void setDrag(float d) = 0;
    virtual float angularDrag() const = 0;
    virtual void setAngularDrag(float d) = 0;
    virtual bool useGravity() const = 0;
    virtual void setUseGravity(bool on) = 0;
    virtual bool isKinematic() const = 0;
    virtual void setKinematic(bool on) = 0;
    // Angular acceleration (degrees are not involved: rad/s^2), world axes and own axes.
    virtual void addTorqueAcceleration(const fm::Vec3& a) = 0;
    virtual void addRelativeTorqueAcceleration(const fm::Vec3& a) = 0;
    // Linear acceleration, world axes (m/s^2).
    virtual void addAcceleration(const fm::Vec3& a) = 0;
    virtual void sleep() = 0;

    // Moves the object in world space, as code moving the transform does.
    void translate(const fm::Vec3& d) { setPosition(position() + d); }
};

class PointBody final : public FlightBody {
public:
    fm::Vec3 pos, vel, angVel;  // angVel in rad/s, world axes
    fm::Quat rot;
    float m = 1000.f, linDamping = 0.f, angDamping = 0.05f;
    bool gravity = true, kinematic = false;
    fm::Vec3 pendingAccel, pendingAngAccel;
    static constexpr float kGravity = -9.81f;

    fm::Vec3 position() const override { return pos; }
    void setPosition(const fm::Vec3& p) override { pos = p; }
    fm::Quat rotation() const override { return rot; }
    void setRotation(const fm::Quat& q) override { rot = q.normalized(); }
    fm::Vec3 velocity() const override { return vel; }
    void setVelocity(const fm::Vec3& v) override { vel = v; }
    float mass() const override { return m; }
    void setMass(float v) override { m = v; }
    float drag() const override { return linDamping; }
    void setDrag(float d) override { linDamping = d; }
    float angularDrag() const override { return angDamping; }
    void setAngularDrag(float d) override { angDamping = d; }
    bool useGravity() const override { return gravity; }
    void setUseGravity(bool on) override { gravity = on; }
    bool isKinematic() const override { return kinematic; }
    void setKinematic(bool on) override { kinematic = on; }
    void addTorqueAcceleration(const fm::Vec3& a) override { pendingAngAccel += a; }
    void addRelativeTorqueAcceleration(const fm::Vec3& a) override { pendingAngAccel += rot * a; }
    void addAcceleration(const fm::Vec3& a) override { pendingAccel += a; }
    void sleep() override { vel = {}; angVel = {}; }

    // One physics step after the game code's fixed update.
    void Step(float dt) {
        if (!kinematic) {
            vel += (pendingAccel + (gravity ? fm::Vec3{0, kGravity, 0} : fm::Vec3{})) * dt;
            vel *= 1.f / (1.f + linDamping * dt);
            angVel += pendingAngAccel * dt;
            angVel *= 1.f / (1.f + angDamping * dt);
            pos += vel * dt;
            float w = angVel.magnitude();
            if (w > 1e-9f) rot = (fm::Quat::AngleAxis(w * dt * fm::kRad2Deg, angVel / w) * rot).normalized();
        }
        pendingAccel = {};
        pendingAngAccel = {};
    }
};
