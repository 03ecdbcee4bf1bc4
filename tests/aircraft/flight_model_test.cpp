// Scripted flights of every model: level flight, top speed, stall and recovery, the start grace.
#include <gtest/gtest.h>

#include <cmath>

#include "aircraft/aircraft_tuning.h"
#include "flight_rig.h"

namespace {

constexpr float kG = 9.81f;

// Thrust share of the altitude, as the engines are rated: 0.8 at sea level rising to 1 at AltTang.
float AltitudeFactor(const Aircraft& a, float h) {
    return h < a.AltTang ? 0.8f + 0.2f * h / a.AltTang : 1.f - (h - a.AltTang) / 6000.f;
}

// Drag of straight flight at speed s: parasitic Cd s^2 plus the 0.5 m / s induced term.
double Drag(const Aircraft& a, double s, double mass) {
    return a.CoefficienteAerodinamica * s * s + 0.5 * mass / s;
}

// The speed where full thrust equals drag, by bisection (drag grows with speed above ~50 m/s).
// The steady path sits g dt below the nose (gravity acts after the flight model each step), so
// the angle-of-attack drag 10 sin(alpha) s^2 with alpha = atan(g dt / s) is counted too.
double TopSpeed(const Aircraft& a, double thrust, double mass) {
    double lo = 30, hi = 3000;
    for (int i = 0; i < 200; ++i) {
        double mid = 0.5 * (lo + hi);
        double alphaDrag = 10.0 * std::sin(std::atan(kG * FlightRig::kStep / mid)) * mid * mid;
        (Drag(a, mid, mass) + alphaDrag < thrust ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

std::string Name(const testing::TestParamInfo<std::string>& i) { return i.param; }

class EveryModel : public testing::TestWithParam<std::string> {};

// Level flight, wings level, throttle held by a speed-keeping pilot. Lift cancels gravity from
// 1.4 Vs up and the sink term decays, so the height holds. What remains is the residue of the
// step order: the body's gravity acts after the flight model rebuilt the velocity, so each step
// ends with a vertical speed of -g dt and the path sinks by g dt per second of flight (0.196 m/s
// at 0.02 s steps). The tolerance is that residue plus 1 m.
struct LevelCase {
    float speedFactor;
    const char* name;
};
class LevelFlight : public testing::TestWithParam<std::tuple<std::string, LevelCase>> {};

TEST_P(LevelFlight, HoldsHeight) {
    const auto& [id, c] = GetParam();
    const float height = 2000.f;
    FlightRig rig(id, 0.f, height);
    Aircraft& a = rig.a();
    const float target = c.speedFactor * a.StallSpeed;
    rig.Fly(target);
    const float seconds = 60.f;
    const int steps = static_cast<int>(seconds / FlightRig::kStep);
    float minV = 1e9f, maxV = 0.f;
    for (int i = 0; i < steps; ++i) {
        double mass = rig.body.m;
        double trim = Drag(a, target, mass) / (AltitudeFactor(a, rig.body.pos.y) * a.MaxPower);
        rig.pilot.throttle = fm::Clamp01(static_cast<float>(trim + 0.02 * (target - a.Velocita)));
        rig.Step();
        if (i > 50) { minV = std::min(minV, a.Velocita); maxV = std::max(maxV, a.Velocita); }
        ASSERT_FALSE(a.Stallo) << "stalled at step " << i;
    }
    const float tolerance = kG * FlightRig::kStep * seconds + 1.f;
    EXPECT_NEAR(rig.body.pos.y, height, tolerance) << id << " at " << target << " m/s";
    EXPECT_GE(minV, 1.4f * a.StallSpeed) << "the pilot let the speed fall below the lift band";
    EXPECT_NEAR(a.Portanza, kG, 1e-4f);
    EXPECT_NEAR(a.vspeed, 0.f, 0.05f);
    EXPECT_LT(maxV - minV, 0.05f * target);
}

INSTANTIATE_TEST_SUITE_P(
    Models, LevelFlight,
    testing::Combine(testing::ValuesIn(AircraftIds()),
                     testing::Values(LevelCase{1.42f, "slow"}, LevelCase{2.5f, "cruise"})),
    [](const auto& i) { return std::get<0>(i.param) + "_" + std::get<1>(i.param).name; });

// Full throttle at the altitude of peak thrust: the speed settles where thrust equals drag,
// computed here by bisection, and that is the model's MaxSpeed (less the small induced term).
// Fuel is topped up each step so the mass, and with it the balance, stays put.
TEST_P(EveryModel, FullThrottleSettlesAtTopSpeed) {
    const std::string id = GetParam();
    AircraftTuning t = LoadAircraftTuning(id);
    FlightRig rig(id, 0.f, t.AltTang);
    Aircraft& a = rig.a();
    double start = 0.9 * a.MaxSpeed;
    rig.Fly(static_cast<float>(start));
    rig.pilot.throttle = 1.f;
    for (int i = 0; i < static_cast<int>(400.f / FlightRig::kStep); ++i) {
        a.FuelLeft = a.InitialFuel;
        rig.Step();
        ASSERT_FALSE(a.Stallo);
    }
    double expected = TopSpeed(a, AltitudeFactor(a, a.Altitude) * a.MaxPower, rig.body.m);
    EXPECT_NEAR(a.Velocita, expected, 0.002 * expected) << id;
    EXPECT_NEAR(a.Velocita, a.MaxSpeed, 0.03 * a.MaxSpeed) << id << ": data top speed not reached";
    // settled: thrust and drag balance to within a few percent of the thrust
    EXPECT_NEAR(a.Accelerazione * rig.body.m, 0.0, 0.03 * a.MaxPower);
}

// Below the stall speed the aircraft stalls (with the alarm when above 20 m); thrust and the
// nose-down torque bring the speed along the nose back, and it recovers only above 1.1 Vs.
TEST_P(EveryModel, StallsBelowStallSpeedAndRecoversAboveTenPercentMore) {
    const std::string id = GetParam();
    FlightRig rig(id, 0.f, 3000.f);
    Aircraft& a = rig.a();
    rig.Fly(0.9f * a.StallSpeed);
    rig.pilot.throttle = 1.f;
    rig.Step();
    ASSERT_TRUE(a.Stallo);
    EXPECT_TRUE(a.goAudioAlarm.playing);

    bool recovered = false;
    for (int i = 0; i < static_cast<int>(60.f / FlightRig::kStep) && !recovered; ++i) {
        fm::Vec3 nose = rig.body.rot.forward();
        float along = fm::Angle(nose, rig.body.vel) > 90.f ? 0.f : fm::Project(rig.body.vel, nose).magnitude();
        rig.Step();
        if (!a.Stallo) {
            recovered = true;
            // the stall update measures after the step's small heading change: allow 2 %
            EXPECT_GT(along, 1.1f * a.StallSpeed * 0.98f) << id << " recovered too early";
            EXPECT_FALSE(a.goAudioAlarm.playing);
        } else {
            EXPECT_LT(along, 1.1f * a.StallSpeed * 1.02f) << id << " stayed stalled well above 1.1 Vs";
        }
    }
    EXPECT_TRUE(recovered) << id << " never recovered in 60 s";
}

// Exactly at the stall speed: the lowest filter gain, and no stall (entry needs V < Vs).
TEST_P(EveryModel, AtStallSpeedDoesNotStall) {
    FlightRig rig(GetParam(), 0.f, 3000.f);
    Aircraft& a = rig.a();
    rig.Fly(a.StallSpeed);
    rig.Step();
    EXPECT_FALSE(a.Stallo);
    EXPECT_FLOAT_EQ(a.LowPassFilterFactorTarget, 0.0005f);
}

// The first 4 s after the level loads: a slow aircraft is neither steered nor moved by the flight
// model (only the body's gravity acts); a fast one (a start in the air) is flown normally.
TEST_P(EveryModel, StartGraceLeavesSlowAircraftAlone) {
    FlightRig rig(GetParam(), 0.f, 1000.f);
    Aircraft& a = rig.a();
    rig.pilot.time = 0.f;
    rig.pilot.stickH = 1.f;
    rig.pilot.stickV = 1.f;
    rig.pilot.throttle = 1.f;
    rig.Fly(10.f);
    fm::Quat before = rig.body.rot;
    for (int i = 0; i < 50; ++i) {
        a.Velocita = 10.f;  // hold the slow case for the whole second
        rig.aircraft->UpdateAircraft(FlightRig::kStep);
        EXPECT_FLOAT_EQ(rig.body.vel.z, 10.f);
        EXPECT_FLOAT_EQ(rig.body.vel.x, 0.f);
        rig.body.Step(FlightRig::kStep);
        rig.pilot.time += FlightRig::kStep;
    }
    EXPECT_NEAR(std::fabs(fm::Dot(before, rig.body.rot)), 1.f, 1e-6f) << "steered during the grace";
    EXPECT_FALSE(a.Stallo);

    // After 4 s the same slow aircraft stalls.
    rig.pilot.time = 4.f;
    a.Velocita = 10.f;
    rig.aircraft->UpdateAircraft(FlightRig::kStep);
    EXPECT_TRUE(a.Stallo);
}

TEST_P(EveryModel, StartGraceStillFliesFastAircraft) {
    FlightRig rig(GetParam(), 0.f, 1000.f);
    Aircraft& a = rig.a();
    rig.pilot.time = 0.5f;
    rig.pilot.stickH = 1.f;
    rig.Fly(1.5f * a.StallSpeed);
    rig.aircraft->UpdateAircraft(FlightRig::kStep);
    EXPECT_LT(std::fabs(fm::Dot(fm::Quat{}, rig.body.rot)), 1.f - 1e-7f) << "not steered";
    EXPECT_GT(a.Resistenza, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel, testing::ValuesIn(AircraftIds()), Name);

}  // namespace

namespace {

// Climbs and dives at a held attitude, wings level, hands off. The model is hand-tuned, not
// aerodynamic: from 1.4 Vs the lift is g x (up . world up), straight up in the world, and the
// path is pulled onto the nose without changing the speed. Lift and gravity then leave only
// g (1 - cos p) along a path pitched p, whose share along the path is g (1 - cos p) sin p: the
// speed changes almost as in level flight, where a body in free flight would lose (or gain)
// g sin p. Measured against a level flight from the same start at the same throttle.
struct AttitudeCase {
    const char* id;
    float speed, pitchUp, throttle;
    const char* name;
};
class HeldAttitude : public testing::TestWithParam<AttitudeCase> {};

float SpeedAfter(const AttitudeCase& c, float pitchUp, float seconds, float& climb) {
    FlightRig rig(c.id, c.speed, 3000.f);
    rig.body.rot = fm::Quat::Euler(-pitchUp, 0.f, 0.f);
    rig.Fly(c.speed);
    rig.pilot.throttle = c.throttle;
    const float y0 = rig.body.pos.y;
    for (int i = 0; i < static_cast<int>(seconds / FlightRig::kStep); ++i) rig.Step();
    climb = (rig.body.pos.y - y0) / seconds;
    return rig.a().Velocita;
}

TEST_P(HeldAttitude, SpeedChangesAsInLevelFlightLessTheResidueOfGravity) {
    const AttitudeCase& c = GetParam();
    const float seconds = 10.f, p = c.pitchUp * fm::kDeg2Rad;
    float climb = 0.f, levelClimb = 0.f;
    const float v = SpeedAfter(c, c.pitchUp, seconds, climb);
    const float level = SpeedAfter(c, 0.f, seconds, levelClimb);
    const float residue = -kG * (1.f - std::cos(p)) * std::sin(p) * seconds;
    const float freeFlight = -kG * std::sin(p) * seconds;
    // The drag differs a little between the two paths (speed, angle of attack).
    EXPECT_NEAR(v - level, residue, 0.1f * std::fabs(v - c.speed) + 1.5f) << c.id;
    EXPECT_GT(std::fabs(v - level - freeFlight), 0.5f * std::fabs(freeFlight)) << c.id;
    // The path lies along the nose: the climb rate is the speed's vertical share.
    EXPECT_NEAR(climb, 0.5f * (v + c.speed) * std::sin(p), 0.1f * std::fabs(climb) + 1.f) << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    ModelsAndAttitudes, HeldAttitude,
    testing::Values(AttitudeCase{"C130", 110.f, 20.f, 1.f, "C130_climb20_full"},
                    AttitudeCase{"C130", 110.f, -30.f, 0.f, "C130_dive30_idle"},
                    AttitudeCase{"F18", 200.f, 20.f, 1.f, "F18_climb20_full"},
                    AttitudeCase{"F18", 200.f, -30.f, 0.f, "F18_dive30_idle"},
                    AttitudeCase{"A10", 120.f, -30.f, 0.f, "A10_dive30_idle"},
                    AttitudeCase{"F104", 220.f, 45.f, 1.f, "F104_climb45_full"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
