// Euler convention and quaternion helpers. The worked cases were computed independently from the
// definition fromEuler(x, y, z) = R_y(y) * R_x(x) * R_z(z) in a left-handed y-up frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;
namespace Vec3 = engine::Vec3;

namespace {

// One worked rotation: angles in degrees, the expected quaternion with its scalar part first,
// where the three local axes end up, and the angles expected when the quaternion is converted
// back.
struct EulerCase {
    Vector3 euler;
    float wxyz[4];
    Vector3 forward, up, right;
    // Equals euler except that negative angles are wrapped into 0 to 360, so a pitch of -10 reads
    // back as 350.
    Vector3 readBack;
};

// The forward column can be checked by hand: for pitch 30 and heading 45, y = -sin 30 = -0.5 and x
// = z = cos 30 * sin 45 = 0.612. Pitch stays strictly between -90 and 90 here, because at the
// poles heading and roll have no unique read-back.
const EulerCase kEulerCases[] = {
    {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    {{10.0f, 0.0f, 0.0f}, {0.996195f, 0.087156f, 0.0f, 0.0f}, {0.0f, -0.173648f, 0.984808f}, {0.0f, 0.984808f, 0.173648f}, {1.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
    {{-10.0f, 0.0f, 0.0f}, {0.996195f, -0.087156f, 0.0f, 0.0f}, {0.0f, 0.173648f, 0.984808f}, {0.0f, 0.984808f, -0.173648f}, {1.0f, 0.0f, 0.0f}, {350.0f, 0.0f, 0.0f}},
    {{0.0f, 90.0f, 0.0f}, {0.707107f, 0.0f, 0.707107f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 90.0f, 0.0f}},
    {{0.0f, -90.0f, 0.0f}, {0.707107f, 0.0f, -0.707107f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 270.0f, 0.0f}},
    {{0.0f, 180.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, -0.0f}, {0.0f, 180.0f, 0.0f}},
    {{0.0f, 0.0f, 30.0f}, {0.965926f, 0.0f, 0.0f, 0.258819f}, {0.0f, 0.0f, 1.0f}, {-0.5f, 0.866025f, 0.0f}, {0.866025f, 0.5f, 0.0f}, {0.0f, 0.0f, 30.0f}},
    {{0.0f, 0.0f, -30.0f}, {0.965926f, 0.0f, 0.0f, -0.258819f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.866025f, 0.0f}, {0.866025f, -0.5f, 0.0f}, {0.0f, 0.0f, 330.0f}},
    {{30.0f, 45.0f, 0.0f}, {0.892399f, 0.239118f, 0.369644f, -0.099046f}, {0.612372f, -0.5f, 0.612372f}, {0.353553f, 0.866025f, 0.353553f}, {0.707107f, -0.0f, -0.707107f}, {30.0f, 45.0f, 0.0f}},
    {{30.0f, 45.0f, 60.0f}, {0.822363f, 0.391904f, 0.200562f, 0.360423f}, {0.612372f, -0.5f, 0.612372f}, {-0.435596f, 0.433013f, 0.789149f}, {0.65974f, 0.75f, -0.047367f}, {30.0f, 45.0f, 60.0f}},
    {{-20.0f, 270.0f, 15.0f}, {-0.706434f, 0.212631f, 0.67438f, 0.030844f}, {-0.939693f, 0.34202f, 0.0f}, {0.330366f, 0.907673f, -0.258819f}, {0.088521f, 0.24321f, 0.965926f}, {340.0f, 270.0f, 15.0f}},
    {{80.0f, 10.0f, 5.0f}, {0.764847f, 0.642644f, 0.03877f, -0.022682f}, {0.030154f, -0.984808f, 0.17101f}, {0.084528f, 0.172987f, 0.98129f}, {0.995965f, 0.015134f, -0.08846f}, {80.0f, 10.0f, 5.0f}},
    {{89.0f, 0.0f, 0.0f}, {0.71325f, 0.700909f, 0.0f, 0.0f}, {0.0f, -0.999848f, 0.017452f}, {0.0f, 0.017452f, 0.999848f}, {1.0f, 0.0f, 0.0f}, {89.0f, 0.0f, 0.0f}},
    {{0.0f, 359.0f, 0.0f}, {-0.999962f, 0.0f, 0.008727f, 0.0f}, {-0.017452f, 0.0f, 0.999848f}, {0.0f, 1.0f, 0.0f}, {0.999848f, 0.0f, 0.017452f}, {0.0f, 359.0f, 0.0f}},
    {{45.0f, 0.0f, 90.0f}, {0.653281f, 0.270598f, -0.270598f, 0.653281f}, {0.0f, -0.707107f, 0.707107f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.707107f, 0.707107f}, {45.0f, 0.0f, 90.0f}},
};

void ExpectVecNear(const Vector3& actual, const Vector3& expected, float tol, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what << " " << Vec3::ToString(actual);
    EXPECT_NEAR(actual.y, expected.y, tol) << what << " " << Vec3::ToString(actual);
    EXPECT_NEAR(actual.z, expected.z, tol) << what << " " << Vec3::ToString(actual);
}

// Angles compared on the circle, so 359.9999 and 0 agree.
void ExpectAnglesNear(const Vector3& actual, const Vector3& expected, float tol) {
    EXPECT_NEAR(Mathf::DeltaAngle(actual.x, expected.x), 0.0f, tol) << Vec3::ToString(actual);
    EXPECT_NEAR(Mathf::DeltaAngle(actual.y, expected.y), 0.0f, tol) << Vec3::ToString(actual);
    EXPECT_NEAR(Mathf::DeltaAngle(actual.z, expected.z), 0.0f, tol) << Vec3::ToString(actual);
}

// Complements ExpectAnglesNear, which compares on the circle and so would accept -10 for 350 or
// 360 for 0. Tests of read-back angles need both checks.
void ExpectInRange360(const Vector3& e) {
    for (float a : {e.x, e.y, e.z}) {
        EXPECT_GE(a, 0.0f) << Vec3::ToString(e);
        EXPECT_LT(a, 360.0f) << Vec3::ToString(e);
    }
}

// Carries only the parameter type; each TEST_P below runs once for every row of the table.
class EulerTable : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTable, QuaternionAndAxesMatchWorkedCase) {
    const EulerCase& c = GetParam();
    Quaternion q = engine::fromEuler(c.euler);
    // q and -q are the same rotation
    float sign = (q.w * c.wxyz[0] + q.x * c.wxyz[1] + q.y * c.wxyz[2] + q.z * c.wxyz[3]) < 0.0f ? -1.0f : 1.0f;
    // The dot product above picks the sign that puts q on the same side as the table. For heading
    // 359 the table has w = -0.999962; if q comes out with w = +0.999962, the dot product is about
    // -1 and all four components are flipped before comparing.
    EXPECT_NEAR(sign * q.w, c.wxyz[0], 1e-5f);
    EXPECT_NEAR(sign * q.x, c.wxyz[1], 1e-5f);
    EXPECT_NEAR(sign * q.y, c.wxyz[2], 1e-5f);
    EXPECT_NEAR(sign * q.z, c.wxyz[3], 1e-5f);
    // Rotating the axes also tests the quaternion-vector product, and it needs no sign correction
    // since q and -q turn a vector alike.
    ExpectVecNear(q * Vec3::Forward(), c.forward, 1e-5f, "forward");
    ExpectVecNear(q * Vec3::Up(), c.up, 1e-5f, "up");
    ExpectVecNear(q * Vec3::Right(), c.right, 1e-5f, "right");
}

TEST_P(EulerTable, ReadBackIsInRangeAndMatches) {
    const EulerCase& c = GetParam();
    Vector3 e = engine::toEuler(engine::fromEuler(c.euler));
    ExpectInRange360(e);
    ExpectAnglesNear(e, c.readBack, 2e-3f);
}

// Rows are numbered from 0 in the test names, so a failure ending in /2 is the third row, pitch
// -10. Inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(WorkedCases, EulerTable, ::testing::ValuesIn(kEulerCases));

TEST(Euler, RoundTripOverAGridGivesTheSameAnglesInRange) {
    // Pitch stops at 85 either way, since closer to 90 the separate angles become ill-conditioned.
    // Headings run from -180 to 315, so equal directions such as -90 and 270 are both fed in and
    // must read back alike.
    for (float x = -85.0f; x <= 85.0f; x += 17.0f)
        for (float y = -180.0f; y < 360.0f; y += 45.0f)
            for (float z = -170.0f; z <= 180.0f; z += 50.0f) {
                Quaternion q = engine::fromEuler(x, y, z);
                Vector3 e = engine::toEuler(q);
                ExpectInRange360(e);
                ExpectAnglesNear(e, {x, y, z}, 5e-3f);
                EXPECT_TRUE(Quat::SameRotation(engine::fromEuler(e), q, 1e-2f)) << x << " " << y << " " << z;
            }
}

TEST(Euler, StraightUpOrDownReadsBackToTheSameRotation) {
    // At these pitches heading and roll turn about the same line, so only their combination
    // survives. With pitch 90, heading 30 and roll 25 is the same rotation as heading 5 and roll
    // 0; with pitch -90 it equals heading 55 and roll 0. Hence y and z are not compared one by
    // one, only the pitch and the rebuilt rotation.
    for (float x : {90.0f, -90.0f})
        for (float y : {0.0f, 30.0f, 200.0f}) {
            Quaternion q = engine::fromEuler(x, y, 25.0f);
            Vector3 e = engine::toEuler(q);
            ExpectInRange360(e);
            EXPECT_NEAR(Mathf::DeltaAngle(e.x, x), 0.0f, 1e-2f);
            EXPECT_TRUE(Quat::SameRotation(engine::fromEuler(e), q, 0.05f)) << Vec3::ToString(e);
        }
}

TEST(Euler, TinyNegativeAnglesReadAsJustBelow360NotAs360) {
    // Floats near 360 are about 3e-5 apart, so adding 360 to a small enough negative angle rounds
    // to 360 itself, which the half-open range excludes.
    Vector3 e = engine::toEuler(engine::fromEuler(0.0f, -1e-4f, 0.0f));
    ExpectInRange360(e);
}

// ---- quaternion helpers, checked against geometry

TEST(Quaternion, AngleAxisTurnsAsTheFrameSays) {
    // heading 90 is east; positive pitch puts the nose down; positive roll lifts the right wing
    ExpectVecNear(Quat::AngleAxis(90.0f, Vec3::Up()) * Vec3::Forward(), Vec3::Right(), 1e-6f, "yaw");
    ExpectVecNear(Quat::AngleAxis(90.0f, Vec3::Right()) * Vec3::Forward(), Vec3::Down(), 1e-6f, "pitch");
    ExpectVecNear(Quat::AngleAxis(90.0f, Vec3::Forward()) * Vec3::Right(), Vec3::Up(), 1e-6f, "roll");
    // A zero axis gives no direction to turn about, so the angle is ignored.
    EXPECT_TRUE(Quat::SameRotation(Quat::AngleAxis(30.0f, Vec3::Zero()), Quat::Identity()));
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
    struct Case {
        Vector3 forward, up;
        Vector3 expectEuler;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 90, 0}},    // east
        {{0, 0, -1}, {0, 1, 0}, {0, 180, 0}},  // south
        {{0, -1, 1}, {0, 1, 0}, {45, 0, 0}},   // diving north at 45
        {{1, 0, 0}, {0, 0, 1}, {0, 90, 90}},   // east, right wing lifted until up points north
    };
    for (const Case& c : cases) {
        // Inputs need not be unit length or perpendicular. In the diving case up is not at right
        // angles to forward; forward is met exactly and up only settles the roll.
        Quaternion q = Quat::LookRotation(c.forward, c.up);
        ExpectVecNear(q * Vec3::Forward(), Vec3::Normalized(c.forward), 1e-5f, "forward");
        ExpectAnglesNear(engine::toEuler(q), c.expectEuler, 1e-3f);
    }
}

TEST(Quaternion, LookRotationDegenerateInputsStayFinite) {
    EXPECT_TRUE(Quat::SameRotation(Quat::LookRotation(Vec3::Zero()), Quat::Identity()));
    // With both along the same line the roll is undetermined, so only the forward direction is
    // checked.
    Quaternion up = Quat::LookRotation(Vec3::Up(), Vec3::Up());  // up parallel to forward
    ExpectVecNear(up * Vec3::Forward(), Vec3::Up(), 1e-5f, "forward");
}

TEST(Quaternion, SlerpIsClampedAndTakesTheShortArc) {
    Quaternion a = engine::fromEuler(0, 10, 0);
    Quaternion b = engine::fromEuler(0, 350, 0);  // 20 degrees away, across north
    // The long way round would pass through south and give 180 here.
    EXPECT_NEAR(Mathf::DeltaAngle(engine::toEuler(Quat::Slerp(a, b, 0.5f)).y, 0.0f), 0.0f, 1e-3f);
    EXPECT_TRUE(Quat::SameRotation(Quat::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(Quat::SameRotation(Quat::Slerp(a, b, -1.0f), a));
    // the same rotation written as -b still takes the short way
    EXPECT_NEAR(Mathf::DeltaAngle(engine::toEuler(Quat::Lerp(a, -b, 0.5f)).y, 0.0f), 0.0f, 1e-3f);
    // Blending components in a straight line shortens the quaternion: for these two, 20 degrees
    // apart, the length at 0.3 would be about 0.997. Lerp must therefore normalise its result.
    Quaternion l = Quat::Lerp(a, -b, 0.3f);
    EXPECT_NEAR(std::sqrt(Quat::Dot(l, l)), 1.0f, 1e-6f);
}

TEST(Quaternion, RotateTowardsStepsAtMostTheLimit) {
    Quaternion from = Quat::Identity();
    Quaternion to = engine::fromEuler(0, 90, 0);
    Quaternion step = Quat::RotateTowards(from, to, 30.0f);
    EXPECT_NEAR(Quat::Angle(from, step), 30.0f, 1e-3f);
    // Together with the line above, 30 + 60 = 90 shows the step lies on the arc to the target and
    // not merely 30 degrees off in some direction.
    EXPECT_NEAR(Quat::Angle(step, to), 60.0f, 1e-3f);
    EXPECT_TRUE(Quat::SameRotation(Quat::RotateTowards(from, to, 200.0f), to));
}

TEST(Quaternion, InverseUndoesAndAngleIsPreciseForSmallAngles) {
    Quaternion q = engine::fromEuler(30, 45, 60);
    Vector3 v{1, 2, 3};
    ExpectVecNear(Quat::Inverse(q) * (q * v), v, 1e-5f, "inverse");
    // The cosine of half this angle differs from 1 by about 4e-9, below float resolution, so an
    // angle taken from the arc cosine of the dot product would read as 0 and miss the tolerance.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(0.01f, Vec3::Up())), 0.01f, 1e-4f);
    EXPECT_NEAR(Quat::Angle(q, q), 0.0f, 1e-5f);
}

TEST(Quaternion, FromToRotationHandlesOppositeVectors) {
    // Opposite vectors have a zero cross product, which leaves no unique axis. Any perpendicular
    // axis will do, so the test checks where forward lands and not the quaternion itself.
    Quaternion q = Quat::FromToRotation(Vec3::Forward(), Vec3::Back());
    ExpectVecNear(q * Vec3::Forward(), Vec3::Back(), 1e-5f, "opposite");
    Quaternion r = Quat::FromToRotation({1, 0, 0}, {0, 1, 1});
    ExpectVecNear(r * Vector3{1, 0, 0}, Vec3::Normalized({0, 1, 1}), 1e-5f, "general");
}

}  // namespace
