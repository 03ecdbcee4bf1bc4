// Rotations: glm quaternions with the ordinary formulas. In this left-handed y-up frame a
// positive angle about +x pitches the nose (+z) down, about +y turns clockwise seen from above
// (heading 90 = east), about +z rolls the right wing (+x) up.
//
// Euler angles are degrees, applied roll first, then pitch, then yaw:
//   fromEuler(x, y, z) = R_y(y) * R_x(x) * R_z(z)
// and toEuler() reads each angle back in [0, 360) (pitch from the forward vector, so |pitch| <= 90).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/math/vector3.h"

namespace engine {

using Quaternion = glm::quat;  // storage order x, y, z, w; construct with Quaternion(w, x, y, z)

Quaternion fromEuler(float x, float y, float z);
Quaternion fromEuler(const Vector3& euler);
// Each component in [0, 360).
Vector3 toEuler(const Quaternion& q);

namespace Quat {

inline Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }
inline Quaternion Euler(float x, float y, float z) { return fromEuler(x, y, z); }
inline Quaternion Euler(const Vector3& e) { return fromEuler(e); }
inline Vector3 EulerAngles(const Quaternion& q) { return toEuler(q); }

// Rotation of `degrees` about `axis` (normalised here; a zero axis gives identity).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `upwards` as possible.
// A zero forward gives identity; an up parallel to forward picks the shortest arc from +z.
Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vec3::Up());
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Inverse(const Quaternion& q);
Quaternion Normalize(const Quaternion& q);
float Dot(const Quaternion& a, const Quaternion& b);
// Angle in degrees between two rotations, 0..180.
float Angle(const Quaternion& a, const Quaternion& b);
// Spherical interpolation, t clamped to [0, 1], along the shorter arc.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Component-wise interpolation on the shorter arc, normalised; t clamped to [0, 1].
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Turns `from` towards `to` by at most `maxDegreesDelta`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
// Same rotation (q and -q are equal as rotations).
bool SameRotation(const Quaternion& a, const Quaternion& b, float toleranceDegrees = 1e-3f);
// Rotation times vector (also available as q * v).
Vector3 Rotate(const Quaternion& q, const Vector3& v);
std::string ToString(const Quaternion& q);

}  // namespace Quat
}  // namespace engine
