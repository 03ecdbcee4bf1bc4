// The scored challenges as the flight scenes build them from their boxes: the class of each
// box's result kind with its steps, and each kind's scorer fed in its scene: what it measures,
// when the flight wins, how the result is judged and what an online box reports.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "app/runner/headless_flight.h"
#include "core/level_step_landing.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "flight/flight_fixture.h"
#include "missions/challenge_levels.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

namespace {

using C = PlayBox::ChallengerType;

// Builds scored challenges through the real flight scenes and checks them from outside. Build
// selects a box, seeds the random sources, loads its scene into a fresh engine and returns the
// active level. The tests then compare that level with a table of expected classes and steps, or
// place its aircraft by hand, call Measure and end the flight with Win or LevelTimeOut. Results
// are read back from shared state: the game state, the box, the preferences and the score reports.
// Each Build replaces the engine, so take level pointers anew after it.
class Challenges : public FlightTest {
protected:
    // The services are emptied before each test because the scorer tests count reports: one left
    // over from another test would break the expected size of one.
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
        GameServices::ResetForTests();
    }
    void TearDown() override {
        GameServices::ResetForTests();
        FlightTest::TearDown();
    }
    // Returns null for an unknown box and also when the active level is not a Level_Challenge, so
    // callers assert on the result before using it.
    Level_Challenge* Build(const std::string& boxId, std::uint64_t seed = 5) {
        PlayBoxPtr box = PlayBox::Find(boxId);
        // EXPECT plus a plain return, because the fatal ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(box) << boxId;
        if (!box) return nullptr;
        Master::SelectedPlayBox = box;
        // Both random sources are seeded before the load, since the level is built while the scene
        // loads.
        engine::Random::InitState(seed);
        SeedLevelRuntimeRandom(static_cast<unsigned>(seed));
        // Off just for the load, so that the given seed decides the scene. The flag is static and
        // outlives the test, hence the switch back to true afterwards.
        Manager::SeedFromClock = false;
        engine_ = std::make_unique<engine::Engine>();
        engine_->LoadSceneNow(FlightSceneFor(box->sceneName()));
        Manager::SeedFromClock = true;
        return dynamic_cast<Level_Challenge*>(Level::ActiveLevel.get());
    }
    // Keeps the order of the steps, so comparing two such lists checks order and count as well as
    // kinds.
    static std::vector<std::string> Kinds(const Level& l) {
        std::vector<std::string> k;
        for (const auto& s : l.Steps) k.push_back(s->KindName());
        return k;
    }
};

// --- every box builds the class of its kind, with that kind's steps -------------------------------

const char* const kTO = "LevelStep_TakeOff";
const char* const kFly = "LevelStep_FlyTo";
const char* const kLandA = "LevelStep_LandingAirbase";
const char* const kLandC = "LevelStep_LandingCarrier";

// One expected row per challenge kind. The steps are a function of the built level because some
// kinds depend on its airport or destination.
struct KindSheet {
    C kind;
    std::type_index cls;
    // the step kinds; a take-off or landing "at the box's airport" or "at its destination" is
    // one of the two given, by whether the place is the carrier
    std::function<std::vector<std::string>(const Level_Challenge&)> steps;
};

// Either landing is preceded by a fly-to step. Only the exact name "CAR" gives the carrier; any
// other place, even an empty one, gives the airbase.
std::vector<std::string> Land(const std::string& place) {
    return place == "CAR" ? std::vector<std::string>{kFly, kLandC} : std::vector<std::string>{kFly, kLandA};
}
// The first list is taken by value, so appending changes a copy and not the caller's list.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// An empty airport also yields the runway take-off, so a kind that may start without an airport
// has to test for that before calling this.
std::string TakeOff(const Level_Challenge& l) { return l.Airport == "CAR" ? "LevelStep_TakeOffCarrier" : kTO; }

