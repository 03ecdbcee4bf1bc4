// The landing competitions: the score ring of the last ten landings, the points by wire and time,
// the best total, the landing statistics, the game over that scores 0 after 10 s, and the starts
// of the fast competition (astern of the carrier's run or on an airport's extended centre line).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "app/runner/headless_flight.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "flight/flight_fixture.h"
#include "frontend/flight_screens.h"
#include "missions/landing_competitions.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

namespace {

// These tests check how the landing competitions score, store and start flights, without flying
// any. Most build a level with a fixed seed, set its wire, time and game state by hand, call the
// scoring method and then read the saved preferences, service reports and top screen; the ring
// cases call the score function directly. The preferences are the shared state: LandScore1 to
// LandScore10 hold the ring and the Stat keys the totals. Missing keys are part of what is
// expected, so a test must begin without leftovers from another.
std::string Slot(int i) { return "LandScore" + std::to_string(i); }

class Competitions : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
        // Sign-in and score reports are static and outlive a fixture, so they are cleared both
        // before and after; a leftover report would break the test that expects exactly one.
        GameServices::ResetForTests();
    }
    void TearDown() override {
        GameServices::ResetForTests();
        FlightTest::TearDown();
    }
    // Loads the competition of a play box and returns its level, or null when the box is unknown
    // or the loaded level is of another type, so callers must check it. Each call replaces the
    // engine, so a loop has to take the level afresh and not keep the pointer from its last round.
    Level_LandingCompetitionBase* Build(const std::string& boxId, const std::string& aircraft, std::uint64_t seed) {
        PlayBoxPtr box = PlayBox::Find(boxId);
        EXPECT_TRUE(box) << boxId;
        // A fatal gtest assertion needs a void function, so the failure is recorded by the line
        // before and the null return is explicit.
        if (!box) return nullptr;
        Master::SelectedPlayBox = box;
        Master::Aircraft = aircraft;
        // Both random sources get the same seed before the scene loads, because the start is drawn
        // during the load.
        engine::Random::InitState(seed);
        SeedLevelRuntimeRandom(static_cast<unsigned>(seed));
        // Off only while the scene loads, so that the clock does not replace the seed; it is a
        // static, so it has to be put back for later tests.
        Manager::SeedFromClock = false;
        engine_ = std::make_unique<engine::Engine>();
        engine_->LoadSceneNow(FlightSceneFor(box->sceneName()));
        Manager::SeedFromClock = true;
        return dynamic_cast<Level_LandingCompetitionBase*>(Level::ActiveLevel.get());
    }
    static std::vector<int> Ring() {
        std::vector<int> r;
        // -1 marks a missing key, which keeps an empty slot apart from a stored score of 0.
        for (int i = 1; i <= 10; ++i) r.push_back(engine::Prefs::HasKey(Slot(i)) ? engine::Prefs::GetInt(Slot(i)) : -1);
        return r;
    }
};

// --- the ring -------------------------------------------------------------------------------------

struct RingCase {
    const char* name;
    std::map<int, int> before;  // slot -> points
    int points;
    std::vector<int> after;  // -1: no key
    // What the push returns: the sum over the occupied slots after the new score is in.
    int total;
};
void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

