// The refuelling practice of the canyon scenario (box "0230"): the tanker placed at random in an
// 8 km square around the scene origin at its template's height, the small fuel load from 1 s
// into the flight shown at once on the gauge, the three steps (refuel, fly to a scenario airport,
// land there), and the whole practice flown: refuelled behind the tanker, then to the airport.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <set>

#include "app/runner/headless_flight.h"
#include "cockpit/gui_hud.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/level_step_refuel.h"
#include "core/master.h"
#include "core/state_manager.h"
#include "core/tanker.h"
#include "engine/base/json.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/ui/widget.h"
#include "flight/flight_fixture.h"
#include "missions/refuel_practice.h"
#include "test_pilot.h"

namespace {

// Each test flies a headless run through the fixture's Fly, and a callback passed to it looks at
// the live level while the run lasts. The callbacks look the level up again on each call, copy
// what they need into locals of the test, and the assertions on those locals follow once the run
// has ended. The last test hands the callback to a pilot object instead, which chooses its
// manoeuvre from the aircraft's state and the level's step index, and latches the moments of
// contact and release. Those times and the fuel are then checked along with the JSON report that
// Fly returns.
constexpr float kDeg = 57.29578f;

class RefuelPractice : public FlightTest {
protected:
    // Runs one whole flight and returns its parsed report. The pilot callback is moved into the
    // options, and the references it captures must stay valid until the run returns.
    engine::Json Fly(double seconds, std::function<void(double)> pilot, std::uint64_t seed = 3,
                     const std::string& aircraft = "F18") {
        FlightOptions o;
        o.box = "0230";
        o.aircraft = aircraft;
        o.seed = seed;
        o.seconds = seconds;
        o.report = Path("report.json");
        o.trace = Path("trace.csv");
        o.pilot = std::move(pilot);
        engine_.reset();  // the run makes its own engine
        // GoogleTest's ASSERT macros need a void function, so a failed run is recorded here as a
        // non-fatal failure and the report is still opened and parsed.
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in);
    }
    // Null when no level is active or when the active one is of another type, so callers test the
    // result on each call before they use it.
    static Level_Refuel* Practice() { return dynamic_cast<Level_Refuel*>(Level::ActiveLevel.get()); }
};

TEST_F(RefuelPractice, TankerLandsAtRandomInAnEightKilometreSquareAtItsHeight) {
    std::set<std::pair<float, float>> spots;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // NaN marks "no tanker seen": the callback overwrites it on each call that finds one, so
        // the last position seen is kept and a run without a tanker fails at the assertion below.
        engine::Vector3 p(NAN);
        Fly(0.2, [&](double) {
            if (Level_Refuel* l = Practice(); l && l->WR) p = l->WR->transform().position();
        }, seed);
        ASSERT_FALSE(std::isnan(p.x)) << "no tanker";
        // The range is half open, with -4000 allowed and 4000 not, and both horizontal axes are
        // held to it separately, which makes a square and not a circle.
        for (float c : {p.x, p.z}) {
            EXPECT_GE(c, -4000.0f);
            EXPECT_LT(c, 4000.0f);
            EXPECT_EQ(c, std::floor(c)) << "whole metres";
        }
        EXPECT_FLOAT_EQ(p.y, Level_Refuel::kTankerHeight);
        spots.insert({p.x, p.z});
    }
    // The set drops repeated x and z pairs, so with six seeds one coincidence is tolerated, while
    // a fixed position would leave a single entry.
    EXPECT_GE(spots.size(), 5u) << "a new spot each flight";
}

TEST_F(RefuelPractice, StartsWithThirtyThreeHundredKilogramsFromOneSecondIn) {
    float fuelEarly = -1, fuelLate = -1, gaugeFraction = -1, initial = 0;
    std::string gaugeSprite;
    Fly(1.5, [&](double t) {
        Level_Refuel* l = Practice();
        Aircraft* a = l ? l->ActiveAircraft.get() : nullptr;
        StateManager* sm = StateManager::ActiveStateManager.get();
        if (!a || !sm) return;
        initial = a->InitialFuel;
        // Overwritten until 0.9 s, so it ends as the last reading before the change. The gap from
        // 0.9 to 1.05 s keeps both readings clear of the exact frame of the switch.
        if (t < 0.9) fuelEarly = a->FuelLeft;
        // The negative start value makes this a latch: fuel, gauge fraction and picture are all
        // taken in the same call, the first one after 1.05 s, so they can be compared with each
        // other.
        if (t > 1.05 && fuelLate < 0) {
            fuelLate = a->FuelLeft;
            // The state manager's FuelLeft is checked as a fraction of the full tank, unlike the
            // aircraft's field of the same name, which is compared with a mass.
            gaugeFraction = sm->FuelLeft;
            for (GUIFuel* g : l->Gui->GetComponentsInChildren<GUIFuel>(true))
                if (g->sprite) gaugeSprite = g->sprite->spriteName;
        }
    });
    // Without a tank larger than the load, the check on the early reading could not tell a full
    // tank from the practice's load.
    ASSERT_GT(initial, Level_Refuel::kStartFuel) << "a tank larger than the practice's load";
    EXPECT_GT(fuelEarly, Level_Refuel::kStartFuel) << "the load comes 1 s in, not before";
    EXPECT_NEAR(fuelLate, 3300.0f, 5.0f);
    EXPECT_NEAR(gaugeFraction, 3300.0f / initial, 0.002f);
    // the seven-step gauge, at once: a fraction in (0.32, 0.48] shows the fourth picture
    const float f = 3300.0f / initial;
    // The expected picture follows from the aircraft's own tank size, so the test does not depend
    // on one figure. A tank of 8000, for example, gives 3300 / 8000 = 0.4125, which is above 0.32
    // but not above 0.48, hence FUEL_3.
    const std::string expected = f > 0.48f ? "FUEL_4" : f > 0.32f ? "FUEL_3" : f > 0.16f ? "FUEL_2" : "FUEL_1";
    EXPECT_EQ(gaugeSprite, expected);
}