// Built on the first call and kept for the whole run, so pointers to its rows stay valid.
const std::vector<KindSheet>& Sheets() {
    static const std::vector<KindSheet> sheets = {
        {C::FastCarrierLanding, typeid(Level_FastCarrierLanding), [](auto&) { return Land("CAR"); }},
        {C::Hangar, typeid(Level_Hangar), [](auto&) { return std::vector<std::string>{kFly, "LevelStep_LandingHangar"}; }},
        {C::VerticalLanding, typeid(Level_VerticalLanding), [](auto&) { return Land("ARP"); }},
        {C::TakeoffLanding, typeid(Level_TakeoffLanding),
         [](const Level_Challenge& l) { return Join({TakeOff(l), "LevelStep_FlyUpTo"}, Land(l.Airport)); }},
        {C::Transfert, typeid(Level_Transfert),
         [](const Level_Challenge& l) {
             // The landing follows the destination, not the airport of departure: leaving an
             // airbase for "CAR" gives a runway take-off, a fly-to and a carrier landing. The
             // reference cast throws if the level is of another class.
             return Join({TakeOff(l)}, Land(dynamic_cast<const Level_Transfert&>(l).Destination));
         }},
        {C::Refuel, typeid(Level_RefuelChallenge), [](auto&) { return std::vector<std::string>{"LevelStep_Refuel"}; }},
        {C::HitPoint, typeid(Level_HitPoint), [](auto&) { return Land("ARP"); }},
        {C::ShortLanding, typeid(Level_ShortLanding), [](auto&) { return Land("ARP"); }},
        {C::SoftLanding, typeid(Level_SoftLanding), [](auto&) { return Land("ARP"); }},
        {C::FlyNear, typeid(Level_FlyNear), [](auto&) { return std::vector<std::string>{"LevelStep_FreeFlight"}; }},
        {C::MaxSpeed, typeid(Level_MaxSpeed),
         [](const Level_Challenge& l) {
             // Without an airport the speed run starts in free flight and has no take-off step.
             return l.Airport.empty() ? std::vector<std::string>{"LevelStep_FreeFlight"}
                                      : std::vector<std::string>{TakeOff(l), "LevelStep_FreeFlight"};
         }},
        {C::TouchAndGo, typeid(Level_TouchAndGo),
         [](const Level_Challenge& l) { return std::vector<std::string>{TakeOff(l), "LevelStep_TouchAndGo"}; }},
    };
    return sheets;
}

TEST_F(Challenges, EveryBoxBuildsTheClassOfItsKindWithItsSteps) {
    // Counted so that the test cannot pass by finding no challenges at all.
    int seen = 0;
    // Loops over a copy, so a change to the list during a scene load cannot invalidate the
    // iteration.
    for (const PlayBoxPtr& box : std::vector<PlayBoxPtr>(PlayBox::PlayBoxes)) {
        if (box->playBoxType != PlayBox::PlayBoxType::Challenge) continue;
        ++seen;
        const KindSheet* sheet = nullptr;
        for (const KindSheet& s : Sheets())
            if (s.kind == box->challengerType) sheet = &s;
        ASSERT_TRUE(sheet) << box->ID;
        Master::Aircraft = "F16";  // never the box's own: a challenge flies its box's aircraft
        Level_Challenge* l = Build(box->ID);
        ASSERT_TRUE(l) << box->ID << ": no challenge level";
        // typeid on the object gives its exact class, so a class derived from the expected one
        // fails too, which a dynamic_cast would let through.
        EXPECT_EQ(std::type_index(typeid(*l)), sheet->cls) << box->ID;
        EXPECT_EQ(l->AircraftModel(), box->aircraft) << box->ID;
        EXPECT_EQ(Kinds(*l), sheet->steps(*l)) << box->ID;
        // every step finds its object in the scene (the free flight of the speed run has none)
        for (const auto& s : l->Steps) {
            // The fly-near challenge also uses a free-flight step, but its step must have a
            // target, so it is not skipped.
            if (std::string(s->KindName()) == "LevelStep_FreeFlight" && box->challengerType != C::FlyNear) continue;
            EXPECT_TRUE(s->TargetGO.get()) << box->ID << " " << s->KindName() << " " << s->TargetName.value_or("");
        }
        EXPECT_FALSE(l->ActiveAircraft->Stato == ESPLOSO) << box->ID;
    }
    EXPECT_EQ(seen, 90) << "18 challenges in each of the five scenarios";
}

