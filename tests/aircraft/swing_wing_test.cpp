// The swing wings flown on a point body: the stall speed, the flap table's drag coefficient and
// the wing angle over a sweep back and a spread again, and what the wing factor does to the
// flight. Expected values: the command's stall speeds (80 sweeping back, 70 spreading), 10
// degrees a second, and the model's flap table at 10 degrees of flaps (stall 68, drag x 1.05,
// x 1.2 more with the wings spread).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight_rig.h"

namespace {

struct WingCase {
    const char* id;
    float swept;  // the swept angle
};
void PrintTo(const WingCase& c, std::ostream* os) { *os << c.id; }

class SwingWings : public ::testing::TestWithParam<WingCase> {};

void StepFor(FlightRig& rig, float seconds) {
    for (int n = static_cast<int>(std::lround(seconds / FlightRig::kStep)); n > 0; --n) rig.Step();
}

TEST_P(SwingWings, StallSpeedDragAndAngleOverTime) {
    const WingCase& c = GetParam();
    FlightRig rig(c.id, 200.f, 3000.f);
    Aircraft& a = rig.a();
    rig.pilot.throttle = 0.8f;
    a.SetFlaps(10.f);
    const float base = a.MaxPower / (a.MaxSpeed * a.MaxSpeed);
    const float sweep = std::fabs(c.swept) / 10.f;  // seconds for the full travel

    a.AnimWingsDown();
    struct Row { float t; float angle; };
    float done = 0.f;
    for (const Row r : {Row{1.f, -10.f}, Row{2.f, -20.f}, Row{3.f, -30.f}}) {
        StepFor(rig, r.t - done);
        done = r.t;
        SCOPED_TRACE("sweeping back, t = " + std::to_string(r.t));
        EXPECT_EQ(a.WingsState, TODOWN);
        EXPECT_NEAR(a.WingsAngle, r.angle, 0.21f);
        EXPECT_EQ(a.StallSpeed, 80.f);
        EXPECT_EQ(a.SpeedFactorH, 0.9f);
        EXPECT_EQ(a.SpeedFactorV, 0.9f);
    }
    StepFor(rig, sweep + 0.1f - done);
    EXPECT_EQ(a.WingsState, DOWN);
    EXPECT_EQ(a.WingsAngle, c.swept);
    EXPECT_EQ(a.StallSpeed, 68.f) << "the flap table once the wings are back";
    EXPECT_NEAR(a.CoefficienteAerodinamica, base * 1.05f, 1e-6f);
    EXPECT_TRUE(a.AileronRudder);
    EXPECT_FALSE(a.goAudioFlaps.playing);

    a.AnimWingsUp();
    done = 0.f;
    for (const Row r : {Row{1.f, c.swept + 10.f}, Row{2.f, c.swept + 20.f}}) {
        StepFor(rig, r.t - done);
        done = r.t;
        SCOPED_TRACE("spreading, t = " + std::to_string(r.t));
        EXPECT_EQ(a.WingsState, TOUP);
        EXPECT_NEAR(a.WingsAngle, r.angle, 0.21f);
        EXPECT_EQ(a.StallSpeed, 70.f);
        EXPECT_EQ(a.SpeedFactorH, 0.8f);
    }
    StepFor(rig, sweep + 0.1f - done);
    EXPECT_EQ(a.WingsState, UP);
    EXPECT_EQ(a.WingsAngle, 0.f);
    EXPECT_EQ(a.StallSpeed, 68.f);
    EXPECT_NEAR(a.CoefficienteAerodinamica, base * 1.05f * 1.2f, 1e-6f);
    EXPECT_FALSE(a.AileronRudder);
}

// The same flight from the same start: spread wings drag more, so the swept aircraft ends faster.
TEST_P(SwingWings, SpreadWingsFlySlowerOnTheSameThrottle) {
    float end[2];
    for (int spread = 0; spread < 2; ++spread) {
        FlightRig rig(GetParam().id, 200.f, 3000.f);
        Aircraft& a = rig.a();
        rig.pilot.throttle = 0.5f;
        a.SetFlaps(10.f);
        if (spread) a.AnimWingsUp(); else a.AnimWingsDown();
        StepFor(rig, 30.f);
        end[spread] = a.Velocita;
    }
    EXPECT_GT(end[0], end[1] + 1.f) << "swept " << end[0] << " m/s, spread " << end[1] << " m/s";
}

TEST_P(SwingWings, CommandIgnoredWhilePausedOrNotPlaying) {
    for (int k = 0; k < 2; ++k) {
        FlightRig rig(GetParam().id, 200.f, 3000.f);
        Aircraft& a = rig.a();
        if (k == 0) rig.pilot.paused = true;
        else rig.pilot.playing = false;
        const float stall = a.StallSpeed;
        a.AnimWingsDown();
        EXPECT_EQ(a.WingsState, UP);
        EXPECT_EQ(a.StallSpeed, stall);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, SwingWings, ::testing::Values(WingCase{"F14", -40.f}, WingCase{"TORNADO", -42.f}),
                         [](const auto& i) { return std::string(i.param.id); });

}  // namespace
