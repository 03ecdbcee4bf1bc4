/*
 * Stateless scalar helpers built on a few primitives: Repeat wraps values, DeltaAngle uses it to
 * find the short way round, and the angle versions of Lerp, MoveTowards and SmoothDamp use that
 * difference. Their results are not wrapped again, so an angle can leave 0..360.
 */
#include "engine/math/mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Mathf::Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Mathf::Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Mathf::Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Mathf::Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // floor rounds down for negatives too: t = -30 with length 360 gives -30 + 360 = 330, where
    // Mod would give -30.
    float r = t - std::floor(t / length) * length;
    // floor() rounding can land exactly on `length` for tiny negative t
    if (r >= length) r = 0.0f;
    if (r < 0.0f) r = 0.0f;
    return r;
}

float Mathf::PingPong(float t, float length) {
    if (length == 0.0f) return 0.0f;
    float r = Repeat(t, length * 2.0f);
    // For length 3, t = 4 gives r = 4 and 3 - 1 = 2, on the way back down.
    return length - std::fabs(r - length);
}

float Mathf::DeltaAngle(float current, float target) {
    // From 10 to 350 this is 340, which becomes -20 below; from 350 to 10 it is 20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    // Within reach the target comes back as given: 350 towards 10 by 30 returns 10, while by 5 it
    // returns 355.
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}

// Critically damped spring (exp approximated by its Taylor series, as is usual for games).
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    // Leaves velocity untouched, and keeps the division by deltaTime below away from zero.
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits the speed by shortening the gap: maxSpeed 10 and smoothTime 0.5 allow 5 units. The
    // spring then aims at the nearer point, so originalTo keeps the real target for the overshoot
    // test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // never step past the target
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        // output equals originalTo by now, so the velocity becomes 0 and the spring stops there.
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Flat at both ends: t = 0.25 becomes 0.15625, and 0.5 stays 0.5.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

bool Mathf::Approximately(float a, float b) {
    // The comparison is strict, so the Epsilon term is what makes 0 equal to 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
float Mathf::Mod(float a, float b) { return std::fmod(a, b); }

}  // namespace engine
