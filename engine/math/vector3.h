// Vectors of the scene: left-handed, y up. +x east (right), +y up, +z north (forward).
// Vector3 is glm::vec3 itself, so glm's operators (+, -, *, /, ==) apply; the helpers in Vec3
// add the game-style operations (safe normalise, move towards, smooth damp, projections).
#pragma once

#include <glm/vec3.hpp>
#include <string>

namespace engine {

using Vector3 = glm::vec3;

namespace Vec3 {

inline constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
inline constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
inline constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
inline constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
inline constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
inline constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
inline constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
inline constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
// Unit vector along v; a (near-)zero vector gives zero instead of NaN.
Vector3 Normalized(const Vector3& v);
Vector3 Scale(const Vector3& a, const Vector3& b);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
// t clamped to [0, 1].
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle from `from` to `to` in degrees, signed by the rotation about `axis` (clockwise positive
// when looking along the axis, as rotations are in this frame).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Reflect(const Vector3& direction, const Vector3& normal);
// Critically damped approach of `target`; `velocity` is carried between calls.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
bool Approximately(const Vector3& a, const Vector3& b, float tolerance = 1e-5f);
std::string ToString(const Vector3& v);

}  // namespace Vec3
}  // namespace engine
