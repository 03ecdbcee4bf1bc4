// What the mission runner does to the player aircraft's scene object and the physics world:
// finding the aircraft in an instantiated template, posing it, freezing it, and the downward
// ground ray of the start placement. Kept in one place because the aircraft is a plain object
// driven by a component of its template.
#pragma once

#include "aircraft/aircraft.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

namespace LevelAircraft {

// The aircraft flown by the template's root; null when the template carries none.
::Aircraft* Find(engine::GameObject& root);
// Heading (yaw, degrees) with zero pitch and bank.
void SetRotation(engine::GameObject& root, ::Aircraft& aircraft, float yaw);
// Body velocity along the nose.
void SetForwardSpeed(engine::GameObject& root, ::Aircraft& aircraft, float speed);
// Kinematic and asleep: the end of a flight.
void Freeze(engine::GameObject& root, ::Aircraft& aircraft);
// First hit of a ray from `origin` straight down over `length` metres against `mask`.
bool GroundRay(const engine::Vector3& origin, float length, int mask, float& hitHeight);

}  // namespace LevelAircraft
