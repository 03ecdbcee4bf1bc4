/*
 * Writes each pose to both the scene transform and the flight body, which use separate math types,
 * and skips the body part when the aircraft has none. The forward speed takes its direction from
 * the root's transform, so the heading must be set before the speed.
 */
#include "core/level_aircraft.h"

#include "aircraft/aircraft_component.h"
#include "engine/physics/physics.h"

namespace LevelAircraft {

::Aircraft* Find(engine::GameObject& root) { return AircraftComponent::Find(root); }

void SetRotation(engine::GameObject& root, ::Aircraft& aircraft, float yaw) {
    const engine::Quaternion q = engine::Quat::Euler(0.0f, yaw, 0.0f);
    root.transform().setRotation(q);
    if (FlightBody* body = aircraft.Body()) body->setRotation(fm::Quat::Euler(0.0f, yaw, 0.0f));
}

void SetForwardSpeed(engine::GameObject& root, ::Aircraft& aircraft, float speed) {
    const engine::Vector3 v = root.transform().forward() * speed;
    if (FlightBody* body = aircraft.Body()) body->setVelocity(fm::Vec3{v.x, v.y, v.z});
}

void Freeze(engine::GameObject&, ::Aircraft& aircraft) {
    if (FlightBody* body = aircraft.Body()) {
        body->setKinematic(true);
        body->sleep();
    }
}

bool GroundRay(const engine::Vector3& origin, float length, int mask, float& hitHeight) {
    engine::RaycastHit hit;
    // On a miss hitHeight keeps the caller's old value, so it may be read only after true.
    if (!engine::Physics::Raycast(origin, engine::Vec3::Down(), length, static_cast<std::uint32_t>(mask), hit))
        return false;
    hitHeight = hit.point.y;
    return true;
}

}  // namespace LevelAircraft
