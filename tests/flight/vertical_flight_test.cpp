// The vertical take-off jets flown headless with `vertical 1`: off the runway of the runway box
// and off the carrier's deck they climb to 50 m with little horizontal speed, hover, translate on
// the stick, and come down vertically below their vertical landing speed. A pilot holds the
// height on the throttle, as a player reading the vertical-speed scale would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "aircraft/aircraft_models.h"
#include "aircraft/aircraft_world.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "engine/input/input.h"
#include "flight/flight_fixture.h"
#include "flight/trace_table.h"

namespace {

struct HoverCase {
    const char* aircraft;
    const char* box;
    bool deck;
    std::uint64_t seed;
};

void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.aircraft << " box " << c.box << " seed " << c.seed; }

std::string CaseName(const ::testing::TestParamInfo<HoverCase>& i) {
    return std::string(i.param.aircraft) + "_" + i.param.box + "_seed" + std::to_string(i.param.seed);
}

class VerticalFlight : public FlightTest, public ::testing::WithParamInterface<HoverCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

// Phases of the flight, seconds of flight time.
constexpr double kClimbFrom = 1.0, kTranslateFrom = 18.0, kTranslateTo = 21.0, kDescendFrom = 27.0, kEnd = 60.0;
constexpr float kHoverHeight = 50.f;

