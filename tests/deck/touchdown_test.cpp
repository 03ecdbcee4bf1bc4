// Touchdown classification and the surface states, on a headless aircraft with no scene: what a
// wheel contact with each surface does at each speed, sink rate, attitude, gear and hook, and
// what the next physics step makes of it.
#include <gtest/gtest.h>

#include <cmath>

#include "../aircraft/flight_rig.h"

namespace {

struct TouchCase {
    const char* name;
    const char* surface;
    const char* zone;          // AircraftOver, "" none
    eAereoState before;
    float speed;               // Velocita, m/s
    float sink;                // downward speed, m/s
    eGearState gear;
    eAereoState classified;    // right after the contact
    eAereoState afterStep;     // after the next physics step
};

// Holds no state, since each row builds its own rig. gtest registers the rows as
// Surfaces/Touchdown, so the plain TEST(Touchdown, ...) cases further down form a separate suite
// without a parameter.
class Touchdown : public testing::TestWithParam<TouchCase> {};

TEST_P(Touchdown, SurfaceSpeedAndGearDecideTheState) {
    const TouchCase& c = GetParam();
    FlightRig rig("F18", 150.f, 2.f);
    Aircraft& a = rig.a();
    a.Stato = c.before;
    a.LandingGearState = c.gear;
    a.Velocita = c.speed;
    // Up is positive y, so a sink of 2 m/s is stored as -2. Velocita is set by hand beside the
    // vector because no step has run that could bring the two into line.
    a.Velocity = {0.f, -c.sink, c.speed};
    // An empty zone name leaves the rig's own zone fields alone. Otherwise name and reference are
    // set together, so that both describe the same zone.
    if (*c.zone) {
        a.AircraftOver = c.zone;
        a.AircraftOverRef = SurfaceRef{c.zone, "ARP1", true, nullptr};
    }
    a.Atterraggio(SurfaceRef{c.surface, "ARP1", true, nullptr});
    EXPECT_EQ(a.Stato, c.classified) << ToString(a.Stato);
    // This contact starts from the state the first one set, so a landing already in ATTERRAGGIO
    // must not be judged again into something else.
    a.Atterraggio(SurfaceRef{c.surface, "ARP1", true, nullptr});  // the next frame, before any step
    EXPECT_EQ(a.Stato, c.classified) << "second frame: " << ToString(a.Stato);
    rig.Step();
    EXPECT_EQ(a.Stato, c.afterStep) << ToString(a.Stato);
}

// Several rows sit on either side of a limit: on the runway 200 m/s lands and 200.01 explodes, so
// the limit itself is allowed. The same street at 150 m/s lands without a zone but is a ground
// crash under over_street, so the zone decides before the surface touched. A row's name becomes
// part of the test's name and must be unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, Touchdown,
    testing::Values(
        TouchCase{"RunwayAtTheLimitLands", "runway", "", INVOLO, 200.f, 2.f, DOWN, ATTERRAGGIO, ATERRA},
        TouchCase{"RunwayJustAboveTheLimitExplodes", "runway", "", INVOLO, 200.01f, 2.f, DOWN, ESPLOSO, ESPLOSO},
        TouchCase{"RunwayTooSteepExplodes", "runway", "", INVOLO, 80.f, 20.5f, DOWN, ESPLOSO, ESPLOSO},
        TouchCase{"BellyLandingExplodesNextStep", "runway", "", INVOLO, 80.f, 2.f, TODOWN, ATTERRAGGIO, ESPLOSO},
        TouchCase{"StreetUsesRunwayLimits", "street", "", INVOLO, 150.f, 2.f, DOWN, ATTERRAGGIO, ATERRA},
        TouchCase{"OverStreetUsesTaxiLimits", "street", "over_street", INVOLO, 150.f, 2.f, DOWN, COLLISIONETERRA,
                  COLLISIONETERRA},
        TouchCase{"FastTaxiRoadIsAGroundCrash", "streettaxi", "", INVOLO, 101.f, 2.f, DOWN, COLLISIONETERRA,
                  COLLISIONETERRA},
        TouchCase{"ZoneBeatsTheBuildingTouched", "hangar_roof", "over_runway", INVOLO, 90.f, 2.f, DOWN, ATTERRAGGIO,
                  ATERRA},
        TouchCase{"UnknownSurfaceSlowIsAGroundCrash", "hangar_roof", "", INVOLO, 30.f, 1.f, DOWN, COLLISIONETERRA,
                  COLLISIONETERRA},
        TouchCase{"UnknownSurfaceFastExplodes", "hangar_roof", "", INVOLO, 31.f, 1.f, DOWN, ESPLOSO, ESPLOSO},
        TouchCase{"DeckLands", "ponte", "", INVOLO, 150.f, 4.f, DOWN, APPONTAGGIO, INPONTE},
        TouchCase{"DeckTooFastExplodes", "ponte", "", INVOLO, 160.5f, 4.f, DOWN, ESPLOSO, ESPLOSO},
        TouchCase{"DeckWithGearUpExplodes", "ponte", "over_ponte", INVOLO, 70.f, 4.f, UP, APPONTAGGIO, ESPLOSO},
        TouchCase{"SeaWithGearUpFloats", "Ocean", "", INVOLO, 45.f, 3.f, UP, AMMARAGGIO, INMARE},
        TouchCase{"SeaWithGearDownExplodes", "Ocean", "", INVOLO, 45.f, 3.f, DOWN, AMMARAGGIO, ESPLOSO},
        TouchCase{"SeaTooFastExplodes", "Ocean", "", INVOLO, 51.f, 3.f, UP, ESPLOSO, ESPLOSO},
        TouchCase{"RollingStopsOnTheRunway", "runway", "", ATERRA, 1.5f, 0.f, DOWN, ATTERRATOBASE, ATTERRATOBASE},
        TouchCase{"RollingStopsOnTheHangarRoad", "stradahangar", "", ATERRA, 1.5f, 0.f, DOWN, ATTERRATOHANGAR,
                  ATTERRATOHANGAR},
        TouchCase{"RollingStopsOnTheTaxiRoad", "streettaxi", "", ATERRA, 1.5f, 0.f, DOWN, ATTERRATOBASE,
                  ATTERRATOBASE},
        TouchCase{"RollingOntoTheOuterRoadCrashes", "stradaext", "", ATERRA, 40.f, 0.f, DOWN, ESPLOSO, ESPLOSO},
        TouchCase{"RollingOnTheDeckOnlyCounts", "ponte", "", INPONTE, 60.f, 0.f, DOWN, INPONTE, INPONTE}),
    [](const auto& i) { return std::string(i.param.name); });

