// The components that connect the aircraft to what it touches: the body triggers (Collisione),
// the wheels (Wheel) and the tail hook (Hook).
#pragma once

#include <string>

#include "aircraft/aircraft_world.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Aircraft;
class AircraftComponent;
namespace engine { class Collider; class Transform; class WheelCollider; }

// The surface reference of a collider: its object's name and its parent.
SurfaceRef SurfaceOf(const engine::Collider& c);
// A stable number for a scene object while it lives (zones are tracked by it).
int ObjectNumber(const engine::GameObject& go);

// On the aircraft's body trigger ("FuseTrigger"): ground zones it is inside, crashes on anything
// solid.
class Collisione : public engine::Component {
public:
    std::string IgnoreColliders;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    Aircraft* aircraft() const;
    mutable engine::Ref<AircraftComponent> owner_;  // found once: the parent search is costly per step
};

// On each wheel object with a wheel collider: reports ground contacts to the touchdown rules and
// roughens the ride off the runway.
class Wheel : public engine::Component {
public:
    bool Atterraggio = true;  // contacts of this wheel drive the touchdown rules
    float WheelRadius = 0.35f;
    float initialRadius = 0.f;
    float currentPositionY = 0.f;
    // Which of the aircraft's wheel settings this wheel is: 0 front, 1 left, 2 right.
    int index = 0;
    // The drawn wheel with its lower strut, moved up and down with the suspension, and the tyre
    // that rolls; none until the model is built.
    engine::Ref<engine::Transform> WheelMesh, WheelRMesh;
    float wheelMeshOffsetY = 0.f;  // rest offset of WheelMesh from the contact height

    // Binds the drawn parts once the model is built (its gear down), the wheel fully extended.
    void BindMeshes(engine::Transform* wheelMesh, engine::Transform* rolling);
    // Suspension travel: how far the tyre's contact sits above the fully extended wheel's.
    float Compression() const;
    float FullExtension() const;

    void Awake() override;
    void Update() override;
    void TerrainRough();

private:
    Aircraft* aircraft() const;
    engine::WheelCollider* wheelCollider_ = nullptr;
    mutable engine::Ref<AircraftComponent> owner_;  // found once: the parent search is costly per step
};

// On the hook's trigger: catches an arresting wire.
class Hook : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