// With slots 1, 2 and 4 taken, 300 goes to slot 3 and the total is 100 + 200 + 300 + 400 = 1000.
// In a full ring slot 1 drops out, the rest move down one and the new score takes slot 10: 2 + 3 +
// ... + 11 = 65. A zero does the same, so nine scores of 5000 remain and the total falls to 45000.
const RingCase kRings[] = {
    {"FirstScoreGoesToSlot1", {}, 900, {900, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 900},
    {"AGapIsFilledFirst", {{1, 100}, {2, 200}, {4, 400}}, 300, {100, 200, 300, 400, -1, -1, -1, -1, -1, -1}, 1000},
    {"TheEleventhShiftsTheRing",
     {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}},
     11,
     {2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     65},
    {"AZeroEntersAndLowersTheTotal",
     {{1, 5000}, {2, 5000}, {3, 5000}, {4, 5000}, {5, 5000}, {6, 5000}, {7, 5000}, {8, 5000}, {9, 5000}, {10, 5000}},
     0,
     {5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 0},
     45000},
};

class ScoreRing : public Competitions, public testing::WithParamInterface<RingCase> {};

TEST_P(ScoreRing, TakesTheScoreAndSums) {
    const RingCase& c = GetParam();
    for (const auto& [slot, points] : c.before) engine::Prefs::SetInt(Slot(slot), points);
    EXPECT_EQ(PushLandingScore(c.points), c.total);
    EXPECT_EQ(Ring(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScoreRing, testing::ValuesIn(kRings),
                         [](const auto& i) { return std::string(i.param.name); });

// --- points by wire and time -----------------------------------------------------------------------

struct PointsCase {
    const char* box;
    bool won;
    int wire;
    float seconds;
    int points;
};
void PrintTo(const PointsCase& c, std::ostream* os) {
    *os << c.box << (c.won ? " won" : " lost") << " wire " << c.wire << " after " << c.seconds << " s";
}

// Part seconds are dropped: for 9902 on wire 0, 125.4 s costs 1250 of 3500 and leaves 2250.
// Results stop at 0, as 3500 less 4000 shows at 400 s. The starting points of 9901 are half those
// of 9902, so wire 3 after 30 s gives 5000 - 300 = 4700. A lost flight and a wire outside 0 to 4
// give 0.
const PointsCase kPoints[] = {
    // the competition's table less 10 points a whole second
    {"9902", true, 0, 125.4f, 2250}, {"9902", true, 0, 400, 0},     {"9902", true, 1, 0.5f, 5000},
    {"9902", true, 2, 10, 7400},     {"9902", true, 3, 10, 9900},   {"9902", true, 4, 10, 4900},
    {"9902", true, 5, 10, 0},        {"9902", false, 3, 10, 0},     {"9901", true, 0, 30.99f, 1450},
    {"9901", true, 1, 30, 2200},     {"9901", true, 2, 30, 3450},   {"9901", true, 3, 30, 4700},
    {"9901", true, 4, 30, 2200},     {"9901", true, 3, 1000, 0},
};

class Points : public Competitions, public testing::WithParamInterface<PointsCase> {};

TEST_P(Points, FromTheTableLessTheTime) {
    const PointsCase& c = GetParam();
    Level_LandingCompetitionBase* l = Build(c.box, "F18", 3);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Points(c.won, c.wire, c.seconds), c.points);
}

// The time is written in tenths of a second because a gtest name may not hold a decimal point;
// 125.4 s becomes 1254ds. Two cases that give the same name would be rejected.
INSTANTIATE_TEST_SUITE_P(Table, Points, testing::ValuesIn(kPoints), [](const auto& i) {
    const PointsCase& c = i.param;
    return std::string("box") + c.box + (c.won ? "_won" : "_lost") + "_wire" + std::to_string(c.wire) + "_" +
           std::to_string(int(c.seconds * 10)) + "ds";
});

// --- the end of a flight ---------------------------------------------------------------------------

TEST_F(Competitions, AWinScoresCountsAndReportsTheTotal) {
    GameServices::SetSignedIn(true);
    // Wire 3 after 20.7 s gives 10000 - 200 = 9800 in slot 2. With the 3000 already in slot 1 the
    // total is 12800, which beats the stored best of 10000.
    engine::Prefs::SetInt(Slot(1), 3000);
    engine::Prefs::SetInt("StatBestScore", 10000);
    Level_LandingCompetitionBase* l = Build("9902", "F18", 3);
    ASSERT_TRUE(l);
    Master::GameState = eGameState::PLAYING;
    l->ActiveAircraft->WireNumber = 3;
    l->LevelTime = 20.7f;
    l->Win();
    EXPECT_EQ(Ring(), (std::vector<int>{3000, 9800, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(engine::Prefs::GetInt("StatBestScore"), 12800);
    EXPECT_TRUE(l->NewRecord);
    EXPECT_EQ(engine::Prefs::GetInt("StatTotalLandings"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("StatLandingsWire3"), 1);
    // The key itself is tested, since reading a missing key as a number would look the same as a
    // count of 0.
    EXPECT_FALSE(engine::Prefs::HasKey("StatLandingsAirbase"));
    ASSERT_EQ(GameServices::ScoreReports().size(), 1u);
    EXPECT_EQ(GameServices::ScoreReports()[0].leaderboardId, LeaderboardIds::IdOf("landingcompetition"));
    EXPECT_EQ(GameServices::ScoreReports()[0].score, 12800) << "the total, not times 100";
    EXPECT_EQ(FlightScreens::OnTop().screen, "WinA");
}

TEST_F(Competitions, EquallingTheBestIsNoNewRecord) {
    // A runway landing after 10.5 s loses ten whole seconds, 3500 - 100 = 3400. That is the only
    // score in the ring, so the total equals the stored best, and a record needs more than that.
    engine::Prefs::SetInt("StatBestScore", 3500 - 100);
    Level_LandingCompetitionBase* l = Build("9902", "F18", 4);
    ASSERT_TRUE(l);
    Master::GameState = eGameState::PLAYING;
    l->ActiveAircraft->WireNumber = 0;  // a runway
    l->LevelTime = 10.5f;
    l->Win();
    EXPECT_EQ(Ring()[0], 3400);
    EXPECT_FALSE(l->NewRecord);
    EXPECT_EQ(engine::Prefs::GetInt("StatLandingsAirbase"), 1);
}

// The limit is strict: exactly 10.0 s still leaves the ring alone, and 10.1 s enters a zero.
struct LostCase {
    float seconds;
    bool scored;
};
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.seconds << " s"; }
class Lost : public Competitions, public testing::WithParamInterface<LostCase> {};

TEST_P(Lost, AfterTenSecondsAZeroEntersTheRing) {
    const LostCase& c = GetParam();
    engine::Prefs::SetInt(Slot(1), 5000);
    engine::Prefs::SetInt("StatBestScore", 5000);
    for (const char* box : {"9901", "9902"}) {
        // Preferences outlast the level, so what the first box may have written is removed before
        // the second. Slot 1 and the best score stay, as neither should change.
        engine::Prefs::DeleteKey(Slot(2));
        engine::Prefs::DeleteKey("StatTotalLandings");
        Level_LandingCompetitionBase* l = Build(box, "F18", 6);
        ASSERT_TRUE(l);
        Master::GameState = eGameState::PLAYING;
        // A wire is set although the flight is lost, so that counting it by kind would show up
        // below.
        l->ActiveAircraft->WireNumber = 2;
        l->LevelTime = c.seconds;
        l->GameOver("crash");
        EXPECT_EQ(Master::GameState, eGameState::GAMEOVER);
        EXPECT_EQ(Ring(), (std::vector<int>{5000, c.scored ? 0 : -1, -1, -1, -1, -1, -1, -1, -1, -1})) << box;
        EXPECT_EQ(engine::Prefs::GetInt("StatTotalLandings"), c.scored ? 1 : 0) << box;
        EXPECT_FALSE(engine::Prefs::HasKey("StatLandingsWire2")) << box << ": only won flights count by kind";
        EXPECT_EQ(engine::Prefs::GetInt("StatBestScore"), 5000) << box;
        EXPECT_EQ(FlightScreens::OnTop().screen, "End") << box;
    }
}

INSTANTIATE_TEST_SUITE_P(Times, Lost, testing::Values(LostCase{9.9f, false}, LostCase{10.0f, false}, LostCase{10.1f, true}),
                         [](const auto& i) { return std::to_string(int(i.param.seconds * 10)) + "ds"; });

// --- the fast competition's start -----------------------------------------------------------------

class FastStart : public Competitions, public testing::WithParamInterface<std::string> {
protected:
    // The start of one flight; the landing place it flies to ("CAR" the carrier).
    std::string CheckStart(std::uint64_t seed);
};

TEST_P(FastStart, FacesTheLandingPlaceTenToTwelveKilometresOut) {
    // The seeds draw the landing place, the carrier's leg or the airport, and the offsets.
    std::set<bool> toCarrier;
    // Read from the loaded level in each round; the aircraft is the same for all seeds, so the
    // last value serves for all of them.
    bool capable = false;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        toCarrier.insert(CheckStart(seed) == "CAR");
        Level* l = Level::ActiveLevel.get();
        capable = l && l->AircraftItem && l->AircraftItem->CarrierEnabled;
    }
    if (capable) EXPECT_EQ(toCarrier.size(), 2u) << "both landing places over the seeds";
    else EXPECT_EQ(toCarrier, std::set<bool>{false}) << "an aircraft without carrier capability flies to an airport";
}

// Checks the geometry on the ground plane and returns the target name even when an expectation
// fails, so the caller can still count the landing place. An empty string means there was no
// usable level or step list.
std::string FastStart::CheckStart(std::uint64_t seed) {
    Level_LandingCompetitionBase* l = Build("9901", GetParam(), seed);
    if (!l) return "";
    EXPECT_EQ(l->Steps.size(), 2u);
    if (l->Steps.size() != 2) return "";
    const std::string target = l->Steps[0]->TargetName.value_or("");
    const engine::Vector3 start(l->StartX, 0, l->StartZ);
    const float heading = l->StartRotationY * 3.14159265f / 180;
    // Headings run clockwise from +z, so x takes the sine and z the cosine: 90 degrees gives (1,
    // 0, 0).
    const engine::Vector3 nose(std::sin(heading), 0, std::cos(heading));
    if (target == "CAR") {
        EXPECT_EQ(std::string(l->Steps[1]->KindName()), "LevelStep_LandingCarrier");
        engine::GameObject* path = engine::GameObject::Find("TrajectoryCarrier");
        // The comma operator records the failure and then yields the target as the return value.
        if (!path) return ADD_FAILURE() << "no carrier course", target;
        const int n = path->transform().childCount(), i = l->CarrierStartFromPoint;
        // The course is a closed loop, so the leg from the last point leads back to point 0: with
        // four points, i = 3 is followed by (3 + 1) % 4 = 0.
        engine::Vector3 p = path->transform().GetChild(i)->position(), q = path->transform().GetChild((i + 1) % n)->position();
        p.y = q.y = 0;
        const engine::Vector3 leg = (q - p) * (1.0f / engine::Vec3::Magnitude(q - p));
        EXPECT_NEAR(engine::Vec3::Dot(nose, leg), 1.0f, 1e-4f) << "along the carrier's course";
        // 10 to 12 km astern, each axis moved up to 1 km
        const float astern = -engine::Vec3::Dot(start - p, leg);
        EXPECT_GE(astern, 10000 - 1000.1f);
        EXPECT_LE(astern, 12000 + 1000.1f);
        // Bounds the whole distance, sideways offset included: 12000 m plus the diagonal of two
        // 1000 m shifts, about 13414 m.
        EXPECT_LE(engine::Vec3::Magnitude(start - p), std::hypot(12000.f, 0.f) + std::hypot(1000.f, 1000.f));
    } else {
        EXPECT_EQ(std::string(l->Steps[1]->KindName()), "LevelStep_LandingAirbase");
        engine::GameObject* airport = engine::GameObject::Find(target);
        if (!airport) return ADD_FAILURE() << "no " << target, target;
        const engine::Transform& tag = Level::FindGO(airport, "TakeoffTag")->transform();
        engine::Vector3 f = tag.forward(), r = tag.right(), t = tag.position();
        f.y = r.y = t.y = 0;
        // Splits the offset from the tag into a part along its forward axis and a part across it.
        // The start lies on the side the tag faces, so flying to the runway means heading against
        // that axis, hence the -1 expected for the nose.
        const float out = engine::Vec3::Dot(start - t, f), side = engine::Vec3::Dot(start - t, r);
        EXPECT_GE(out, 10000 - 0.5f);
        EXPECT_LT(out, 12000 + 0.5f);
        // The start may lie up to 1500 m to either side of the centre line; the extra half metre
        // here and above allows for float rounding.
        EXPECT_LE(std::fabs(side), 1500.5f);
        EXPECT_NEAR(engine::Vec3::Dot(nose, f), -1.0f, 1e-4f) << "facing the runway";
    }
    return target;
}

// The competition allows every aircraft: carrier-capable ones and three without.
INSTANTIATE_TEST_SUITE_P(Aircraft, FastStart, testing::Values("F18", "C2A", "HAR", "A10", "F22", "EF"),
                         [](const auto& i) { return i.param; });

}  // namespace