// The runway touchdown hands the sink over to the body and writes nothing but the touch; the
// sea touchdown keeps the estimated velocity.
TEST(Touchdown, RunwayStopRefuelsTaxiStopDoesNot) {
    for (const char* surface : {"stradahangar", "streettaxi"}) {
        FlightRig rig("F18", 1.f, 2.f);
        Aircraft& a = rig.a();
        a.Stato = ATERRA;
        a.LandingGearState = DOWN;
        // A low level makes a refill visible: the hangar road must bring it back to InitialFuel,
        // the taxi road must leave it as set here.
        a.FuelLeft = 100.f;
        a.Velocita = 1.f;
        a.Atterraggio(SurfaceRef{surface, "ARP1", true, nullptr});
        if (std::string(surface) == "stradahangar") EXPECT_FLOAT_EQ(a.FuelLeft, a.InitialFuel);
        else EXPECT_FLOAT_EQ(a.FuelLeft, 100.f);
    }
}

// Both references carry an empty parent name. The hangar road then falls back to its own name,
// while the runway reports the empty parent name as it is.
TEST(Touchdown, AtterratoInNamesTheParentOrTheRoadItself) {
    FlightRig rig("F18", 80.f, 2.f);
    Aircraft& a = rig.a();
    a.LandingGearState = DOWN;
    a.Velocita = 80.f;
    a.Atterraggio(SurfaceRef{"stradahangar", "", false, nullptr});
    EXPECT_EQ(a.AtterratoIn, "stradahangar");
    FlightRig rig2("F18", 80.f, 2.f);
    rig2.a().LandingGearState = DOWN;
    rig2.a().Velocita = 80.f;
    rig2.a().Atterraggio(SurfaceRef{"runway", "", false, nullptr});
    EXPECT_EQ(rig2.a().AtterratoIn, "");
}

