/*
 * Checks scalar and vector math helpers against hand-worked numbers, with angles in degrees. Most
 * tests make single calls, but the damping tests feed each result and its velocity into the next
 * step, as a frame loop would. Edge cases such as empty ranges, zero vectors and a zero time step
 * must give a defined value instead of dividing by zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"

using engine::Mathf;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

struct AngleCase {
    float current, target, delta;
};

TEST(Mathf, DeltaAngleIsInMinus180To180Inclusive) {
    // A half turn reads as +180 from either side, so 180 to 0 gives 180, not -180. Past it the
    // sign flips: 0 to 190 is 190 - 360 = -170.
    const AngleCase cases[] = {
        {0, 90, 90},     {90, 0, -90},     {350, 10, 20},   {10, 350, -20}, {0, 180, 180},
        {180, 0, 180},   {0, -180, 180},   {0, 540, 180},   {0, 190, -170}, {-720, 45, 45},
        {1080, -1, -1},  {0, 179.5f, 179.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
}

TEST(Mathf, LerpAngleGoesTheShortWayAcrossNorth) {
    // The gap from 350 to 10 is +20, so halfway is 350 + 10 = 360, which Repeat folds to 0.
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.5f), 360), 0.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
    // The result is not wrapped: 10 - 20 stays -10 and does not become 350.
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 2.0f), -10.0f, 1e-4f);  // t clamped
}

TEST(Mathf, RepeatPingPongAndModKeepTheirSigns) {
    struct Case {
        float t, length, repeat, pingPong;
    } cases[] = {
        {0, 3, 0, 0}, {1, 3, 1, 1}, {4, 3, 1, 2}, {-1, 3, 2, 1}, {-3, 3, 0, 3}, {7.5f, 3, 1.5f, 1.5f},
    };
    // PingPong has a period of twice the length: for t = -1 and length 3, -1 wraps to 5 within 6,
    // and 3 - |5 - 3| = 1.
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
    }
    // In float, 360 - 1e-7 rounds to 360 itself, so wrapping by plain addition would break the
    // half-open range.
    float r = Mathf::Repeat(-1e-7f, 360.0f);
    EXPECT_LT(r, 360.0f);
    EXPECT_FLOAT_EQ(Mathf::Mod(-7.0f, 3.0f), -1.0f);  // the dividend's sign
    EXPECT_FLOAT_EQ(Mathf::Mod(7.0f, -3.0f), 1.0f);
}

TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);  // empty range, no division by zero
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    Vector3 v = Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f);
    EXPECT_NEAR(Vec3::Magnitude(v), 2.5f, 1e-5f);
    // The distance is 5, less than the step of 6, so the target must be returned exactly.
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 6.0f), Vector3(3, 4, 0));
}

TEST(Mathf, SmoothDampArrivesWithoutOvershootAndRespectsMaxSpeed) {
    struct Case {
        float from, to, smoothTime, maxSpeed;
    } cases[] = {{0, 10, 0.3f, 1000}, {10, -5, 1.0f, 1000}, {0, 100, 0.5f, 20}};
    for (const auto& c : cases) {
        // SmoothDamp updates v through its argument; it must persist across the steps of one case
        // and start at zero for the next.
        float x = c.from, v = 0.0f;
        // Multiplying by the direction lets the same inequalities serve rising and falling cases.
        float dir = c.to > c.from ? 1.0f : -1.0f;
        for (int i = 0; i < 600; ++i) {
            float prev = x;
            x = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, c.maxSpeed, 0.02f);
            EXPECT_LE(dir * (x - c.to), 1e-4f) << "overshoot at step " << i;
            EXPECT_GE(dir * (x - prev), -1e-5f) << "went backwards at step " << i;
            EXPECT_LE(std::fabs(x - prev) / 0.02f, c.maxSpeed * 1.0001f) << "too fast at step " << i;
        }
        EXPECT_NEAR(x, c.to, 1e-2f);
    }
    // critically damped: after one smooth time the gap has closed by most of the way
    float x = 0.0f, v = 0.0f;
    // 50 steps of 0.02 make 1 second, exactly one smooth time; the huge speed limit keeps the cap
    // out of the result.
    for (int i = 0; i < 50; ++i) x = Mathf::SmoothDamp(x, 1.0f, v, 1.0f, 1e9f, 0.02f);
    EXPECT_GT(x, 0.5f);
    EXPECT_LT(x, 0.7f);  // 1 - 3/e^2 = 0.594 for a critically damped spring at 2/smoothTime
    float unchanged = Mathf::SmoothDamp(3.0f, 1.0f, v, 1.0f, 10.0f, 0.0f);
    EXPECT_EQ(unchanged, 3.0f);  // zero time step: no division by zero
}

TEST(Mathf, SmoothDampVectorMatchesTheScalarOnAnAxis) {
    Vector3 p{0, 0, 0}, vel{0, 0, 0};
    float x = 0, v = 0;
    for (int i = 0; i < 30; ++i) {
        p = Vec3::SmoothDamp(p, {0, 0, 10}, vel, 0.4f, 50.0f, 1.0f / 60.0f);
        x = Mathf::SmoothDamp(x, 10, v, 0.4f, 50.0f, 1.0f / 60.0f);
    }
    // With the whole gap on z, limiting the vector's length is the same as limiting the scalar, so
    // both runs must agree.
    EXPECT_NEAR(p.z, x, 1e-4f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // A difference of 0.5 passes at a million, while 0.001 fails at 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

TEST(Vec3, AnglesAndProjections) {
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {-2, 0, 0}), 180.0f, 1e-4f);
    EXPECT_EQ(Vec3::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    // north to east about up is a clockwise turn seen from above: positive
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::Forward(), Vec3::Right(), Vec3::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::Forward(), Vec3::Left(), Vec3::Up()), -90.0f, 1e-4f);
    // The length of the target vector must cancel out: 8 / 4 * 2 = 4.
    Vector3 p = Vec3::Project({3, 4, 5}, {0, 2, 0});
    EXPECT_EQ(p, Vector3(0, 4, 0));
    EXPECT_EQ(Vec3::ProjectOnPlane({3, 4, 5}, {0, 1, 0}), Vector3(3, 0, 5));
    EXPECT_EQ(Vec3::Project({1, 1, 1}, {0, 0, 0}), Vector3(0, 0, 0));
    EXPECT_EQ(Vec3::Normalized({0, 0, 0}), Vector3(0, 0, 0));
    EXPECT_NEAR(Vec3::Magnitude(Vec3::ClampMagnitude({30, 40, 0}, 5)), 5.0f, 1e-5f);
}

}  // namespace
