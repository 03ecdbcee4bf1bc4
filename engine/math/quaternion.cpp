#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include "engine/math/mathf.h"

namespace engine {

namespace {

Quaternion AxisRotation(float degrees, const Vector3& unitAxis) {
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return Quaternion(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

float Wrap360(float degrees) {
    float r = Mathf::Repeat(degrees, 360.0f);
    // values a hair below 360 print and compare as 360; they are 0
    if (r > 360.0f - 1e-4f) r = 0.0f;
    return r == 0.0f ? 0.0f : r;  // no -0
}

}  // namespace

Quaternion fromEuler(float x, float y, float z) {
    return AxisRotation(y, Vec3::Up()) * AxisRotation(x, Vec3::Right()) * AxisRotation(z, Vec3::Forward());
}

Quaternion fromEuler(const Vector3& e) { return fromEuler(e.x, e.y, e.z); }

// With M = R_y(y) R_x(x) R_z(z): forward = (cos x sin y, -sin x, cos x cos y),
// right.y = sin z cos x and up.y = cos z cos x.
namespace {
Vector3 ComputeEuler(const Quaternion& qIn);
}  // namespace

// A frame asks several readers for the angles of the same rotation (the aircraft's, the camera's):
// the last few answers are kept, keyed by the rotation's bits.
Vector3 toEuler(const Quaternion& q) {
    struct Entry {
        Quaternion q;
        Vector3 e;
    };
    constexpr int kKept = 4;
    thread_local Entry kept[kKept];
    thread_local int used = 0, next = 0;
    for (int i = 0; i < used; ++i)
        if (std::memcmp(&kept[i].q, &q, sizeof q) == 0) return kept[i].e;
    const Vector3 e = ComputeEuler(q);
    kept[next] = Entry{q, e};
    next = (next + 1) % kKept;
    if (used < kKept) ++used;
    return e;
}

namespace {
Vector3 ComputeEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    Vector3 f = q * Vec3::Forward();
    Vector3 u = q * Vec3::Up();
    Vector3 r = q * Vec3::Right();
    float sx = Mathf::Clamp(-f.y, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) > 0.99999f) {
        // looking straight up or down: yaw and roll share one axis; put it all in yaw
        x = sx > 0.0f ? 90.0f : -90.0f;
        z = 0.0f;
        y = std::atan2(-r.z, r.x) * Mathf::Rad2Deg;
    } else {
        x = std::asin(sx) * Mathf::Rad2Deg;
        y = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        z = std::atan2(r.y, u.y) * Mathf::Rad2Deg;
    }
    return {Wrap360(x), Wrap360(y), Wrap360(z)};
}
}  // namespace

namespace Quat {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalized(axis);
    if (Vec3::SqrMagnitude(n) == 0.0f) return Identity();
    return AxisRotation(degrees, n);
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec3::Normalized(from);
    Vector3 b = Vec3::Normalized(to);
    if (Vec3::SqrMagnitude(a) == 0.0f || Vec3::SqrMagnitude(b) == 0.0f) return Identity();
    float d = Vec3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    if (d <= -1.0f + 1e-6f) {
        // opposite: any axis perpendicular to `a`
        Vector3 axis = Vec3::Cross(Vec3::Right(), a);
        if (Vec3::SqrMagnitude(axis) < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vec3::Cross(a, b);
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& upwards) {
    Vector3 f = Vec3::Normalized(forward);
    if (Vec3::SqrMagnitude(f) == 0.0f) return Identity();
    Vector3 r = Vec3::Cross(upwards, f);
    if (Vec3::SqrMagnitude(r) < 1e-10f) return FromToRotation(Vec3::Forward(), f);
    r = Vec3::Normalized(r);
    Vector3 u = Vec3::Cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where +x, +y, +z go
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
Quaternion Normalize(const Quaternion& q) { return glm::normalize(q); }
float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }

float Angle(const Quaternion& a, const Quaternion& b) {
    // atan2 of the relative rotation stays precise for tiny angles, where acos(dot) does not
    Quaternion rel = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    float s = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    return 2.0f * std::atan2(s, std::fabs(rel.w)) * Mathf::Rad2Deg;
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    if (d > 0.9995f) {
        Quaternion r = a + t * (b - a);
        return glm::normalize(r);
    }
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return glm::normalize(Quaternion(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y,
                                     wa * a.z + wb * b.z));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = Dot(a, bIn) < 0.0f ? -bIn : bIn;
    Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(r);
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

bool SameRotation(const Quaternion& a, const Quaternion& b, float toleranceDegrees) {
    return Angle(a, b) <= toleranceDegrees;
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

std::string ToString(const Quaternion& q) {
    std::ostringstream os;
    os << "(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
    return os.str();
}

}  // namespace Quat
}  // namespace engine