// A bounce: a whole 0.3 s window without a wheel contact lifts the aircraft off; one contact in
// each window keeps it rolling; hooked it never lifts off.
TEST(GroundRoll, AWindowWithoutContactsLiftsOffAndResetsTheFilter) {
    FlightRig rig("F18", 60.f, 2.f);
    Aircraft& a = rig.a();
    a.Stato = ATERRA;
    a.LandingGearState = DOWN;
    // A marker value, far from the 0.001 that lift-off must write, so the check below can tell a
    // reset from an untouched field.
    a.LowPassFilterFactor = 0.5f;
    int steps = 0;
    // No contact is reported in this loop, so the window runs out by itself. The cap of 100 steps,
    // 2 s, ends the loop if the state never changes.
    while (a.Stato == ATERRA && steps < 100) {
        rig.Step();
        ++steps;
    }
    EXPECT_EQ(a.Stato, INVOLO);
    EXPECT_GE(steps, 15);  // 0.3 s of 0.02 s steps
    EXPECT_LE(steps, 17);
    EXPECT_FLOAT_EQ(a.LowPassFilterFactor, 0.001f);

    FlightRig rolling("F18", 60.f, 2.f);
    rolling.a().Stato = ATERRA;
    rolling.a().LandingGearState = DOWN;
    // One contact goes in before each step. The 2 s cover more than six windows, so a contact
    // count that failed to carry the roll from one window to the next would show.
    for (int i = 0; i < 100; ++i) {
        rolling.a().Atterraggio(SurfaceRef{"runway", "ARP1", true, nullptr});
        rolling.Step();
    }
    EXPECT_EQ(rolling.a().Stato, ATERRA);

    FlightRig hooked("F18", 30.f, 2.f);
    hooked.a().Stato = INPONTE;
    hooked.a().LandingGearState = DOWN;
    hooked.a().Agganciato = true;
    // Far longer than the 2 s simulated, so the arrest cannot end during the loop and change the
    // state for a reason other than lift-off.
    hooked.a().timeStopLeft = 100.f;
    for (int i = 0; i < 100; ++i) hooked.Step();
    EXPECT_EQ(hooked.a().Stato, INPONTE);
}

TEST(GroundRoll, PitchTorqueIsZeroAtRestAndFullAtTheStallSpeed) {
    // Each speed gets a fresh rig, so no angular acceleration carries over. UpdateAircraft is
    // called directly to read what a single update has queued on the body.
    auto spin = [](float speed) {
        FlightRig rig("F18", speed, 2.f);
        Aircraft& a = rig.a();
        a.Stato = ATERRA;
        a.LandingGearState = DOWN;
        rig.pilot.stickV = -1.f;  // nose up
        a.Velocita = speed;
        a.UpdateAircraft(FlightRig::kStep);
        return rig.body.pendingAngAccel.magnitude();
    };
    EXPECT_FLOAT_EQ(spin(0.f), 0.f);
    const float full = spin(80.f);
    EXPECT_GT(full, 0.f);
    // The factor is capped: an uncapped cube would give (200/80)^3, about 15.6 times the torque at
    // 80 m/s.
    EXPECT_NEAR(spin(200.f), full, 1e-6f);
    // The bound tells the cube from weaker laws: half the speed gives 0.125 of the full torque, a
    // square law would give 0.25 and fail.
    EXPECT_LT(spin(40.f), full * 0.2f);  // cubic: an eighth at half the stall speed
}

// ---- body contacts and zones ----

TEST(Zones, HangarRoadBeatsRunwayWhichBeatsDeckAndLeavingElectsAgain) {
    FlightRig rig("F18", 50.f, 2.f);
    Aircraft& a = rig.a();
    a.Stato = ATERRA;
    a.BodyContact(SurfaceRef{"over_stradahangar", "", false, nullptr}, 1, "", "");
    a.BodyContact(SurfaceRef{"over_runway", "", false, nullptr}, 2, "", "");
    EXPECT_EQ(a.AircraftOver, "over_stradahangar");
    a.BodyContact(SurfaceRef{"over_runway", "", false, nullptr}, 2, "", "");  // a second body trigger: added once
    EXPECT_EQ(a.AircraftOverList.size(), 2u);
    // Leaving the current zone elects the best of those still in the list, so the end call must
    // name the same zone and number as its contact.
    a.BodyContactEnd(SurfaceRef{"over_stradahangar", "", false, nullptr}, 1, "", "");
    EXPECT_EQ(a.AircraftOver, "over_runway");
    a.BodyContact(SurfaceRef{"over_ponte", "", false, nullptr}, 3, "", "");
    EXPECT_EQ(a.AircraftOver, "over_runway");
    // The deck was entered while the runway ranked above it. It can win now only because zones
    // that lose the election stay in the list.
    a.BodyContactEnd(SurfaceRef{"over_runway", "", false, nullptr}, 2, "", "");
    EXPECT_EQ(a.AircraftOver, "over_ponte");
    a.BodyContact(SurfaceRef{"over_Ocean", "", false, nullptr}, 4, "", "");
    EXPECT_EQ(a.AircraftOver, "over_ponte");
    EXPECT_EQ(a.Stato, ATERRA);
}

