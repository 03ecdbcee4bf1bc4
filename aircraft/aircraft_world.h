// What the aircraft asks of the scene around its body: the surfaces it touches, the carrier it
// may ride (parenting, the ship body's motion and axes, the catapults and the taxi spot), the
// arresting-wire spring and the runner's landing figures. The scene component supplies an
// implementation bound to engine objects; the defaults describe open country with no carrier,
// so the plain aircraft runs headless.
#pragma once

#include <string>
#include <vector>

#include "aircraft/flight_math.h"

// A collider the aircraft touched or is inside: its name, its parent object's name, and an
// opaque handle of that parent for the scene side (parenting to the ship).
struct SurfaceRef {
    std::string name;
    std::string parentName;
    bool hasParent = false;
    const void* parent = nullptr;
};

// One catapult of a carrier, in the coordinates of the ship body.
struct CarrierCatapult {
    fm::Vec3 CatapultPosition;
    float CatapultAngle = 0.f;   // degrees added to the ship's heading
    float CatapultAccel = 15.f;  // m/s^2
};

class AircraftWorld {
public:
    virtual ~AircraftWorld() = default;

    // ---- the carrier ----
    virtual bool HasCarrier() const { return false; }
    // Velocity of the ship body "CAR" (world), zero without a carrier.
    virtual fm::Vec3 ShipVelocity() const { return {}; }
    virtual fm::Vec3 CarrierPosition() const { return {}; }
    // Ship body frame.
    virtual fm::Vec3 ShipPointToWorld(const fm::Vec3& local) const { return local; }
    virtual fm::Vec3 ShipEuler() const { return {}; }
    virtual bool ChildOfShip() const { return false; }
    virtual void ParentToShip() {}
    // Parent of a touched surface (the deck's parent is the ship).
    virtual void ParentTo(const SurfaceRef& /*surface*/) {}
    virtual void Unparent() {}
    // The aircraft's position in its parent's space (the ship's while it rides it).
    virtual fm::Vec3 LocalPosition() const { return {}; }
    virtual void SetLocalPosition(const fm::Vec3& /*p*/) {}
    virtual std::vector<CarrierCatapult> Catapults() const { return {}; }
    virtual fm::Vec3 TaxiPosition() const { return {}; }
    virtual float TaxiAngle() const { return 0.f; }
    // Launch0 / Launch1 / Launch2 of the carrier.
    virtual void FireCatapult(int /*index*/) {}

    // ---- the arresting wire's spring joint ----
    virtual bool HasWireJoint() const { return false; }
    // Adds a spring joint to the rigid body of "cavo" + wire; false when that body is missing.
    virtual bool AddWireJoint(int /*wire*/, const fm::Vec3& /*anchor*/, float /*spring*/, float /*damper*/,
                              float /*maxDistance*/) { return false; }
    // The wire stops paying out: the connected anchor moves to where the aircraft is.
    virtual void HoldWireJoint() {}
    virtual void RemoveWireJoint() {}

    // ---- the running level ----
    virtual void Shake() {}
    virtual void SetLandingFigures(float /*speed*/, float /*verticalSpeed*/) {}
    virtual void ShowLaunchButton() {}
    // The front wheel's visible mesh follows the steering (local Y angle, degrees).
    virtual void SetFrontWheelMeshAngle(float /*deg*/) {}

    // ---- crash effects ----
    // The explosion at `position` (world); `ocean`: the aircraft hit the sea.
    virtual void PlayExplosion(const fm::Vec3& /*position*/, bool /*ocean*/) {}
    // Replay start: every crash effect stopped and cleared.
    virtual void CrashEffectsReset() {}
};