TEST_F(RefuelPractice, RefuelsThenFliesToAScenarioAirportAndLandsThere) {
    std::vector<LevelStepPtr> steps;
    bool measuresTheTanker = false;
    Fly(0.2, [&](double) {
        // The steps are copied once, on the first call that finds the level. The tanker is
        // compared with the first step's target here, while the level is live, and only the result
        // is kept for after the run.
        if (Level_Refuel* l = Practice(); l && steps.empty()) {
            steps = l->Steps;
            measuresTheTanker = l->WR && steps.size() == 3 && steps[0]->TargetGO.get() == l->WR.get();
        }
    });
    // Fatal, because the lines below index the three steps directly.
    ASSERT_EQ(steps.size(), 3u);
    const auto* refuel = dynamic_cast<const LevelStep_Refuel*>(steps[0].get());
    ASSERT_TRUE(refuel);
    EXPECT_EQ(refuel->TargetName.value_or(""), "WR");
    EXPECT_TRUE(measuresTheTanker);
    EXPECT_EQ(refuel->Distance, 2500);
    EXPECT_EQ(refuel->AltLimit, 0);
    EXPECT_EQ(refuel->MessageBriefing, engine::Localization::Get("msg_inflightrefuel"));
    EXPECT_EQ(refuel->Message->text, engine::Localization::Get("msg_inflightrefueldesc"));
    EXPECT_EQ(refuel->AudioClipName, "flynextwaypoint");
    const auto* fly = dynamic_cast<const LevelStep_FlyTo*>(steps[1].get());
    ASSERT_TRUE(fly);
    const std::string airport = fly->TargetName.value_or("");
    // Any of the three airports will do for this step, but the name is kept because the landing
    // step must then have the same one.
    EXPECT_TRUE(airport == "ARP1" || airport == "ARP2" || airport == "ARP3") << airport;
    EXPECT_EQ(fly->Distance, 5000);
    EXPECT_TRUE(fly->MessageBriefing.empty());
    EXPECT_EQ(fly->Message->text, engine::Localization::Get("msg_flytoairbase"));
    EXPECT_EQ(fly->AudioClipName, "flyairbase");
    const auto* land = dynamic_cast<const LevelStep_LandingAirbase*>(steps[2].get());
    ASSERT_TRUE(land);
    EXPECT_EQ(land->TargetName.value_or(""), airport) << "the same airport";
    EXPECT_EQ(land->MessageBriefing, engine::Localization::Get("msg_landonairbase"));
    EXPECT_EQ(land->Message->text, engine::Localization::Get("msg_clearedland"));
    EXPECT_EQ(land->AudioClipName, "landairbase");
}

// Flies the practice: to the tanker at its height; once the rig is out (inside 2500 m, the tanker
// flying on the aircraft's heading), onto the point where the hold puts the aircraft, closing from
// behind; held while refuelling; then to the practice's airport and down onto its runway.
class PracticePilot : public TestPilot {
public:
    // Seconds as passed to Fly; -1 means the event has not happened. Each is set once and not
    // moved afterwards.
    double contactAt = -1, releasedAt = -1;
    // Both are read in the call that sets releasedAt, before the flight to the airport burns any
    // more fuel.
    float fuelAtRelease = 0, initialFuel = 0;

