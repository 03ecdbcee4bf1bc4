// The world boxes other than the flight plan's first stretch: the Continue check against the
// active plan, the weekly score, and the flown starts of the weekly challenge (0604) and of the
// approach boxes (0602 at the plan's destination, 0603 at an airport drawn from the database), over
// tables of aircraft and seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/play_box.h"
#include "engine/base/prefs.h"
#include "flight/flight_fixture.h"
#include "missions/world_levels.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_ils.h"
#include "world/dw_main.h"

namespace {

using engine::Prefs;

double Metres(double lat1, double lon1, double lat2, double lon2) {
    const double r = 3.14159265358979 / 180, a = std::sin((lat2 - lat1) * r / 2), b = std::sin((lon2 - lon1) * r / 2);
    const double h = a * a + std::cos(lat1 * r) * std::cos(lat2 * r) * b * b;
    return 2 * 6371000.0 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

class WorldContinue : public FlightTest {
protected:
    DW_FlightPlanPtr plan;
    void SetUp() override {
        FlightTest::SetUp();
        DW_Main::Init();
        plan = std::make_shared<DW_FlightPlan>();
        for (const char* id : {"LIPX", "LIPZ", "LIRF"}) plan->AddTarget(DW_Main::findAirport(id));
    }
    void Save(const WorldResumeKeys& keys, const std::string& start, const std::string& end, int count) {
        WorldResumeData d;
        d.aircraft = "F18";
        d.startIdent = start;
        d.endIdent = end;
        d.pointCount = count;
        WriteWorldResume(keys, d);
    }
};

// The plan flies LIPX - LIPZ - LIRF (its points, routed, are what a saved flight counts).
TEST_F(WorldContinue, OfferedOnlyForTheSavedPlansEndsAndLength) {
    const int n = int(plan->points.size());
    struct Case {
        const char* box;
        const char* start;
        const char* end;
        int count;
        bool offered;
    } cases[] = {
        {"0601", "LIPX", "LIRF", n, true},      {"0601", "LIPX", "LIRF", n + 1, false},
        {"0601", "LIPB", "LIRF", n, false},     {"0601", "LIPX", "LIPZ", n, false},
        {"0604", "LIPX", "LIRF", 99, true},     {"0604", "LIPX", "LIPZ", n, false},
        {"0602", "LIPX", "LIRF", n, false},
    };
    for (const Case& c : cases) {
        DeleteWorldResume(PlanResumeKeys());
        DeleteWorldResume(WeeklyResumeKeys());
        Save(std::string(c.box) == "0604" ? WeeklyResumeKeys() : PlanResumeKeys(), c.start, c.end, c.count);
        EXPECT_EQ(WorldFlightCanContinue(c.box, plan.get()), c.offered) << c.box << " " << c.start << "-" << c.end << " " << c.count;
    }
    // Deleting keeps the point count, and nothing is offered without the saved aircraft.
    DeleteWorldResume(PlanResumeKeys());
    EXPECT_TRUE(Prefs::HasKey("ContinueData_PointCount"));
    EXPECT_FALSE(WorldFlightCanContinue("0601", plan.get()));
    EXPECT_FALSE(WorldFlightCanContinue("0601", nullptr));
    // The two boxes' flights are kept side by side.
    Save(PlanResumeKeys(), "LIPX", "LIRF", n);
    Save(WeeklyResumeKeys(), "LIPX", "LIRF", 0);
    DeleteWorldResume(WeeklyResumeKeys());
    EXPECT_TRUE(WorldFlightCanContinue("0601", plan.get()));
}

// Missing or broken stored values read as the defaults: 8000 m, 200 m/s, heading 0, the plan's
// first point.
TEST_F(WorldContinue, PartlyMissingDataReadsTheDefaults) {
    Prefs::SetString("ContinueData_Aircraft", "F18");
    Prefs::SetFloat("ContinueData_Altitude", std::numeric_limits<float>::quiet_NaN());
    const std::optional<WorldResumeData> d = ReadWorldResume(PlanResumeKeys(), plan.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->altitude, 8000);
    EXPECT_EQ(d->speed, 200);
    EXPECT_EQ(d->heading, 0);
    EXPECT_EQ(d->levelTime, 0);
    EXPECT_EQ(d->savePoint, -1);
    EXPECT_FLOAT_EQ(d->latitude, 45.39496f) << "Verona's";
    EXPECT_FLOAT_EQ(d->longitude, 10.8873f);
    EXPECT_FALSE(ReadWorldResume(WeeklyResumeKeys(), plan.get()));
}

// Kilometres per minute; the leaderboard gets metres per minute, halves to the even one.
TEST(WeeklyScore, KilometresPerMinuteAndItsReport) {
    EXPECT_FLOAT_EQ(WeeklyChallengeScore(300, 50 * 60), 6.0f);
    EXPECT_EQ(WeeklyChallengeReport(6.0f), 6000);
    EXPECT_EQ(WeeklyChallengeReport(0.0625f), 62) << "62.5 to the even 62";
    EXPECT_EQ(WeeklyChallengeReport(0.1875f), 188) << "187.5 to the even 188";
    // Two stretches of 20 and 30 minutes over the same 300 km: the restored clock counts both.
    EXPECT_FLOAT_EQ(WeeklyChallengeScore(300, 20 * 60 + 30 * 60), 6.0f);
    for (float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(WeeklyChallengeScore(300, t), 0.0f) << t;
        EXPECT_EQ(WeeklyChallengeReport(WeeklyChallengeScore(300, t)), 0);
    }
}

// After a win: signed out nothing is reported or reloaded; signed in, the score in metres per
// minute (halves to even) goes to the weekly leaderboard, which is loaded again once.
class WeeklyReport : public FlightTest {
protected:
    void TearDown() override {
        GameServices::ResetForTests();
        FlightTest::TearDown();
    }
};

TEST_F(WeeklyReport, OnlyASignedInPlayerReportsAndReloadsTheLeaderboard) {
    const std::string board = LeaderboardIds::IdOf(LeaderboardIds::challenge_of_the_week);
    const struct {
        bool signedIn;
        float score;
        std::int64_t reported;  // -1: nothing
    } cases[] = {{false, 6.0f, -1}, {true, 6.0f, 6000}, {true, 0.0625f, 62}, {true, 0.1875f, 188}, {false, 0.0f, -1}};
    for (const auto& c : cases) {
        GameServices::ResetForTests();
        GameServices::SetSignedIn(c.signedIn);
        ReportWeeklyChallenge(c.score);
        SCOPED_TRACE(testing::Message() << (c.signedIn ? "signed in, " : "signed out, ") << c.score);
        if (c.reported < 0) {
            EXPECT_TRUE(GameServices::ScoreReports().empty());
            EXPECT_TRUE(GameServices::LeaderboardLoads().empty());
            EXPECT_FALSE(Prefs::HasKey("GameServices_Score_" + board)) << "nothing stored";
            continue;
        }
        ASSERT_EQ(GameServices::ScoreReports().size(), 1u);
        EXPECT_EQ(GameServices::ScoreReports()[0].leaderboardId, board);
        EXPECT_EQ(GameServices::ScoreReports()[0].score, c.reported);
        EXPECT_EQ(GameServices::LeaderboardLoads(), std::vector<std::string>{board});
        Prefs::DeleteKey("GameServices_Score_" + board);
    }
}

struct BoxCase {
    std::string box, aircraft;
    std::uint64_t seed;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.box << " " << c.aircraft << " seed " << c.seed; }

class WorldBoxFlight : public FlightTest, public testing::WithParamInterface<BoxCase> {
protected:
    void TearDown() override {
        DW_Main::Reset();
        FlightTest::TearDown();
    }
};

// The weekly challenge: the week's pair of airports (the same on every run of this week), a
// take-off at the first, a fly-to of 10 km and the landing at the second.
class WeeklyFlight : public WorldBoxFlight {};
class ApproachFlight : public WorldBoxFlight {};

TEST_P(WeeklyFlight, WeeklyChallengeTakesOffAtTheWeeksOrigin) {
    const BoxCase& c = GetParam();
    DW_Main::Init();
    ASSERT_TRUE(DW_Main::ChallengeFlightPlan());
    const std::vector<DW_WaypointPtr> targets = DW_Main::ChallengeFlightPlan()->targets;
    ASSERT_EQ(targets.size(), 2u);
    // A second load of the database (another run) draws the same pair.
    DW_Main::Reset();
    DW_Main::Init();
    ASSERT_EQ(DW_Main::ChallengeFlightPlan()->targets.size(), 2u);
    EXPECT_EQ(DW_Main::ChallengeFlightPlan()->targets[0]->Ident, targets[0]->Ident);
    EXPECT_EQ(DW_Main::ChallengeFlightPlan()->targets[1]->Ident, targets[1]->Ident);

    std::string takeOffAt, landAt;
    float lastDistance = 0, startDistance = -1;
    bool read = false;
    FlightOptions o;
    o.box = c.box;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 2;
    o.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        if (read || !level || !level->ActiveAircraft || level->Steps.size() < 3) return;
        read = true;
        if (auto* t = dynamic_cast<LevelStep_TakeOff*>(level->Steps.front().get()); t && t->TargetName) takeOffAt = *t->TargetName;
        if (auto* l = dynamic_cast<LevelStep_LandingAirbase*>(level->Steps.back().get()); l && l->TargetName) landAt = *l->TargetName;
        if (auto* f = dynamic_cast<LevelStep_FlyToFlightPlanePoint*>(level->Steps[level->Steps.size() - 2].get()))
            lastDistance = f->Distance;
        const DW_WorldManager* w = DW_WorldManager::instance();
        startDistance = float(Metres(w->CurrentLatitude(), w->CurrentLongitude(), targets[0]->Latitude, targets[0]->Longitude));
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(read);
    EXPECT_EQ(takeOffAt, targets[0]->Ident);
    EXPECT_EQ(landAt, targets[1]->Ident);
    EXPECT_EQ(lastDistance, 10000.0f);
    EXPECT_GE(startDistance, 0.0f);
    EXPECT_LT(startDistance, 3000.0f) << "on the origin's runway";
}

// The approach boxes start 10 to 16 km out from one of the destination's runway ends, 2000 to
// 5000 m above it, flying, within 40 degrees of heading back along the runway's line, and fly on.
TEST_P(ApproachFlight, ApproachStartsOutAlongTheDestinationsRunway) {
    const BoxCase& c = GetParam();
    std::string destination;
    engine::Vector3 start{0.0f};
    std::vector<engine::Vector3> ends;
    float startHeading = 0;
    bool read = false;
    eAereoState end = INVOLO;
    std::string firstMessage;
    FlightOptions o;
    o.box = c.box;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 20;
    o.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->ActiveAircraft) return;
        end = level->ActiveAircraft->Stato;
        if (read || level->Steps.size() != 2) return;
        read = true;
        if (level->Steps[0]->TargetName) destination = *level->Steps[0]->TargetName;
        if (level->Steps[0]->Message) firstMessage = level->Steps[0]->Message->text;
        engine::GameObject* go = level->ActiveAircraft.gameObject();
        start = go->transform().position();
        startHeading = go->transform().eulerAngles().y;
        for (const auto& ref : DW_ILS::AllILSs())
            if (DW_ILS* m = ref.get(); m && m->ILS_ID.rfind(destination + "_", 0) == 0) ends.push_back(m->transform().position());
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(read);
    ASSERT_FALSE(destination.empty());
    if (c.box == "0602") {
        EXPECT_EQ(destination, "LIPX") << "the default plan's only airport";
    }
    const DW_AirportPtr airport = DW_Main::findAirport(destination);
    ASSERT_TRUE(airport);
    if (c.box == "0603") {
        EXPECT_EQ(firstMessage.rfind(airport->Ident + " " + airport->Name + " (" + airport->Country + ")\n", 0), 0u)
            << firstMessage;
    }
    ASSERT_FALSE(ends.empty()) << "the destination's runway ends are loaded";
    // Back towards the runway end: the bearing from the start to the marker within 60 degrees of
    // the start heading (the position and direction draws are each within 40 and 20 degrees).
    std::string why;
    bool fromAnEnd = false;
    for (const engine::Vector3& marker : ends) {
        const float out = std::hypot(start.x - marker.x, start.z - marker.z), up = start.y - marker.y;
        const float bearing = std::atan2(marker.x - start.x, marker.z - start.z) * 57.29578f;
        const float off = std::fabs(engine::Mathf::DeltaAngle(startHeading, bearing));
        why += " [" + std::to_string(out) + " m out, " + std::to_string(up) + " m up, " + std::to_string(off) + " deg off]";
        fromAnEnd = fromAnEnd || (out >= 10000 - 50 && out <= 16000 + 50 && up >= 2000 - 1 && up <= 5000 + 1 && off < 61);
    }
    EXPECT_TRUE(fromAnEnd) << why;
    EXPECT_EQ(end, INVOLO) << "still flying after 20 s";
}

std::vector<BoxCase> Boxes(std::initializer_list<const char*> boxes) {
    std::vector<BoxCase> out;
    const std::pair<const char*, std::uint64_t> flights[] = {{"F18", 2}, {"C130", 5}, {"A10", 8}};
    for (const char* box : boxes)
        for (const auto& [a, seed] : flights) out.push_back({box, a, seed});
    return out;
}

std::string CaseName(const testing::TestParamInfo<BoxCase>& i) {
    return "box" + i.param.box + "_" + i.param.aircraft + "_seed" + std::to_string(i.param.seed);
}

INSTANTIATE_TEST_SUITE_P(BoxAircraftSeed, WeeklyFlight, testing::ValuesIn(Boxes({"0604"})), CaseName);
INSTANTIATE_TEST_SUITE_P(BoxAircraftSeed, ApproachFlight, testing::ValuesIn(Boxes({"0602", "0603"})), CaseName);

}  // namespace