// --- each kind's scorer ---------------------------------------------------------------------------

Aircraft* Plane(Level& l) { return l.ActiveAircraft.get(); }
// Sets state, place and position directly, with no physics step in between; velocity is left
// alone. Leaving out the place clears the one set by an earlier call. Nothing is scored until
// Measure is called.
void Put(Level& l, const engine::Vector3& at, eAereoState state, const std::string& on = "") {
    Aircraft* a = Plane(l);
    a->Stato = state;
    a->AtterratoIn = on;
    l.ActiveAircraft.gameObject()->transform().setPosition(at);
}
engine::Vector3 At(const engine::Ref<engine::GameObject>& go) { return go->transform().position(); }
// A unit vector along the runway from one threshold to the other.
engine::Vector3 Along(const engine::Vector3& from, const engine::Vector3& to) {
    // The two points must differ, as equal ones would divide by zero.
    const engine::Vector3 d = to - from;
    return d * (1.0f / engine::Vec3::Magnitude(d));
}

// A row feeds one flight to a scorer and gives the expected outcome. The reported number is the
// result in hundredths, so 10 m is reported as 1000. A null board means that no report may be
// sent.
struct ScorerCase {
    const char* name;
    const char* box;
    C kind;
    bool lowerIsBetter;  // from the kind: times and distances lower, speed and counts higher
    bool timeLimitWins;
    std::function<void(Level_Challenge&)> fly;
    float saved;        // the stored record (0: none)
    const char* board;  // the leaderboard of an online box
    std::int64_t reported;
};
// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const ScorerCase& c, std::ostream* os) { *os << c.name; }

