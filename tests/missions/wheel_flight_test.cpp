// The wheels as drawn over real flights: tyre smoke puffs once per wheel when a landing on the
// runway puts the aircraft on its wheels, never on a taxi nor on the deck (the deck's states are
// not the rolling one); the drawn strut follows the wheel's suspension inside its travel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>

#include "aircraft/aircraft_contacts.h"
#include "aircraft/wheel_effects.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_step_navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "flight/flight_fixture.h"
#include "frontend/render/flight_scene_dressing.h"
#include "test_pilot.h"

namespace {

// Flies a runway landing, a taxi run or a carrier landing without a display and checks the wheels'
// smoke and struts on the way. The case's kind picks the box, the length of the run and who
// steers: one of two landing pilots, or a script of timed inputs. The pilot callback steers first
// and then samples the aircraft's state, smoke and wheels into a WheelWatch. The expectations read
// that record after the flight has ended, so a brief fault in mid-flight still shows.
enum class Kind { RunwayLanding, Taxi, CarrierTrap };

struct WheelCase {
    Kind kind;
    const char* aircraft;
    std::uint64_t seed;
};

const char* KindName(Kind k) { return k == Kind::RunwayLanding ? "runway" : k == Kind::Taxi ? "taxi" : "trap"; }

void PrintTo(const WheelCase& c, std::ostream* os) { *os << KindName(c.kind) << " " << c.aircraft << " seed " << c.seed; }

class WheelFlight : public FlightTest, public ::testing::WithParamInterface<WheelCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

// The callback fills this and the test body reads it after the run. Times of -1 mean "not seen
// yet", and the huge opposite starting values of minTravel and maxTravel let the first sample
// replace both.
struct WheelWatch {
    int puffs = 0;
    double firstPuffAt = -1, touchdownAt = -1;
    bool smokeStoppedAfterPuff = false, smokeEmittedAtPuff = false;
    float maxTravelOver = 0.f, minTravel = 1e9f, maxTravel = -1e9f;  // beyond the suspension, m
    bool bound = true, meshFollows = true;
    int groundFrames = 0;
    bool flew = false;
    int touchdowns = 0;
    std::map<const Wheel*, std::array<float, 3>> expected;  // the last three frames' heights
};

TEST_P(WheelFlight, SmokeOnTouchdownOnlyAndStrutsWithinTheirTravel) {
    const WheelCase& c = GetParam();
    FlightOptions o;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    std::unique_ptr<RunwayLandingPilot> runwayPilot;
    std::unique_ptr<CarrierLandingPilot> carrierPilot;
    if (c.kind == Kind::RunwayLanding) {
        o.box = "0128";
        o.seconds = 420;
    } else if (c.kind == Kind::Taxi) {
        o.box = "0129";
        o.seconds = 25;
        // Each line is a time, a control and a value: a quarter throttle from the start, then at
        // 12 s throttle closed and brake on. The 25 s run leaves 13 s to slow down, which the
        // low-speed strut samples below rely on.
        WriteFile("taxi.txt", "0 throttle 0.25\n12 throttle 0\n12 brake 1\n");
        o.input = Path("taxi.txt");
    } else {
        o.box = "0125";
        o.seconds = 400;
    }
    o.onEngine = [](engine::Engine&, std::function<double()>) { InstallFlightSceneDresser(); };
    WheelWatch w;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
        if (!a || !go) return;
        if (c.kind == Kind::RunwayLanding) {
            // Built on the first frame that has the runway, since its position comes from the
            // loaded level. Until then the return skips the sampling below as well.
            if (!runwayPilot) {
                auto* step = dynamic_cast<LevelStep_FlyTo*>(level->Steps[0].get());
                engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
                engine::GameObject* runway = airport ? Level::FindGO(airport, "runway") : nullptr;
                if (!runway) return;
                const engine::Transform& tr = runway->transform();
                engine::GameObject* marker = Level::FindGO(airport, "TakeoffTag");
                // The aiming point lies 100 m behind the marker along the runway's forward
                // direction. Its height is taken from the runway and not from the marker.
                const engine::Vector3 threshold = marker->transform().position() - tr.forward() * 100.0f;
                runwayPilot = std::make_unique<RunwayLandingPilot>(
                    engine::Vector3(threshold.x, tr.position().y, threshold.z), tr.eulerAngles().y, tr.position().y + 500);
            }
            runwayPilot->Fly(t);
        } else if (c.kind == Kind::CarrierTrap) {
            if (!carrierPilot) {
                engine::GameObject* carrier = level->ActiveCarrier.get();
                engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
                if (!ship) return;
                carrierPilot = std::make_unique<CarrierLandingPilot>(ship, engine::Vector3(0.4f, 20.0f, -133.0f), -9.0f);
            }
            carrierPilot->Fly(t);
        }
        // The first 5 s are left out so that an aircraft starting in this state is not taken for
        // one that has landed. Later bounces leave the first time in place.
        if (w.touchdownAt < 0 && a->Stato == ATERRA && t > 5.0) w.touchdownAt = t;
        // touchdowns: onto the wheels after flying (a bounce is a second one)
        if (a->Stato == INVOLO) w.flew = true;
        // Clearing flew makes a stay on the ground count once, however many frames it lasts. The
        // sequence INVOLO, ATERRA, ATERRA, INVOLO, ATERRA gives two touchdowns.
        if (w.flew && a->Stato == ATERRA) {
            ++w.touchdowns;
            w.flew = false;
        }
        int puffs = 0;
        bool emitting = false;
        for (WheelSmoke* s : go->GetComponentsInChildren<WheelSmoke>(true)) {
            puffs += s->puffs;
            if (engine::ParticleSystem* ps = s->smokeParticleSystem()) emitting = emitting || ps->isEmitting();
        }
        if (puffs > w.puffs && w.firstPuffAt < 0) w.firstPuffAt = t;
        // Both comparisons need the previous frame's total, so they must come before w.puffs is
        // updated. A later puff overwrites this flag, which therefore describes the latest one.
        if (puffs > w.puffs) w.smokeEmittedAtPuff = emitting;
        w.puffs = puffs;
        // One frame without emission inside this window is enough. For a first puff at 100.0 s the
        // window runs from 100.6 to 101.0 s, leaving a 0.1 s margin after the half second.
        if (w.firstPuffAt >= 0 && t > w.firstPuffAt + 0.6 && t < w.firstPuffAt + 1.0 && !emitting)
            w.smokeStoppedAfterPuff = true;
        // Wider than the touchdown test, which takes ATERRA alone: a carrier landing must also
        // yield ground frames and strut samples.
        const bool onWheels = a->Stato == ATERRA || a->Stato == ATTERRATOBASE || a->Stato == INPONTE || a->Stato == APPONTATO;
        for (Wheel* wh : go->GetComponentsInChildren<Wheel>(true)) {
            engine::Transform* mesh = wh->WheelMesh.get();
            if (!mesh) {
                w.bound = false;
                continue;
            }
            auto* wc = wh->gameObject().GetComponent<engine::WheelCollider>();
            const float travel = wh->Compression();
            // Positive when the travel leaves the range from 0 to suspensionDistance at either
            // end. With a distance of 0.30, a travel of 0.35 gives 0.05 and one of -0.02 gives
            // 0.02.
            w.maxTravelOver = std::max({w.maxTravelOver, -travel, travel - wc->suspensionDistance});
            if (onWheels && a->Velocita < 3.f) {
                w.minTravel = std::min(w.minTravel, travel);
                w.maxTravel = std::max(w.maxTravel, travel);
            }
            // the drawn wheel stands where the suspension held the tyre a frame or two ago (the
            // wheel moves it before it reads its contact, and the pilot may read before both)
            auto& seen = w.expected[wh];
            const float expected = wh->wheelMeshOffsetY + wh->transform().localPosition().y + wh->currentPositionY;
            // Drops the oldest height and appends the newest. A wheel's entry starts as three
            // zeros, which stay among the candidates for its first two frames.
            seen = {seen[1], seen[2], expected};
            if (t > 0.5 && std::none_of(seen.begin(), seen.end(), [&](float e) {
                    return std::abs(mesh->localPosition().y - e) < 1e-3f;
                }))
                w.meshFollows = false;
        }
        if (onWheels) ++w.groundFrames;
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_TRUE(w.bound) << "every wheel has its drawn strut";
    EXPECT_TRUE(w.meshFollows);
    // the rough ride off the runway grows the tyre by up to 0.06 m, which the travel measures too
    EXPECT_LT(w.maxTravelOver, 0.07f) << "the contact stays within the suspension's travel";
    ASSERT_GT(w.groundFrames, 0);
    // Without a slow sample on the wheels maxTravel is still -1e9, and the spring check is skipped
    // instead of failing.
    if (w.maxTravel > -1e8f) {
        EXPECT_GT(w.maxTravel, 0.01f) << "slow on its wheels it sits on its springs";
    }
    if (c.kind == Kind::RunwayLanding) {
        ASSERT_GE(w.touchdownAt, 0.0) << "it landed";
        EXPECT_GE(w.touchdowns, 1);
        // The factor is three wheels, so a landing with one bounce has two touchdowns and must
        // show six puffs.
        EXPECT_EQ(w.puffs, 3 * w.touchdowns) << "one puff per wheel and touchdown";
        EXPECT_NEAR(w.firstPuffAt, w.touchdownAt, 0.05);
        EXPECT_TRUE(w.smokeEmittedAtPuff);
        EXPECT_TRUE(w.smokeStoppedAfterPuff) << "a puff lasts half a second";
    } else {
        EXPECT_EQ(w.puffs, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flights, WheelFlight,
    ::testing::Values(WheelCase{Kind::RunwayLanding, "F18", 11}, WheelCase{Kind::RunwayLanding, "A6", 4},
                      WheelCase{Kind::RunwayLanding, "C130", 11}, WheelCase{Kind::Taxi, "F18", 3},
                      WheelCase{Kind::Taxi, "C130", 5}, WheelCase{Kind::CarrierTrap, "F18", 1},
                      WheelCase{Kind::CarrierTrap, "A6", 4}),
    [](const auto& i) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names,
        // hence forms such as runway_F18_seed11.
        return std::string(KindName(i.param.kind)) + "_" + i.param.aircraft + "_seed" + std::to_string(i.param.seed);
    });

}  // namespace
