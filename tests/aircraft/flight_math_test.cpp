// The flight model's frame against worked cases computed independently from the engine's
// convention (fromEuler(x, y, z) = Ry * Rx * Rz, left-handed, y up, +z forward).
#include <gtest/gtest.h>

#include "aircraft/flight_math.h"

namespace {

struct EulerCase {
    fm::Vec3 euler;
    fm::Quat q;  // w, x, y, z
    fm::Vec3 forward, up, right, readBack;
};

class Frame : public testing::TestWithParam<EulerCase> {};

void ExpectVec(const fm::Vec3& a, const fm::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_P(Frame, EulerQuaternionAxesAndReadBack) {
    const EulerCase& c = GetParam();
    fm::Quat q = fm::Quat::Euler(c.euler);
    EXPECT_NEAR(std::fabs(fm::Dot(q, c.q)), 1.f, 1e-5f);
    ExpectVec(q.forward(), c.forward);
    ExpectVec(q.up(), c.up);
    ExpectVec(q.right(), c.right);
    fm::Vec3 e = q.eulerAngles();
    for (auto [got, want] : {std::pair{e.x, c.readBack.x}, {e.y, c.readBack.y}, {e.z, c.readBack.z}})
        EXPECT_NEAR(fm::DeltaAngle(got, want), 0.f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, Frame,
    testing::Values(
        EulerCase{{0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
        EulerCase{{10, 0, 0}, {0.996195f, 0.087156f, 0, 0}, {0, -0.173648f, 0.984808f}, {0, 0.984808f, 0.173648f},
                  {1, 0, 0}, {10, 0, 0}},
        EulerCase{{-10, 0, 0}, {0.996195f, -0.087156f, 0, 0}, {0, 0.173648f, 0.984808f},
                  {0, 0.984808f, -0.173648f}, {1, 0, 0}, {350, 0, 0}},
        EulerCase{{0, 90, 0}, {0.707107f, 0, 0.707107f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 90, 0}},
        // worked by hand: z 30 leans the up vector towards -x (right wing up)
        EulerCase{{0, 0, 30}, {0.965926f, 0, 0, 0.258819f}, {0, 0, 1}, {-0.5f, 0.866025f, 0}, {0.866025f, 0.5f, 0},
                  {0, 0, 30}}));

TEST(FlightMath, AngleDeltaAndProjection) {
    EXPECT_FLOAT_EQ(fm::DeltaAngle(350.f, 10.f), 20.f);
    EXPECT_FLOAT_EQ(fm::DeltaAngle(10.f, 350.f), -20.f);
    EXPECT_FLOAT_EQ(fm::DeltaAngle(0.f, 180.f), 180.f);
    EXPECT_FLOAT_EQ(fm::Angle({0, 0, 1}, {0, 1, 0}), 90.f);
    EXPECT_FLOAT_EQ(fm::Angle({0, 0, 0}, {0, 1, 0}), 0.f);
    EXPECT_FLOAT_EQ(fm::Project({3, 4, 0}, {0, 2, 0}).y, 4.f);
}

}  // namespace
