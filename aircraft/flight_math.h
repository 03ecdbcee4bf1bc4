// Small vector and quaternion kit for the flight model, in the engine's frame: left-handed, y up,
// +z the nose, degrees at the API, fromEuler(x, y, z) = Ry(y) * Rx(x) * Rz(z).
// Kept here so the flight model can run (and be tested) on a plain point body as well as on the
// engine's rigid bodies.
#pragma once

#include <algorithm>
#include <cmath>

namespace fm {

inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to have a direction.
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vec3{};
    }
};
inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Project(const Vec3& v, const Vec3& onto) {
    float d = Dot(onto, onto);
    return d < 1e-15f ? Vec3{} : onto * (Dot(v, onto) / d);
}
// Degrees between two vectors; 0 when either is (nearly) zero.
inline float Angle(const Vec3& a, const Vec3& b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.f;
    return std::acos(std::clamp(Dot(a, b) / d, -1.f, 1.f)) * kRad2Deg;
}

inline constexpr Vec3 kWorldUp{0, 1, 0};

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Repeat(float t, float len) { return std::clamp(t - std::floor(t / len) * len, 0.f, len); }
// Signed shortest difference b - a in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.f);
    return d > 180.f ? d - 360.f : d;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float EaseInQuad(float x) { return x * x; }
inline float EaseOutQuad(float x) { return 1.f - (x - 1.f) * (x - 1.f); }

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
    constexpr Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    static Quat AngleAxis(float degrees, const Vec3& axis) {
        Vec3 n = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {std::cos(h), n.x * s, n.y * s, n.z * s};
    }
    static Quat Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, {0, 1, 0}) * AngleAxis(ex, {1, 0, 0}) * AngleAxis(ez, {0, 0, 1});
    }
    static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }

    Quat operator*(const Quat& q) const {
        return {w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y - x * q.z + y * q.w + z * q.x, w * q.z + x * q.y - y * q.x + z * q.w};
    }
    Vec3 operator*(const Vec3& v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.f;
        return v + t * w + Cross(u, t);
    }
    Quat normalized() const {
        float m = std::sqrt(w * w + x * x + y * y + z * z);
        return m > 1e-12f ? Quat{w / m, x / m, y / m, z / m} : Quat{};
    }
    Vec3 forward() const { return *this * Vec3{0, 0, 1}; }
    Vec3 up() const { return *this * Vec3{0, 1, 0}; }
    Vec3 right() const { return *this * Vec3{1, 0, 0}; }

    // Euler angles in [0, 360), the inverse of Euler() for pitch within +-90.
    Vec3 eulerAngles() const {
        Vec3 f = forward(), u = up(), r = right();
        float sx = std::clamp(-f.y, -1.f, 1.f);
        float ex = std::asin(sx) * kRad2Deg;
        float ey, ez;
        if (std::fabs(sx) < 0.9999f) {
            ey = std::atan2(f.x, f.z) * kRad2Deg;
            ez = std::atan2(r.y, u.y) * kRad2Deg;
        } else {  // looking straight up or down: put the whole turn in the heading
            ey = std::atan2(-r.z, r.x) * kRad2Deg;
            ez = 0.f;
        }
        return {Repeat(ex, 360.f), Repeat(ey, 360.f), Repeat(ez, 360.f)};
    }
};

inline float Dot(const Quat& a, const Quat& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

// Spherical interpolation on the shorter arc; t clamped to 0..1.
inline Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float c = Dot(a, b);
    if (c < 0) { b = {-b.w, -b.x, -b.y, -b.z}; c = -c; }
    if (c > 0.9995f) {
        return Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                    a.z + (b.z - a.z) * t}.normalized();
    }
    float th = std::acos(c), s = std::sin(th);
    float ka = std::sin((1 - t) * th) / s, kb = std::sin(t * th) / s;
    return {a.w * ka + b.w * kb, a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}

// Critically damped smoothing towards a target, with a maximum rate (per component).
inline float SmoothDamp(float current, float target, float& vel, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime, x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target, orig = target, maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((orig - current > 0.f) == (out > orig)) { out = orig; vel = (out - orig) / dt; }
    return out;
}
inline Vec3 SmoothDamp(const Vec3& c, const Vec3& t, Vec3& vel, float smoothTime, float maxSpeed, float dt) {
    return {SmoothDamp(c.x, t.x, vel.x, smoothTime, maxSpeed, dt), SmoothDamp(c.y, t.y, vel.y, smoothTime, maxSpeed, dt),
            SmoothDamp(c.z, t.z, vel.z, smoothTime, maxSpeed, dt)};
}

}  // namespace fm
