// The physics step's dispatch, fuel, gear, throttle, flaps and the crash and refuelling states.
#include <gtest/gtest.h>

#include <cmath>

#include "flight_rig.h"

namespace {

// One row per state, run for a single 0.02 s step. NAN serves as the "altitude untouched" marker
// because it can't collide with a real height, but it compares unequal even to itself, so the test
// has to ask std::isnan. The gear defaults to UP, so just the deck and runway touchdown rows name
// it.
struct DispatchCase {
    eAereoState state;
    float altitudeAfter;      // NAN: the ray's height (the aircraft is 500 m up, no ground hit)
    eAereoState stateAfter;   // the one-step touchdown states move on
    eGearState gear = UP;     // deck and runway touchdowns need the gear down, the sea needs it up
};

// The parameter is a whole row, and the suite names each test after the row's state, so two rows
// with the same state would clash on the test name.
class Dispatch : public testing::TestWithParam<DispatchCase> {};

// Every state of the machine is handled by the step; only touchdowns and lift-off change it.
TEST_P(Dispatch, EachStateDoesItsWork) {
    const DispatchCase& c = GetParam();
    FlightRig rig("F18", 150.f, 500.f);
    Aircraft& a = rig.a();
    a.Stato = c.state;
    a.LandingGearState = c.gear;
    a.lancioTime = 1.f;  // a catapult stroke in progress
    // A marker height that is neither the true 500 m nor the 2 or 0 that some states write.
    // Finding 123 afterwards proves that the state left the altitude alone.
    a.Altitude = 123.f;
    a.altitudeTimeLeft = 1.f;  // no altitude ray this step
    rig.Step();
    EXPECT_EQ(a.Stato, c.stateAfter) << ToString(c.state);
    // Rows marked NAN must still show the 123 marker. The others must show the value their state
    // writes itself: 2 for the states standing on deck, runway or hangar, 0 for the two crash
    // states.
    if (std::isnan(c.altitudeAfter)) EXPECT_FLOAT_EQ(a.Altitude, 123.f) << ToString(c.state);
    else EXPECT_FLOAT_EQ(a.Altitude, c.altitudeAfter) << ToString(c.state);
}

INSTANTIATE_TEST_SUITE_P(
    AllStates, Dispatch,
    testing::Values(DispatchCase{INVOLO, NAN, INVOLO}, DispatchCase{APPONTAGGIO, NAN, INPONTE, DOWN},
                    DispatchCase{ATTERRAGGIO, NAN, ATERRA, DOWN}, DispatchCase{AMMARAGGIO, NAN, INMARE},
                    DispatchCase{DECOLLO, NAN, INVOLO}, DispatchCase{ATERRA, 2.f, ATERRA},
                    DispatchCase{INMARE, NAN, INMARE}, DispatchCase{INPONTE, 2.f, INPONTE},
                    DispatchCase{ATTERRATOBASE, 2.f, ATTERRATOBASE},
                    DispatchCase{ATTERRATOHANGAR, 2.f, ATTERRATOHANGAR}, DispatchCase{APPONTATO, 2.f, APPONTATO},
                    DispatchCase{LANCIOPRONTO, 2.f, LANCIOPRONTO}, DispatchCase{LANCIO, 2.f, LANCIO},
                    DispatchCase{ESPLOSO, 0.f, ESPLOSO}, DispatchCase{COLLISIONETERRA, 0.f, COLLISIONETERRA},
                    DispatchCase{REFUELING, NAN, REFUELING}, DispatchCase{AMMARATO, NAN, AMMARATO}),
    [](const auto& i) { return std::string(ToString(i.param.state)); });

// Full throttle is requested, so Potenza staying at 0 shows that the intro check comes before the
// throttle is read.
TEST(PhysicsStep, IntroChangesNothingNotEvenTheSpeedEstimate) {
    FlightRig rig("F18", 150.f, 500.f);
    Aircraft& a = rig.a();
    rig.pilot.intro = true;
    rig.pilot.throttle = 1.f;
    fm::Vec3 v = a.Velocity, p = a.lastPosition;
    float fuel = a.FuelLeft;
    // UpdateAircraft() is called directly because FlightRig::Step() also shifts lastPosition for
    // the floating origin, which would spoil the comparison below.
    a.UpdateAircraft(FlightRig::kStep);
    EXPECT_FLOAT_EQ(a.Velocity.z, v.z);
    EXPECT_FLOAT_EQ(a.lastPosition.z, p.z);
    EXPECT_FLOAT_EQ(a.FuelLeft, fuel);
    EXPECT_FLOAT_EQ(a.Potenza, 0.f);
}

// The shutdown is spread over steps. The first burns 0.05 down to a negative amount, the second
// sets it to exactly 0 and stops the turbine sound, and after the third the throttle, the thrust
// and the fuel's share of the mass must be gone too.
TEST(PhysicsStep, FuelBelowZeroIsZeroAfterTheNextStepAndThrustStops) {
    FlightRig rig("F18", 200.f, 3000.f);
    Aircraft& a = rig.a();
    rig.pilot.throttle = 1.f;
    a.FuelLeft = 0.05f;  // less than one step's burn at full throttle
    // Started by hand so that the later check for silence shows a sound being stopped, not one
    // that had never started.
    a.goAudioTurbina.Play();
    rig.Step();
    EXPECT_LT(a.FuelLeft, 0.f);
    rig.Step();
    EXPECT_EQ(a.FuelLeft, 0.f);
    EXPECT_FALSE(a.goAudioTurbina.playing);
    rig.Step();
    EXPECT_EQ(a.Potenza, 0.f);
    EXPECT_EQ(a.Thrust(), 0.f);
    EXPECT_FLOAT_EQ(rig.body.m, a.EmptyWeight);
}

// The gear finishes on the first step after its 5 s run out, whatever the step length.
TEST(PhysicsStep, GearFinishesOneStepAfterTheTimerRunsOut) {
    for (float dt : {0.02f, 0.0333f, 0.1f, 0.7f}) {
        FlightRig rig("F18", 200.f, 3000.f);
        Aircraft& a = rig.a();
        a.SetLandingGearDown();
        int steps = 0;
        while (a.LandingGearState == TODOWN && steps < 10000) {
            // Worked out before the update, since the update itself runs the timer down. A timer
            // that lands exactly on zero is not below it and needs one more step.
            bool wasBelow = a.timeGearLeft - dt < 0.f;
            // FlightRig::Step() is fixed at kStep, so the other step lengths have to go straight
            // to the aircraft. The body stays where it is, which doesn't matter to the gear timer.
            a.UpdateAircraft(dt);
            ++steps;
            EXPECT_EQ(a.LandingGearState == DOWN, wasBelow) << "dt " << dt << " step " << steps;
        }
        // With dt 0.7, 5 / 0.7 is 7.14, so floor + 1 gives 8: seven steps use up 4.9 s, and the
        // eighth takes the remaining 0.1 s below zero.
        EXPECT_EQ(steps, static_cast<int>(std::floor(5.f / dt)) + 1) << "dt " << dt;
        EXPECT_TRUE(a.LandingGearVisible);
    }
}

// Two halves of one rule: outside play a flying aircraft is brought from 200 m/s to rest within
// 100 steps (2 s) without losing height, while one stopped on deck keeps the velocity it was
// given.
TEST(PhysicsStep, OutsidePlayAnUnbrokenAircraftHangsStillAndADeckStopRidesTheShip) {
    FlightRig rig("F18", 200.f, 3000.f);
    rig.pilot.playing = false;
    for (int i = 0; i < 100; ++i) rig.Step();
    EXPECT_NEAR(rig.body.vel.magnitude(), 0.f, 1e-4f);
    EXPECT_NEAR(rig.body.pos.y, 3000.f, 0.01f);

    FlightRig deck("F18", 0.f, 20.f);
    deck.pilot.playing = false;
    deck.a().Stato = APPONTATO;
    deck.body.vel = {0, 0, 12.f};  // the ship's motion carries the body
    // The body is not stepped, so the velocity checked next is exactly what the aircraft's own
    // step left behind.
    deck.aircraft->UpdateAircraft(FlightRig::kStep);
    EXPECT_FLOAT_EQ(deck.body.vel.z, 12.f);
}

// The speed estimate divides by the step; a zero step must not turn it into NaN or infinity.
TEST(PhysicsStep, ZeroStepKeepsTheSpeedEstimateFinite) {
    FlightRig rig("F18", 200.f, 3000.f);
    Aircraft& a = rig.a();
    // The rig leaves lastPosition 4 m behind the body (200 m/s x 0.02 s), so an unguarded division
    // would give infinity here.
    a.UpdateAircraft(0.f);
    EXPECT_TRUE(std::isfinite(a.Velocita));
    EXPECT_TRUE(std::isfinite(a.Velocity.magnitude()));
    EXPECT_TRUE(std::isfinite(a.Accel.magnitude()));
}

TEST(PhysicsStep, AltitudeRayMeasuresFromTheGroundAndSeaLevelIsTheFloor) {
    FlightRig rig("F18", 200.f, 1500.f);
    Aircraft& a = rig.a();
    // A spent timer makes the ray fire in this very step. It is zeroed again before the second
    // measurement for the same reason.
    a.altitudeTimeLeft = 0.f;
    rig.pilot.ground = 300.f;
    a.UpdateAircraft(FlightRig::kStep);
    EXPECT_FLOAT_EQ(a.Altitude, 1200.f);
    a.altitudeTimeLeft = 0.f;
    rig.pilot.ground = -40.f;  // a hit below sea level: the sea surface counts
    a.UpdateAircraft(FlightRig::kStep);
    // Measured from the hit the altitude would be 1540 m. With the sea as the floor it is the
    // body's own height, 1500 m.
    EXPECT_NEAR(a.Altitude, rig.body.pos.y, 1e-3f);
}

// ---- throttle, flaps, airbrake, gear and hook -------------------------------------------------

TEST(Throttle, CrashedOrEmptyGivesNoThrustAndVerticalKeepsTheAfterburnerOff) {
    FlightRig rig("F18", 200.f, 3000.f);
    Aircraft& a = rig.a();
    a.SetPotenza(0.95f);
    EXPECT_TRUE(a.goBurnDx.active);
    a.Stato = COLLISIONETERRA;
    // Switched off by hand after the 0.95 setting above lit it. If the crashed branch still ran
    // the afterburner logic, it would come back on.
    a.goBurnDx.active = false;
    a.SetPotenza(0.95f);
    EXPECT_EQ(a.Potenza, 0.f);
    EXPECT_FALSE(a.goBurnDx.active) << "the afterburner stays as it was";
    // Back to a flying state, so that Vertical alone can be what keeps the afterburner off in the
    // next call.
    a.Stato = INVOLO;
    a.Vertical = true;
    a.SetPotenza(0.95f);
    EXPECT_FALSE(a.goBurnDx.active);
    a.FuelLeft = 0.f;
    a.SetPotenza(0.6f);
    EXPECT_EQ(a.Potenza, 0.f);
}

// The engine sound's base pitch by camera view: 0.85 in the chase view, 0.55 in the cockpit,
// 0.65 in the head-up view and the extra mounts of a nine-entry table, plus 0.8 x the throttle.
// A view past the table (an aircraft with more than six extra mounts) takes its last entry.
TEST(Throttle, EngineSoundPitchByViewAlsoPastTheTable) {
    struct Case {
        int view;
        float base;
    };
    // View 8 is the last entry of the nine-entry table, 9 the first index past it and 40 far
    // beyond. The last two must not read outside the table.
    const Case cases[] = {{0, 0.85f}, {1, 0.55f}, {2, 0.65f}, {3, 0.65f}, {8, 0.65f}, {9, 0.65f}, {40, 0.65f}};
    FlightRig rig("F18", 200.f, 3000.f);
    Aircraft& a = rig.a();
    for (const Case& c : cases) {
        rig.pilot.view = c.view;
        a.SetPotenza(0.5f);
        // The throttle's share is 0.8 x 0.5 = 0.4, so the chase view gives 0.85 + 0.4 = 1.25.
        EXPECT_FLOAT_EQ(a.goAudioTurbina.pitch, c.base + 0.4f) << "view " << c.view;
    }
}

// One flap setting and its expected band, which indexes the stall and drag tables in the test
// below. A band of -1 means that the setting is stored but stall speed and drag keep their old
// values.
struct FlapCase {
    float value;
    int band;  // -1: unchanged
    bool soundPlays;
};
class Flaps : public testing::TestWithParam<FlapCase> {};

TEST_P(Flaps, BandsSetStallSpeedAndDrag) {
    const FlapCase& c = GetParam();
    // A bare model with no body or services bound: SetFlaps() needs nothing but the tuning, which
    // must be applied first because the drag is derived from MaxPower and MaxSpeed.
    Aircraft_F18 a;
    a.ApplyTuning(LoadAircraftTuning("F18"));
    // Impossible values as markers. A setting outside the bands must leave both at 999, and one
    // inside must overwrite both.
    a.StallSpeed = 999.f;
    a.CoefficienteAerodinamica = 999.f;
    a.SetFlaps(c.value);
    const float stall[5] = {80, 78, 76, 74, 72};
    const float drag[5] = {1.f, 1.05f, 1.1f, 1.2f, 1.3f};
    EXPECT_FLOAT_EQ(a.Flaps, c.value);
    EXPECT_EQ(a.goAudioFlaps.playing, c.soundPlays);
    if (c.band < 0) {
        EXPECT_EQ(a.StallSpeed, 999.f);
        EXPECT_EQ(a.CoefficienteAerodinamica, 999.f);
    } else {
        EXPECT_FLOAT_EQ(a.StallSpeed, stall[c.band]);
        // MaxPower / MaxSpeed^2 is the coefficient at which the drag Cd s^2 equals full thrust at
        // top speed. The band's factor multiplies it, so flaps lower the top speed as well as the
        // stall speed.
        EXPECT_FLOAT_EQ(a.CoefficienteAerodinamica, a.MaxPower / (a.MaxSpeed * a.MaxSpeed) * drag[c.band]);
    }
}

// Values sit on both sides of the band edges: 4.99 is still band 0 and 5 is band 1, 12 is band 1
// and 12.5 is band 2. 32.5 falls in a gap between bands 3 and 4. The sound is silent at 0, 10, 15,
// 25 and 40 and plays at the values in between, as while the flaps travel.
INSTANTIATE_TEST_SUITE_P(Edges, Flaps,
                         testing::Values(FlapCase{0.f, 0, false}, FlapCase{4.99f, 0, true}, FlapCase{5.f, 1, true},
                                         FlapCase{10.f, 1, false}, FlapCase{12.f, 1, true},
                                         FlapCase{12.5f, 2, true}, FlapCase{15.f, 2, false},
                                         FlapCase{20.f, 3, true}, FlapCase{25.f, 3, false},
                                         FlapCase{32.5f, -1, true}, FlapCase{40.f, 4, false}));

TEST(Flaps, SwingWingFactorOnlyAppliesWithFlapsOut) {
    Aircraft_F14 a;
    a.ApplyTuning(LoadAircraftTuning("F14"));
    // Set by hand to stand for a wing position. With flaps at 0 it must be ignored; at 10 it
    // multiplies the band's factor, 1.05 x 1.2 = 1.26.
    a.coefficienteAerodinamicaF14 = 1.2f;
    const float plain = a.MaxPower / (a.MaxSpeed * a.MaxSpeed);
    a.SetFlaps(0.f);
    EXPECT_FLOAT_EQ(a.CoefficienteAerodinamica, plain);
    a.SetFlaps(10.f);
    EXPECT_FLOAT_EQ(a.CoefficienteAerodinamica, plain * 1.05f * 1.2f);
}

TEST(Flaps, TransportsUseTheirOwnDragTable) {
    Aircraft_C130 a;
    a.ApplyTuning(LoadAircraftTuning("C130"));
    a.SetFlaps(40.f);
    EXPECT_FLOAT_EQ(a.StallSpeed, 50.f);
    // The same setting gives a factor of 1.3 on the F18, so a shared drag table would fail here.
    EXPECT_FLOAT_EQ(a.CoefficienteAerodinamica, a.MaxPower / (a.MaxSpeed * a.MaxSpeed) * 1.6f);
    Aircraft_F104 f;
    f.ApplyTuning(LoadAircraftTuning("F104"));
    f.SetFlaps(25.f);
    // The F104 has the same stall speed at 25 and at 40, so the last flap band brings it no
    // further reduction.
    EXPECT_FLOAT_EQ(f.StallSpeed, 82.f);
    f.SetFlaps(40.f);
    EXPECT_FLOAT_EQ(f.StallSpeed, 82.f);
}

TEST(Airbrake, FirstCallSnapsTheSameSettingDoesNothingAndChangesTravel) {
    FlightRig rig("F18", 200.f, 3000.f);
    Aircraft& a = rig.a();
    a.AirBrake = 0.5f;
    a.SetAirbrake();
    // The angle is -40 degrees x the setting, so 0.5 gives -20. The first call must arrive there
    // at once.
    EXPECT_FLOAT_EQ(a.spoilerAngle, -20.f);
    a.spoilerAngle = 7.f;  // marker: a call with an unchanged setting must not write
    a.SetAirbrake();
    EXPECT_FLOAT_EQ(a.spoilerAngle, 7.f);
    a.AirBrake = 1.f;
    // One call after a change must land strictly between the old target of -20 and the new one of
    // -40, even though the field still holds the marker 7.
    a.SetAirbrake();
    EXPECT_GT(a.spoilerAngle, -40.f) << "travels, does not snap";
    EXPECT_LT(a.spoilerAngle, -20.f);
    // The travel advances per call, with no time step passed in. The final snap is what lets the
    // angle reach -40 exactly instead of just creeping towards it.
    for (int i = 0; i < 2000; ++i) a.SetAirbrake();
    EXPECT_FLOAT_EQ(a.spoilerAngle, -40.f) << "snaps once within 0.01 degree";
}

TEST(Gear, RaisingTheGearRaisesTheHookAndHidesTheWheelsAtTheEnd) {
    FlightRig rig("F18", 200.f, 3000.f);
    Aircraft& a = rig.a();
    a.SetLandingGearDown();
    // SetLandingGearDown() starts the travel and GearDown() completes it, which skips the 5 s
    // timer. The raising below is split the same way so that the state in between can be checked.
    a.GearDown();
    a.HookEnabled(true);
    a.SetLandingGearUp();
    // The hook comes up as soon as raising begins, while the wheels stay visible until GearUp()
    // ends the travel.
    EXPECT_FALSE(a.HookEnabled());
    EXPECT_EQ(a.LandingGearState, TOUP);
    EXPECT_TRUE(a.LandingGearVisible);
    a.GearUp();
    EXPECT_FALSE(a.LandingGearVisible);
    EXPECT_EQ(a.wheelFront.radius, 0.f);
    // GearUp() has zeroed the wheel radius, so showing the gear has to restore the wheels' radius
    // and spring from the tuning.
    a.ShowLandingGears();
    EXPECT_FLOAT_EQ(a.wheelFront.radius, a.Tuning().WheelFront.radius);
    EXPECT_FLOAT_EQ(a.wheelLeft.spring, a.Tuning().WheelLeft.spring);
}

// ---- crashes, refuelling, autopilot ------------------------------------------------------------

TEST(Crash, OceanExplosionStartsTheSplashOtherNamesDoNot) {
    // The name of what was hit chooses the splash. Everything else about the explosion must be the
    // same for both names.
    for (const char* name : {"Ocean", "runway"}) {
        FlightRig rig("F18", 200.f, 3.f);
        Aircraft& a = rig.a();
        // Set beforehand so that the check below proves that the crash clears a running stall.
        a.Stallo = true;
        a.Collisione(name);
        EXPECT_EQ(a.Stato, ESPLOSO);
        EXPECT_EQ(a.CollisionName, name);
        EXPECT_FALSE(a.Stallo);
        EXPECT_FALSE(a.LandingGearVisible);
        EXPECT_EQ(a.splashPlaying, std::string(name) == "Ocean") << name;
        // Full throttle after the explosion must still give nothing, as ESPLOSO blocks the engine
        // just as COLLISIONETERRA does.
        a.SetPotenza(1.f);
        EXPECT_EQ(a.Potenza, 0.f);
    }
}

TEST(Crash, GroundCrashKeepsTheLeftWheelAndTheBodysLastVelocity) {
    FlightRig rig("F18", 60.f, 1.f);
    Aircraft& a = rig.a();
    // One step first, so that Velocity is an estimate made from real motion. It is read before the
    // crash and compared with the body afterwards: the wreck slides on at its last speed, slowed
    // by the body drag of 0.4.
    rig.Step();
    fm::Vec3 v = a.Velocity;
    a.CollisioneTerra();
    EXPECT_EQ(a.Stato, COLLISIONETERRA);
    EXPECT_EQ(a.CollisionName, "Ground");
    EXPECT_FALSE(a.wheelFront.enabled);
    EXPECT_FALSE(a.wheelRight.enabled);
    EXPECT_TRUE(a.wheelLeft.enabled);
    EXPECT_FLOAT_EQ(rig.body.vel.z, v.z);
    EXPECT_FLOAT_EQ(rig.body.drag(), 0.4f);
}

TEST(Refueling, WithoutRefuelOnlyAttitudeAndSpeedAreCopiedAndStoppingFillsTheTanks) {
    FlightRig rig("F18", 200.f, 3000.f);
    Aircraft& a = rig.a();
    fm::Vec3 p = rig.body.pos;
    // The arguments are the position, the attitude in degrees, the speed and whether to refuel.
    // With false the position is ignored, which is why the height must stay at 3000 m and not jump
    // to 5000.
    a.StartRefueling({100, 5000, 100}, {0, 90, 0}, 180.f, false);
    EXPECT_EQ(a.Stato, REFUELING);
    EXPECT_TRUE(a.ControlsDisabled);
    EXPECT_FLOAT_EQ(rig.body.pos.y, p.y);
    EXPECT_NEAR(rig.body.rot.eulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(a.Velocita, 180.f);
    // The two halves of a step are called separately because FlightRig::Step() would shift x back
    // to 0 and wipe out the 180 x 0.02 = 3.6 m measured below.
    a.UpdateAircraft(FlightRig::kStep);
    rig.body.Step(FlightRig::kStep);
    EXPECT_EQ(a.Velocita, 180.f) << "the hold keeps the tanker's speed";
    EXPECT_NEAR(rig.body.pos.x - p.x, 180.f * FlightRig::kStep, 0.05f) << "moves along its nose (east)";
    // Nearly empty, so that the refill on stopping is visible even though refuelling was off.
    a.FuelLeft = 1.f;
    a.StopRefueling();
    EXPECT_EQ(a.Stato, INVOLO);
    EXPECT_EQ(a.FuelLeft, a.InitialFuel);
    EXPECT_FALSE(a.ControlsDisabled);
}

// Gravity is the telltale throughout: it is off while the autopilot holds the aircraft, and must
// stay on after a refusal and come back on release, or the aircraft would float.
TEST(AutoPilot, RefusedWhileStalledOrVerticalAndLetsGoNearTheStall) {
    FlightRig rig("F18", 200.f, 3000.f);
    Aircraft& a = rig.a();
    a.Stallo = true;
    a.SetAutoPilot(true);
    EXPECT_FALSE(a.AutoPilot);
    EXPECT_TRUE(rig.body.gravity);
    a.Stallo = false;
    a.Vertical = true;
    a.SetAutoPilot(true);
    EXPECT_FALSE(a.AutoPilot);
    a.Vertical = false;
    a.SetAutoPilot(true);
    ASSERT_TRUE(a.AutoPilot);
    EXPECT_FALSE(rig.body.gravity);

    // banked and pitched: the autopilot levels the wings
    rig.body.rot = fm::Quat::Euler(-10.f, 0.f, 30.f);
    rig.pilot.throttle = 0.6f;
    // 10 s of flight at a throttle that keeps the speed clear of the release near the stall.
    for (int i = 0; i < 500; ++i) rig.Step();
    fm::Vec3 e = rig.body.rot.eulerAngles();
    // A bank just below zero may be reported as nearly 360 degrees, so the error is taken as the
    // shortest angle to 0.
    EXPECT_NEAR(fm::DeltaAngle(0.f, e.z), 0.f, 1.f);
    EXPECT_NEAR(fm::DeltaAngle(0.f, e.x), 0.f, 1.f);

    rig.pilot.throttle = 0.f;
    a.AirBrake = 1.f;
    // No thrust and full airbrake bleed off the speed. The loop ends when the autopilot lets go,
    // and the cap of 20000 steps (400 s) keeps a failure from hanging the test.
    for (int i = 0; i < 20000 && a.AutoPilot; ++i) rig.Step();
    EXPECT_FALSE(a.AutoPilot);
    EXPECT_TRUE(rig.body.gravity);
}

TEST(AutomaticHook, LowersOnlyWithGearDownNearTheCarrierAndOnItsHeading) {
    // Adds the two carrier queries to the scripted pilot and keeps its defaults: playing, and well
    // past the start grace.
    struct HookServices : PilotServices {
        std::optional<fm::Vec3> carrier;
        std::optional<float> heading;
        std::optional<fm::Vec3> CarrierPosition() const override { return carrier; }
        std::optional<float> CarrierGuidanceHeading() const override { return heading; }
    };
    // The aircraft heads north (0). Guidance of 30 passes and 50 fails; 320 passes because it is
    // 40 degrees off the other way, so the difference has to wrap around. 5000 m is near enough
    // and 6000 m is not, and the last row shows that being close doesn't make up for a wrong
    // heading.
    struct Case {
        bool gearDown;
        float distance;
        float guidance;
        bool lowered;
    } cases[] = {{true, 5000.f, 30.f, true},  {false, 5000.f, 30.f, false}, {true, 6000.f, 30.f, false},
                 {true, 5000.f, 50.f, false}, {true, 5000.f, 320.f, true},  {true, 100.f, 200.f, false}};
    for (const Case& c : cases) {
        FlightRig rig("F18", 150.f, 500.f);
        HookServices svc;
        // Straight ahead of the aircraft, so the distance to the carrier is exactly the case's
        // value.
        svc.carrier = fm::Vec3{0, 0, c.distance} + rig.body.pos;
        svc.heading = c.guidance;
        // From here the aircraft asks svc instead of the rig's own pilot, so inputs set on
        // rig.pilot would no longer reach it.
        rig.aircraft->Bind(nullptr, &svc);
        rig.a().LandingGearState = c.gearDown ? DOWN : UP;
        rig.aircraft->UpdateAircraft(FlightRig::kStep);
        EXPECT_EQ(rig.a().HookEnabled(), c.lowered)
            << "gear " << c.gearDown << " distance " << c.distance << " guidance " << c.guidance;
    }
}

}  // namespace

namespace {

// Thrust peaks at AltTang and is gone 6000 m higher; above that it stays at zero rather than
// turning into a backward pull.
TEST(Thrust, AltitudeBandPeaksAtAltTangAndNeverGoesNegative) {
    // The factor falls by 1 / 6000 per metre above AltTang, so 3000 m leaves 0.5. At 9000 m the
    // line alone would give -0.5, which must be held at 0.
    struct Case { float aboveAltTang; float factor; } cases[] = {{0.f, 1.f}, {3000.f, 0.5f}, {6000.f, 0.f}, {9000.f, 0.f}};
    for (const Case& c : cases) {
        FlightRig rig("F18", 400.f, 0.f);
        Aircraft& a = rig.a();
        rig.body.pos.y = a.AltTang + c.aboveAltTang;
        rig.pilot.throttle = 1.f;
        // Forces the altitude to be measured in this step. Otherwise it would still be the 0 m at
        // which the rig was built.
        a.altitudeTimeLeft = 0.f;
        a.UpdateAircraft(FlightRig::kStep);
        EXPECT_NEAR(a.Thrust(), c.factor * a.MaxPower, 1.f) << c.aboveAltTang;
    }
}

// Simple tilt with loops allowed: a hard pull above 110 m/s starts a loop that runs to 270
// degrees whatever the tilt does, and the next loop waits until the tilt has come back.
TEST(SimpleTilt, LoopRunsToItsEndAndRearmsOnlyAfterTheTiltReturns) {
    FlightRig rig("F18", 250.f, 3000.f);
    Aircraft& a = rig.a();
    rig.pilot.keyboard = false;
    a.NoLoop = false;
    // Started again once the tilt input and NoLoop are set. Fly() follows to put the speed and the
    // last position back to steady flight at 250 m/s.
    a.StartAircraft();
    rig.Fly(250.f);
    rig.pilot.pitchYaw = {-80.f, 0.f, 0.f};
    rig.Step();
    ASSERT_TRUE(a.Loop);
    rig.pilot.pitchYaw = {0.f, 0.f, 0.f};  // let go: the loop carries on
    int steps = 0;
    while (a.Loop && steps < 1000) { rig.Step(); ++steps; }
    // The loop turns 120 degrees per second, or 2.4 per step, and 270 / 2.4 = 112.5 rounds up to
    // 113 steps. That ends at about 271.2 degrees, hence the check for more than 270.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(270.f / (120.f * FlightRig::kStep))));
    EXPECT_GT(a.LoopAngle, 270.f);
    rig.pilot.pitchYaw = {-80.f, 0.f, 0.f};
    // Brings the speed back above the 110 m/s threshold, so that the missing re-arm is the one
    // thing that can hold the second loop back.
    rig.Fly(250.f);
    rig.Step();
    EXPECT_FALSE(a.Loop) << "not re-armed: the tilt never came back above -30";
    rig.pilot.pitchYaw = {0.f, 0.f, 0.f};
    rig.Step();
    // The finished loop keeps its angle until the tilt returns, and a value of 0 is the sign that
    // the next loop is armed.
    EXPECT_EQ(a.LoopAngle, 0.f);
    rig.pilot.pitchYaw = {-80.f, 0.f, 0.f};
    rig.Fly(250.f);
    rig.Step();
    EXPECT_TRUE(a.Loop);
}

TEST(SimpleTilt, TiltBanksTowardsTheTargetAndSetsTheSticks) {
    FlightRig rig("F18", 250.f, 3000.f);
    Aircraft& a = rig.a();
    rig.pilot.keyboard = false;
    a.StartAircraft();
    rig.Fly(250.f);
    rig.pilot.pitchYaw = {0.f, 0.f, 30.f};
    for (int i = 0; i < 200; ++i) rig.Step();
    // The stick is the tilt over 90 degrees with the sign reversed, so a tilt of +30 gives -0.333.
    EXPECT_NEAR(a.AsseH, -30.f / 90.f, 1e-5f);
    float bank = fm::DeltaAngle(0.f, rig.body.rot.eulerAngles().z);
    EXPECT_GT(bank, 10.f);
    // After 4 s the bank must have clearly set in and may pass the 30 degree target by no more
    // than one degree.
    EXPECT_LT(bank, 31.f);
}

}  // namespace