// The online times are exact in binary and fall on half a hundredth, which pins down the rounding:
// 40.375 s is 4037.5 and goes up to 4038, while 70.625 s is 7062.5 and goes down to 7062, the even
// neighbour each time.
const ScorerCase kScorers[] = {
    {"FastCarrierLandingTimesTheFlight", "0107", C::FastCarrierLanding, true, false,
     [](Level_Challenge& l) { l.LevelTime = 95.5f; }, 95.5f, nullptr, 0},
    {"HangarTimesTheFlightOnline", "0407", C::Hangar, true, false, [](Level_Challenge& l) { l.LevelTime = 60.125f; },
     60.125f, "hangar", 6012},  // 6012.5 hundredths to the even neighbour
    {"VerticalLandingTimesTheFlightOnline", "0308", C::VerticalLanding, true, false,
     [](Level_Challenge& l) { l.LevelTime = 40.375f; }, 40.375f, "vertical", 4038},
    {"TakeoffLandingTimesTheFlight", "0111", C::TakeoffLanding, true, false,
     [](Level_Challenge& l) { l.LevelTime = 100; }, 100, nullptr, 0},
    {"TransfertTimesTheFlight", "0112", C::Transfert, true, false, [](Level_Challenge& l) { l.LevelTime = 140; }, 140,
     nullptr, 0},
    {"RefuelTimesTheFlightOnline", "0208", C::Refuel, true, false, [](Level_Challenge& l) { l.LevelTime = 70.625f; },
     70.625f, "refuel", 7062},
    {"HitPointKeepsTheFirstTouchdownThroughABounce", "0110", C::HitPoint, true, false,
     [](Level_Challenge& l) {
         auto& h = dynamic_cast<Level_HitPoint&>(l);
         const engine::Vector3 target = At(h.targetCylinder);
         Put(l, target + engine::Vector3(0, 0, 900), INVOLO);  // beyond 400 m: 0
         l.Measure();
         EXPECT_EQ(l.Score, 0);
         // The first touchdown sets the result: the root of 144 + 25 is 13 m. Nothing measured
         // after it may change that.
         Put(l, target + engine::Vector3(12, 0, 5), ATERRA, l.Airport);  // 5-12-13
         l.Measure();
         // About 80 m off and well inside the 400 m, so a scorer that went on following the
         // aircraft in the air would lose the 13.
         Put(l, target + engine::Vector3(0, 3, 80), INVOLO);  // the bounce
         l.Measure();
         // A second touchdown farther out, which would give 150 if the last contact counted.
         Put(l, target + engine::Vector3(0, 0, 150), ATERRA, l.Airport);
         l.Measure();
     },
     13, nullptr, 0},
    {"ShortLandingMeasuresFromTheThresholdBehind", "0109", C::ShortLanding, true, false,
     [](Level_Challenge& l) {
         auto& s = dynamic_cast<Level_ShortLanding&>(l);
         // landing from runwaystart2's end towards runwaystart1: down 300 m in, stopped at 750 m
         const engine::Vector3 from = At(s.runwayStart2), dir = Along(from, At(s.runwayStart1));
         // Measured once in the air first, so the ground run starts from a change of state.
         Put(l, from + dir * 400.0f, INVOLO);
         l.Measure();
         // Steps of 5 m are exact in float, so the last position is exactly 750. The result is the
         // distance from the threshold, not the 450 m rolled since touchdown.
         for (float x = 300; x <= 750; x += 5) {
             Put(l, from + dir * x, ATERRA, l.Airport);
             l.Measure();
         }
     },
     750, nullptr, 0},
    {"SoftLandingKeepsTheLastSinkRateInTheAir", "0108", C::SoftLanding, true, false,
     [](Level_Challenge& l) {
         Aircraft* a = Plane(l);
         a->Stato = INVOLO;
         // Only the vertical part counts, with its sign turned: the sink of 4 is replaced by the
         // 1.5 of the next measurement.
         a->Body()->setVelocity(fm::Vec3{60, -4.0f, 0});
         l.Measure();
         a->Body()->setVelocity(fm::Vec3{60, -1.5f, 0});
         l.Measure();
         a->Stato = ATERRA;
         a->Body()->setVelocity(fm::Vec3{60, -6.0f, 0});  // the impact's own is not the result
         l.Measure();
     },
     1.5f, nullptr, 0},
    {"FlyNearKeepsTheClosestPassOnline", "0509", C::FlyNear, true, true,
     [](Level_Challenge& l) {
         const engine::Vector3 w = At(dynamic_cast<Level_FlyNear&>(l).targetWPT1);
         // Distances of 50, 10 and 100 m. The closest pass is in the middle, so keeping the first
         // or the last one would fail.
         for (const engine::Vector3& d : {engine::Vector3(0, 30, 40), engine::Vector3(0, 6, 8), engine::Vector3(0, 60, 80)}) {
             Put(l, w + d, INVOLO);
             l.Measure();
         }
     },
     10, "flynear", 1000},
    {"MaxSpeedTakesTheSpeedAtTheEndOnline", "0124", C::MaxSpeed, false, true,
     [](Level_Challenge& l) {
         // The speed is set in metres per second, 1852/3600 being one knot, while the result is
         // expected in knots.
         Plane(l)->Velocita = 1852.0f / 3600.0f * 900;  // 900 kn, then slower
         l.Measure();
         Plane(l)->Velocita = 1852.0f / 3600.0f * 800;
         l.Measure();
     },
     800, "maxspeed", 80000},
    {"TouchAndGoCountsTheCircuits", "0507", C::TouchAndGo, false, true,
     [](Level_Challenge& l) {
         // Skips the take-off at index 0 and goes straight to the touch-and-go step.
         l.SetStep(1);
         for (int i = 0; i < 3; ++i) l.NextStep();
         EXPECT_EQ(std::string(l.CurrentStep->KindName()), "LevelStep_TouchAndGo") << "the level stays on the step";
         // The step has to be open again after each circuit, or the next one could not be
         // completed.
         EXPECT_FALSE(l.CurrentStep->Accomplished);
     },
     3, nullptr, 0},
};

class Scorer : public Challenges, public testing::WithParamInterface<ScorerCase> {};