    // Called repeatedly during the run, it picks one phase per call: hands off while refuelling,
    // the airport once released, otherwise the approach to the tanker. The refuelling test must
    // come first, since the next one takes a past contact to mean a release.
    void Fly(double t) {
        Level_Refuel* level = dynamic_cast<Level_Refuel*>(Level::ActiveLevel.get());
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* tanker = level ? level->WR.get() : nullptr;
        Sense s;
        if (!a || !tanker || !Read(s) || Master::GameState != eGameState::PLAYING) return;
        if (a->Stato == REFUELING) {
            if (contactAt < 0) contactAt = t;
            return;
        }
        // A contact that is no longer in progress is a release. The step index also sends the
        // pilot on if the step ended without a contact being seen; contactAt then stays -1 and the
        // test reports it.
        if (contactAt >= 0 || level->CurrentStepIndex > 0) {
            if (releasedAt < 0) {
                releasedAt = t;
                fuelAtRelease = a->FuelLeft;
                initialFuel = a->InitialFuel;
            }
            // Built from the landing step's target, and built again on later calls for as long as
            // the pilot object tests false.
            if (!airfield_ || !*airfield_)
                airfield_ = std::make_unique<AirfieldPilot>(level->Steps[2]->TargetGO.get());
            airfield_->Fly(t);
            return;
        }
        engine::Transform& tt = tanker->transform();
        auto* flight = tanker->GetComponent<E767>();
        const bool rigOut = flight && flight->enabled();
        if (!rigOut) {
            // to the tanker, at its height
            const engine::Vector3 d = tt.position() - s.position;
            // Headings run clockwise from +z, so x comes first in atan2: a tanker 1000 m along x
            // and 1000 m along z gives 45 degrees.
            HoldHeading(s, std::atan2(d.x, d.z) * kDeg);
            HoldHeight(s, tt.position().y);
            HoldSpeed(s, 150);
            return;
        }
        const fm::Vec3 o = a->RefuelOffset;
        // The offset is in the tanker's own axes, so the aim point moves and turns with it.
        const engine::Vector3 aim = tt.TransformPoint(engine::Vector3(o.x, o.y, o.z));
        const float hdg = tt.eulerAngles().y;
        const engine::Vector3 rel = aim - s.position;
        // Positive along means the point is still ahead, positive cross that it lies to the right,
        // both in the tanker's axes.
        const float along = engine::Vec3::Dot(rel, tt.forward()), cross = engine::Vec3::Dot(rel, tt.right());
        // The floor keeps the division below away from zero at low speed.
        const float v = std::max(a->Velocita, 60.0f);
        const float lateral = std::clamp(0.35f * cross, -12.0f, 12.0f);
        // The sideways error becomes a closing speed, then the heading offset that yields it. With
        // cross at 20 m, lateral is 7 m/s; at 150 m/s the ratio is 0.047, about 2.7 degrees to the
        // right of the tanker's heading.
        HoldHeading(s, hdg + std::asin(std::clamp(lateral / v, -0.3f, 0.3f)) * kDeg, 15, 1.5f);
        HoldVerticalSpeed(s, std::clamp(0.5f * rel.y, -8.0f, 8.0f));
        // The closing speed shrinks with distance but stays between 3 and 30 m/s: 200 m gives 16,
        // and 20 m gives 1.6, raised to 3 so that the approach does not stall short of the point.
        // The whole is kept at 1.3 times the stall speed or more.
        HoldSpeed(s, std::max(flight->Speed + std::clamp(0.08f * along, 3.0f, 30.0f), 1.3f * s.stallSpeed));
    }

private:
    std::unique_ptr<AirfieldPilot> airfield_;
};

struct PracticeCase {
    std::string aircraft;
    std::uint64_t seed;
};
// GoogleTest finds this overload by name and prints it for the parameter in place of raw bytes.
void PrintTo(const PracticeCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class FlownPractice : public RefuelPractice, public testing::WithParamInterface<PracticeCase> {};

TEST_P(FlownPractice, RefuelledThenLandedAtTheAirport) {
    const PracticeCase& c = GetParam();
    PracticePilot pilot;
    const engine::Json r = Fly(900, [&](double t) { pilot.Fly(t); }, c.seed, c.aircraft);
    // Both moments must exist before their difference means anything, since -1 stands for an event
    // that did not happen.
    ASSERT_GE(pilot.contactAt, 0) << "no contact";
    ASSERT_GE(pilot.releasedAt, 0) << "not released";
    EXPECT_NEAR(pilot.releasedAt - pilot.contactAt, LevelStep_Refuel::kHoldSeconds, 0.1);
    EXPECT_GE(pilot.fuelAtRelease, 0.999f * pilot.initialFuel) << "full at release";
    EXPECT_EQ(r["steps_completed"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"LevelStep_Refuel", "LevelStep_FlyTo", "LevelStep_LandingAirbase"}))
        << r["aircraft"].dump();
    EXPECT_EQ(r["game_state"], "WIN") << r["end_message"];
    EXPECT_EQ(r["screen"], "Win");
    EXPECT_EQ(engine::Prefs::GetFloat("score_inflightrefuel"), 0.0f) << "the practice keeps no score";
    std::printf("%s seed %llu: contact at %.0f s, released at %.0f s, won at %.0f s of level time\n",
                c.aircraft.c_str(), static_cast<unsigned long long>(c.seed), pilot.contactAt, pilot.releasedAt,
                r["level_time"].get<double>());
}

// The practice flies the player's aircraft: those that take fuel in flight.
INSTANTIATE_TEST_SUITE_P(AircraftAndSeed, FlownPractice,
                         testing::Values(PracticeCase{"F18", 3}, PracticeCase{"F18", 8}, PracticeCase{"F16", 5},
                                         PracticeCase{"A10", 11}),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

}  // namespace