TEST_P(VerticalFlight, ClimbsHoversTranslatesAndLandsVertically) {
    const HoverCase& c = GetParam();
    WriteFile("in.txt", "0 vertical 1\n");
    FlightOptions o;
    o.box = c.box;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = kEnd;
    o.input = Path("in.txt");
    o.trace = Path("t.csv");

    float ground = 0.f;  // height of the surface it started on
    bool started = false, spotOnDeck = false, airborne = false, landed = false, switchedOff = false;
    float maxHeight = 0.f, maxClimbDrift = 0.f, touchdownSink = 0.f, touchdownDrift = 0.f, maxDescentSink = 0.f;
    fm::Vec3 translateStart, translateEnd, spot;
    double nozzleHalfAt = -1, nozzleFullAt = -1, switchAt = -1;
    eAereoState finalState = INVOLO;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        InputManager* im = InputManager::ActiveInputManager.get();
        auto* jet = dynamic_cast<VerticalJet*>(a);
        if (!a || !im || !jet) return;
        const fm::Vec3 p = a->Body()->position();
        const fm::Vec3 v = a->Body()->velocity();
        AircraftWorld& world = a->World();
        if (!started) {
            started = true;
            ground = p.y;
            spot = p;
        }
        if (c.deck && !spotOnDeck && world.ChildOfShip() && (a->Stato == INPONTE || a->Stato == APPONTATO)) {
            spotOnDeck = true;
            spot = world.LocalPosition();
        }
        if (a->Vertical && switchAt < 0) switchAt = t;
        if (nozzleHalfAt < 0 && jet->verticalEngineAngle >= 45.f) nozzleHalfAt = t;
        if (nozzleFullAt < 0 && jet->verticalEngineAngle >= 90.f) nozzleFullAt = t;
        const float height = p.y - ground;
        const bool flying = a->Stato == INVOLO;
        if (flying && height > 2.f) airborne = true;
        // The ship sails on under a jet that left it: drift is read against the deck it left.
        const fm::Vec3 ship = c.deck ? world.ShipVelocity() : fm::Vec3{};
        const fm::Vec3 rel = v - ship;
        const float drift = std::sqrt(rel.x * rel.x + rel.z * rel.z);
        if (airborne && !landed && flying) {
            maxHeight = std::max(maxHeight, height);
            if (t > kClimbFrom + 6.0 && t < kTranslateFrom) maxClimbDrift = std::max(maxClimbDrift, drift);
        }
        if (airborne && !landed && !flying) {
            landed = true;
            touchdownSink = -a->Velocity.y;
            touchdownDrift = drift;
        }
        if (t >= kTranslateFrom && translateStart.magnitude() == 0.f) translateStart = p;
        if (t >= kTranslateTo && translateEnd.magnitude() == 0.f) translateEnd = p;

        // Throttle: the hover setting for this mass and height, corrected towards the wanted climb.
        const float f = 0.8f + 0.2f * std::max(a->Altitude, 0.f) / a->AltTang;
        const float hover = 4.905f * a->Body()->mass() / (f * a->MaxPower);
        float wantedClimb = std::clamp(0.6f * (kHoverHeight - height), -4.f, 4.f);
        if (t >= kDescendFrom) wantedClimb = -2.5f;
        if (t >= kDescendFrom && airborne && !landed) maxDescentSink = std::max(maxDescentSink, -v.y);
        float throttle = t < kClimbFrom ? 0.f : std::clamp(hover + 0.25f * (wantedClimb - v.y), 0.f, 1.f);
        if (landed) throttle = 0.f;
        im->setPotenza(throttle);
        // The stick: pushed forward to translate, else holding the jet over its spot (the deck
        // spot it left, or where the translation ended) by tilting it towards it.
        const bool translating = t >= kTranslateFrom && t < kTranslateTo;
        float pitch = 0.f, roll = 0.f;
        if (translating) {
            pitch = 0.3f;
        } else if (airborne && !landed) {
            const fm::Vec3 target = c.deck ? world.ShipPointToWorld(spot) : (t >= kTranslateTo ? translateEnd : spot);
            fm::Vec3 err = target - p, relH = rel;
            err.y = relH.y = 0.f;
            const float reach = err.magnitude();
            const fm::Vec3 wanted = reach > 0.f ? err * (std::min(0.3f * reach, 6.f) / reach) : fm::Vec3{};
            const fm::Vec3 push = (wanted - relH) * 0.6f;
            const fm::Quat q = a->Body()->rotation();
            fm::Vec3 fwd = q.forward(), right = q.right();
            fwd.y = right.y = 0.f;
            pitch = std::clamp(fm::Dot(push, fwd.normalized()) / 12.f, -1.f, 1.f);
            roll = std::clamp(fm::Dot(push, right.normalized()) / 12.f, -1.f, 1.f);
        }
        engine::Input::SetAxis(InputActionNames::CLOCHE_AXIS_Y, pitch);
        engine::Input::SetAxis(InputActionNames::CLOCHE_AXIS_X, roll);
        if (landed && !switchedOff && t > kEnd - 3.0) {
            switchedOff = true;
            im->SetVertical(false);
        }
        finalState = a->Stato;
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(started);

    EXPECT_TRUE(airborne) << "lifted off on thrust alone";
    EXPECT_NEAR(maxHeight, kHoverHeight, 5.f) << "climbed to the hover height and held it";
    EXPECT_LT(maxClimbDrift, 3.f) << "little horizontal speed in the climb and the hover";
    EXPECT_GT((translateEnd - translateStart).magnitude(), 10.f) << "the stick pushes it sideways";
    ASSERT_TRUE(landed) << "came down";
    EXPECT_LT(touchdownSink, 20.f) << "below the vertical landing speed";
    EXPECT_GT(touchdownSink, 0.f);
    EXPECT_LT(touchdownDrift, 3.f) << "a vertical touchdown, not a rolling one";
    EXPECT_NE(finalState, ESPLOSO);
    EXPECT_NE(finalState, COLLISIONETERRA);
    if (c.deck) EXPECT_TRUE(finalState == INPONTE || finalState == APPONTATO) << ToString(finalState);
    else EXPECT_TRUE(finalState == ATERRA || finalState == ATTERRATOBASE) << ToString(finalState);

    // The nozzles swing at 30 degrees a second from the step the mode took hold: 45 after 1.5 s,
    // 90 after 3 s (one frame of 1/60 s either way).
    ASSERT_GE(switchAt, 0.0);
    EXPECT_NEAR(nozzleHalfAt - switchAt, 1.5, 0.04);
    EXPECT_NEAR(nozzleFullAt - switchAt, 3.0, 0.04);

    // The trace's column follows the mode: off in the first row, on from the switch, off again
    // after the switch back.
    const TraceTable trace = ReadTrace(o.trace);
    ASSERT_GT(trace.rows.size(), 100u);
    EXPECT_EQ(trace.Number(0, "vertical"), 0.0);
    bool sawOn = false, offAfterOn = false;
    for (std::size_t i = 0; i < trace.rows.size(); ++i) {
        const double ft = trace.Number(i, "flight_time");
        if (ft > switchAt + 0.1 && ft < kEnd - 3.0) {
            EXPECT_EQ(trace.Number(i, "vertical"), 1.0) << "at " << ft;
        }
        if (trace.Number(i, "vertical") == 1.0) sawOn = true;
        if (sawOn && trace.Number(i, "vertical") == 0.0) offAfterOn = true;
    }
    EXPECT_TRUE(sawOn);
    EXPECT_TRUE(offAfterOn) << "switched back off on the ground";
}

INSTANTIATE_TEST_SUITE_P(RunwayAndDeck, VerticalFlight,
                         ::testing::Values(HoverCase{"F35", "0129", false, 1}, HoverCase{"F35", "0129", false, 4},
                                           HoverCase{"HAR", "0129", false, 2}, HoverCase{"HAR", "0129", false, 7},
                                           HoverCase{"F35", "0126", true, 3}, HoverCase{"F35", "0126", true, 5},
                                           HoverCase{"HAR", "0126", true, 1}, HoverCase{"HAR", "0126", true, 6}),
                         CaseName);

}  // namespace