TEST_P(Scorer, MeasuresJudgesAndSaves) {
    const ScorerCase& c = GetParam();
    // Signed in for the offline boxes too, so their lack of reports comes from the box and not
    // from the missing sign-in.
    GameServices::SetSignedIn(true);
    Level_Challenge* l = Build(c.box);
    ASSERT_TRUE(l);
    PlayBoxPtr box = PlayBox::Find(c.box);
    ASSERT_EQ(box->challengerType, c.kind);
    EXPECT_EQ(box->isLowerBetter(), c.lowerIsBetter);
    // The game state is static, so it is set here to make sure that the WIN checked below comes
    // from this flight.
    Master::GameState = eGameState::PLAYING;
    c.fly(*l);
    // Speed, fly-near and touch-and-go flights are won when time runs out; the others have to be
    // won before that.
    if (c.timeLimitWins) l->LevelTimeOut();
    else l->Win();
    EXPECT_EQ(Master::GameState, eGameState::WIN);
    EXPECT_NEAR(engine::Prefs::GetFloat(box->RecordKey()), c.saved, 1e-3f);
    EXPECT_NEAR(box->score, c.saved, 1e-3f);
    if (c.board) {
        // Fatal on purpose: back() on an empty list is undefined, and a second report would be an
        // error as well.
        ASSERT_EQ(GameServices::ScoreReports().size(), 1u);
        EXPECT_EQ(GameServices::ScoreReports().back().leaderboardId, LeaderboardIds::IdOf(c.board));
        EXPECT_EQ(GameServices::ScoreReports().back().score, c.reported);
    } else {
        EXPECT_TRUE(GameServices::ScoreReports().empty());
    }
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, Scorer, testing::ValuesIn(kScorers),
                         [](const auto& i) { return std::string(i.param.name); });

// The counterpart of the time-limit wins above: for these kinds, running out of time loses the
// flight.
TEST_F(Challenges, TimedKindsFailAtTheTimeLimit) {
    for (const char* id : {"0107", "0110", "0111"}) {
        Level_Challenge* l = Build(id);
        ASSERT_TRUE(l);
        Master::GameState = eGameState::PLAYING;
        l->LevelTimeOut();
        EXPECT_EQ(Master::GameState, eGameState::GAMEOVER) << id;
        // Asks for the key itself, since reading a missing record gives 0 and would look like a
        // stored zero.
        EXPECT_FALSE(engine::Prefs::HasKey(PlayBox::Find(id)->RecordKey())) << id << ": a game over stores nothing";
    }
}

// A flight that measured nothing saves no record: a 0 would be the best lower-is-better result.
struct NoResultCase {
    const char* name;
    const char* box;
    std::function<void(Level_Challenge&)> fly;
};
void PrintTo(const NoResultCase& c, std::ostream* os) { *os << c.name; }

const NoResultCase kNoResults[] = {
    {"ShortLandingRolledLessThan20m", "0109",
     [](Level_Challenge& l) {
         auto& s = dynamic_cast<Level_ShortLanding&>(l);
         const engine::Vector3 from = At(s.runwayStart2), dir = Along(from, At(s.runwayStart1));
         // Four measurements from 300 to 315 m make a roll of 15 m, too short to count as a
         // landing.
         for (float x = 300; x <= 315; x += 5) {
             Put(l, from + dir * x, ATERRA, l.Airport);
             l.Measure();
         }
     }},
    {"FlyNearNeverFlew", "0207", [](Level_Challenge& l) {
         // The only measurement is taken on the ground, so there is no pass in the air to keep.
         Plane(l)->Stato = ATERRA;
         l.Measure();
     }},
};

class NoResult : public Challenges, public testing::WithParamInterface<NoResultCase> {};