TEST(Zones, SolidContactsCrashByStateAndSpeedAndIgnoredOnesDoNothing) {
    struct Case {
        eAereoState state;
        float speed;
        const char* name;
        const char* tag;
        eAereoState after;
    };
    // The first three rows separate state from speed: at 29 m/s a rolling aircraft has a ground
    // crash but a flying one explodes, and at 31 m/s the rolling one explodes too. The ignored
    // rows fly at 200 m/s, where a solid contact would be fatal.
    const Case cases[] = {
        {ATERRA, 29.f, "tower", "", COLLISIONETERRA},
        {INVOLO, 29.f, "tower", "", ESPLOSO},
        {ATERRA, 31.f, "tower", "", ESPLOSO},
        {INVOLO, 200.f, "tower", "Radar", INVOLO},
        {INVOLO, 200.f, "gate", "Trajectory", INVOLO},
        {INVOLO, 200.f, "Wire2", "", INVOLO},  // named in IgnoreColliders
    };
    for (const Case& c : cases) {
        FlightRig rig("F18", c.speed, 20.f);
        Aircraft& a = rig.a();
        a.Stato = c.state;
        a.Velocita = c.speed;
        a.BodyContact(SurfaceRef{c.name, "", false, nullptr}, 9, c.tag, "Wire1 Wire2 CatapultTrigger0");
        EXPECT_EQ(a.Stato, c.after) << c.name << " " << c.tag << " " << c.speed;
    }
    FlightRig paused("F18", 200.f, 20.f);
    // The same tower destroys a flying aircraft in the table above; while the game is not playing,
    // the contact must change nothing.
    paused.pilot.playing = false;
    paused.a().BodyContact(SurfaceRef{"tower", "", false, nullptr}, 9, "", "");
    EXPECT_EQ(paused.a().Stato, INVOLO);
}

// ---- the arrest on a headless deck (no wire body: the timers and states only) ----

TEST(Arrest, SecondArrestInOneFlightRunsItsOwnStoppingTime) {
    FlightRig rig("F18", 60.f, 2.f);
    Aircraft& a = rig.a();
    a.LandingGearState = DOWN;
    // Both arrests run on the same aircraft, so timers left over from the first would shorten or
    // stretch the second. The hook is enabled anew each time because an arrest ends with it
    // disabled.
    auto arrest = [&](int wire) {
        a.Stato = INPONTE;
        a.HookEnabled(true);
        a.Velocita = 60.f;
        EXPECT_TRUE(a.HookContact(wire));
        EXPECT_FALSE(a.HookContact(wire + 1)) << "a second wire while hooked does nothing";
        EXPECT_EQ(a.WireNumber, wire);
        int steps = 0;
        while (a.Stato == INPONTE && steps < 500) {
            // Stands in for the wheel contacts that no scene reports here; it is set again before
            // each step.
            a.wheelTouches = 1;
            rig.Step();
            ++steps;
        }
        EXPECT_EQ(a.Stato, APPONTATO);
        // 1.7 s is 85 steps of 0.02 s, and the tolerance admits 83 to 87.
        EXPECT_NEAR(steps * FlightRig::kStep, 1.7f, 0.05f) << "wire " << wire;
        // The aircraft stands in APPONTATO before the wire lets go, so the release is awaited
        // separately. The step count runs on from the first loop.
        while (a.Agganciato && steps < 1000) {
            a.wheelTouches = 1;
            rig.Step();
            ++steps;
        }
        EXPECT_FALSE(a.Agganciato);
        EXPECT_FALSE(a.HookEnabled());
    };
    arrest(1);
    arrest(3);
}

TEST(Arrest, NoCatchTooFastOutsideTheDeckRollOrWithTheHookUp) {
    struct Case {
        eAereoState state;
        float speed;
        bool hook;
        bool caught;
    };
    // The speed limit is exclusive: 129.9 m/s catches, 130 does not. In APPONTAGGIO the wire is
    // ignored even at 60 m/s, as the catch needs the deck roll, INPONTE.
    const Case cases[] = {{INPONTE, 129.9f, true, true}, {INPONTE, 130.f, true, false},
                          {APPONTAGGIO, 60.f, true, false}, {INPONTE, 60.f, false, false}};
    for (const Case& c : cases) {
        FlightRig rig("F18", c.speed, 2.f);
        Aircraft& a = rig.a();
        a.Stato = c.state;
        a.Velocita = c.speed;
        a.HookEnabled(c.hook);
        EXPECT_EQ(a.HookContact(2), c.caught) << ToString(c.state) << " " << c.speed << " " << c.hook;
    }
}

}  // namespace
