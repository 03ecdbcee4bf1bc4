// The vertical jets' rules on a point body: the mode switch lands one step after the call, the
// nozzles' travel, the hover's lift against gravity, the catapult that never arms them and the
// autopilot that stays refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flight_rig.h"

namespace {

class VerticalJetRules : public ::testing::TestWithParam<const char*> {};

TEST_P(VerticalJetRules, SwitchLandsOneStepLaterAndClearsTheStall) {
    FlightRig rig(GetParam(), 40.f, 500.f);
    Aircraft& a = rig.a();
    a.Stallo = true;
    a.goAudioAlarm.Play();
    a.SetVertical(true);
    EXPECT_FALSE(a.Vertical) << "not at once";
    rig.Step();
    EXPECT_FALSE(a.Vertical) << "not within the next step";
    rig.Step();
    EXPECT_TRUE(a.Vertical);
    EXPECT_FALSE(a.Stallo);
    EXPECT_FALSE(a.goAudioAlarm.playing);
    EXPECT_FLOAT_EQ(rig.body.angDamping, 0.5f);
}

TEST_P(VerticalJetRules, NozzlesSwingThirtyDegreesASecondBothWays) {
    FlightRig rig(GetParam(), 0.f, 500.f);
    auto& jet = dynamic_cast<VerticalJet&>(rig.a());
    jet.SetVertical(true);
    rig.Step();  // the step after the call: the mode takes hold at the next one
    const struct { int steps; float angle; } down[] = {{25, 15.f}, {75, 45.f}, {150, 90.f}, {200, 90.f}};
    int done = 0;
    for (const auto& s : down) {
        for (; done < s.steps; ++done) rig.Step();
        EXPECT_NEAR(jet.verticalEngineAngle, s.angle, 0.61f) << "after " << s.steps << " steps";
        EXPECT_LE(jet.verticalEngineAngle, 90.6f);
    }
    rig.Step();
    EXPECT_EQ(jet.verticalEngineAngle, 90.f) << "clamped to the target";
    EXPECT_FALSE(jet.goAudioFlaps.playing);
    EXPECT_EQ(jet.nozzles.localEuler.x, 90.f);

    jet.SetVertical(false);
    rig.Step();
    for (int i = 0; i < 76; ++i) rig.Step();
    EXPECT_NEAR(jet.verticalEngineAngle, 45.f, 0.61f) << "back at the same rate";
    EXPECT_TRUE(jet.goAudioFlaps.playing);
    EXPECT_EQ(jet.VectorOut.y, 1.f) << "thrust vector reset to up";
}

// At rest in hover the lift is 2 x the thrust acceleration, at least 2 and at most 16 m/s^2.
TEST_P(VerticalJetRules, HoverLiftAgainstGravity) {
    struct Case { float accel; float lift; };
    for (const Case c : {Case{4.905f, 9.81f}, Case{0.f, 2.f}, Case{0.5f, 2.f}, Case{6.f, 12.f}, Case{12.f, 16.f}}) {
        FlightRig rig(GetParam(), 0.f, 500.f);
        Aircraft& a = rig.a();
        a.Vertical = true;
        rig.body.vel = {};
        const float f = 0.8f + 0.2f * a.Altitude / a.AltTang;
        // Past full throttle the engine is made stronger instead.
        const float throttle = c.accel * rig.body.m / (f * a.MaxPower);
        if (throttle > 1.f) a.MaxPower *= throttle;
        rig.pilot.throttle = std::min(throttle, 1.f);
        a.UpdateAircraft(FlightRig::kStep);
        EXPECT_NEAR(rig.body.pendingAccel.y, c.lift, 1e-3f) << "thrust acceleration " << c.accel;
        EXPECT_NEAR(a.Accelerazione, c.accel, 1e-3f);
    }
}

TEST_P(VerticalJetRules, CatapultParksOnTheTaxiSpot) {
    FlightRig rig(GetParam(), 0.f, 20.f);
    Aircraft& a = rig.a();
    a.SetLancioPronto(0);
    EXPECT_EQ(a.Stato, INVOLO) << "never armed on the catapult";
    EXPECT_FALSE(rig.body.kinematic);
}

// The autopilot refused while stalled stays off: the flight model flies the jet, gravity on.
TEST_P(VerticalJetRules, RefusedAutopilotStaysOff) {
    FlightRig rig(GetParam(), 200.f, 3000.f);
    Aircraft& a = rig.a();
    a.Stallo = true;
    a.SetAutoPilot(true);
    for (int i = 0; i < 10; ++i) rig.Step();
    EXPECT_FALSE(a.AutoPilot);
    EXPECT_TRUE(rig.body.gravity);
}

INSTANTIATE_TEST_SUITE_P(Jets, VerticalJetRules, ::testing::Values("F35", "HAR"),
                         [](const auto& i) { return std::string(i.param); });

}  // namespace