TEST_P(NoResult, SavesNoRecordAndKeepsTheStoredOne) {
    const NoResultCase& c = GetParam();
    // The run without a record must come first, because the preference written by the second run
    // would still be there.
    for (bool stored : {false, true}) {
        PlayBoxPtr box = PlayBox::Find(c.box);
        if (stored) engine::Prefs::SetFloat(box->RecordKey(), 420);
        Level_Challenge* l = Build(c.box);
        ASSERT_TRUE(l);
        // Set after the build and different from both 0 and 420, so the 0 expected at the end must
        // have been written by this flight.
        box->score = 77;  // a run before in this session
        Master::GameState = eGameState::PLAYING;
        c.fly(*l);
        // The fly-near box wins at the time limit, the short landing by Win. The std::string makes
        // this compare text and not pointers.
        if (c.box == std::string("0207")) l->LevelTimeOut();
        else l->Win();
        EXPECT_EQ(Master::GameState, eGameState::WIN);
        EXPECT_EQ(engine::Prefs::GetFloat(box->RecordKey()), stored ? 420.0f : 0.0f);
        EXPECT_EQ(engine::Prefs::HasKey(box->RecordKey()), stored);
        EXPECT_EQ(box->score, 0) << "the result screen shows no result";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoResult, testing::ValuesIn(kNoResults),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Challenges, HitPointTargetStandsBetweenTheThresholds) {
    // t = 0 and 1 at the thresholds, clamped outside, linear between
    const engine::Vector3 a(0, 10, 0), b(0, 10, 3000);
    const std::pair<float, float> cases[] = {{0, 0}, {1, 3000}, {0.5f, 1500}, {-2, 0}, {3, 3000}, {0.85f, 2550}};
    for (const auto& [t, z] : cases) EXPECT_NEAR(HitPointTarget(a, b, t).z, z, 1e-3f) << t;
    Level_HitPoint* l = dynamic_cast<Level_HitPoint*>(Build("0110"));
    ASSERT_TRUE(l && l->targetCylinder.get());
    const engine::Vector3 p1 = At(l->runwayStart1), p2 = At(l->runwayStart2), c = At(l->targetCylinder);
    EXPECT_NEAR(engine::Vec3::Magnitude(c - p1), 0.85f * engine::Vec3::Magnitude(p2 - p1), 0.01f);
    // The two parts add up to the whole only if the target lies on the line between the
    // thresholds: 2550 + 450 = 3000 on a 3000 m runway. An offset sideways or in height makes the
    // sum larger.
    EXPECT_NEAR(engine::Vec3::Magnitude(c - p1) + engine::Vec3::Magnitude(p2 - c), engine::Vec3::Magnitude(p2 - p1), 0.01f);
}

TEST_F(Challenges, RefuelChallengeSetsItsFuelASecondIn) {
    Level_RefuelChallenge* l = dynamic_cast<Level_RefuelChallenge*>(Build("0208"));
    ASSERT_TRUE(l && l->WR.get());
    EXPECT_EQ(At(l->WR), l->RefuelPosition) << "the tanker waits where the template puts it";
    // Called directly, so the test need not run the flight for the second that passes before it.
    l->SetChallengeFuel();
    EXPECT_EQ(Plane(*l)->FuelLeft, 3300.0f);
}

// The developer's test levels of the world flight simulator are reached by no box, no "next" and
// no fallback of the flight scene: a run cannot name them.
TEST_F(Challenges, NoBoxReachesADeveloperTestLevel) {
    const std::set<std::string> developer = {"level6mission05", "level6mission06"};
    std::set<std::string> ids;
    // All IDs are gathered before the check, because a box may name a later one as its next.
    for (const PlayBoxPtr& box : PlayBox::PlayBoxes) ids.insert(box->ID);
    for (const PlayBoxPtr& box : PlayBox::PlayBoxes) {
        EXPECT_EQ(developer.count(box->levelName), 0u) << box->ID;
        const std::string& next = box->nextID;
        // Four forms are allowed: empty, "nexttab", a name starting with "scene" (rfind from
        // position 0 tests the prefix only), or the ID of a known box.
        EXPECT_TRUE(next.empty() || next == "nexttab" || next.rfind("scene", 0) == 0 || ids.count(next))
            << box->ID << " -> " << next;
    }
    EXPECT_EQ(ids.count(Manager().TestLevel), 1u) << "the scene's fallback is a box of the catalogue";
    for (const std::string& level : developer) {
        FlightOptions o;
        o.box = level;
        o.seconds = 1;
        // The headless run makes its own engine, so the fixture's is released first.
        engine_.reset();
        // The run must refuse the name with code 2; a completed flight returns 0.
        EXPECT_EQ(RunHeadlessFlight(o), 2) << level;
    }
}

}  // namespace
