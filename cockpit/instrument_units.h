// Display units and easing shared by the instruments.
#pragma once

#include <algorithm>
#include <cmath>

namespace instruments {

inline constexpr float kMetresPerFoot = 0.3048f;
inline constexpr float kMetresPerSecondPerKnot = 0.514444f;
inline constexpr float kMetresPerNauticalMile = 1852.0f;

inline float Feet(float metres) { return metres / kMetresPerFoot; }
inline float Knots(float metresPerSecond) { return metresPerSecond / kMetresPerSecondPerKnot; }
inline float NauticalMiles(float metres) { return metres / kMetresPerNauticalMile; }
inline float FeetPerMinute(float metresPerSecond) { return metresPerSecond / kMetresPerFoot * 60.0f; }
// A whole-number display value: truncated toward zero (saturating instead of overflowing).
inline int Whole(float v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -2.0e9f, 2.0e9f));
}

// One frame of easing towards `target` at rate `k` over `dt` seconds.
inline float Ease(float value, float target, float k, float dt) {
    return value + (target - value) * std::clamp(k * dt, 0.0f, 1.0f);
}

// An Euler angle in [0, 360) folded into (-180, 180].
inline float Fold180(float a) {
    if (a < -180.0f) a += 360.0f;
    if (a > 180.0f) a -= 360.0f;
    return a;
}

// A lateral angle folded into [-90, 90] (a runway is the same line from either end).
inline float Fold90(float h) {
    if (h < -90.0f) h += 180.0f;
    if (h > 90.0f) h -= 180.0f;
    return h;
}

}  // namespace instruments
