/*
 * Runs values through PlayBox and checks the records, medals, display text, stars, achievements
 * and online reports that come out. The path is mostly the same: preferences are stored, a box is
 * built and loads its record from them, SaveScore takes a run's value, and the test reads back the
 * box, the store and the service reports. That order matters, because a box keeps the record it
 * loaded until the boxes are built again. Preferences, culture, sign-in state and the list of
 * unlocked achievements are static state that boxes share.
 */
#include <limits>
#include <ostream>
#include <set>
#include "core_fixture.h"
#include "services/leaderboard_ids.h"

namespace {

using engine::Prefs;
using T = PlayBox::PlayBoxType;
using C = PlayBox::ChallengerType;

// The constructor reads the store, so a test must set its preferences before calling this. The
// level name is turned into the key score_testlevel, while oldLevel is a complete legacy key such
// as time_testlevel. Boxes built with the default level therefore share one stored record.
PlayBox box(C kind, float bronze = 0, float silver = 0, float gold = 0, const std::string& board = "",
            const std::string& level = "testlevel", const std::string& oldLevel = "") {
    return PlayBox("0107", "F18", "scene1", 1, 1, level, oldLevel, "", T::Challenge, nullptr, kind, bronze, silver, gold,
                   board);
}

TEST_F(CoreTest, CompareValueSenseByKind) {
    // Indexed by the kind's number, 0 to 13. The loop also runs kind 14, which has no entry, so
    // the index is guarded below and 14 counts as higher-is-better.
    const bool lower[] = {false, true, true, true, true, true, true, false, true, true, true, true, false, true};
    for (int k = 0; k <= 14; ++k) {
        const PlayBox b = box(C(k));
        const bool lowerBetter = k <= 13 && lower[k];
        SCOPED_TRACE(k);
        // Zero means no result on either side, whatever the kind. A new 0 loses even to an old 0,
        // where a higher-is-better tie would otherwise win, and it is not taken as an unbeatable
        // time. Any real value beats an old 0.
        EXPECT_EQ(b.compareValue(0, 0), -1);
        EXPECT_EQ(b.compareValue(5, 0), 1);
        EXPECT_EQ(b.compareValue(0, 5), -1);
        EXPECT_EQ(b.compareValue(3, 4), lowerBetter ? 1 : -1);
        EXPECT_EQ(b.compareValue(4, 3), lowerBetter ? -1 : 1);
        EXPECT_EQ(b.compareValue(4, 4), lowerBetter ? 0 : 1);  // a tie earns only higher-is-better
    }
}

// One value checked against one set of thresholds. The thresholds fall from bronze to gold for
// lower-is-better kinds and rise for the others.
struct MedalCase {
    C kind;
    float bronze, silver, gold;
    float value;
    bool hasBronze, hasSilver, hasGold;
};

class MedalTest : public CoreTest, public ::testing::WithParamInterface<MedalCase> {};

TEST_P(MedalTest, ThresholdsFollowTheSense) {
    const MedalCase& c = GetParam();
    const PlayBox b = box(c.kind, c.bronze, c.silver, c.gold);
    EXPECT_EQ(b.hasBronze(c.value), c.hasBronze);
    EXPECT_EQ(b.hasSilver(c.value), c.hasSilver);
    EXPECT_EQ(b.hasGold(c.value), c.hasGold);
}

// The rows sit on the thresholds because the two senses differ there. HitPoint with gold at 10
// needs less than 10, so 10.0 stops at silver and 9.99 earns gold, while MaxSpeed with gold at 750
// already earns it at 750.0. A HitPoint value of 0 is no result and earns nothing, although it is
// below each threshold.
INSTANTIATE_TEST_SUITE_P(
    Table, MedalTest,
    ::testing::Values(MedalCase{C::HitPoint, 50, 30, 10, 10.0f, true, true, false},
                      MedalCase{C::HitPoint, 50, 30, 10, 9.99f, true, true, true},
                      MedalCase{C::HitPoint, 50, 30, 10, 50.0f, false, false, false},
                      MedalCase{C::HitPoint, 50, 30, 10, 0.0f, false, false, false},
                      MedalCase{C::MaxSpeed, 650, 700, 750, 750.0f, true, true, true},
                      MedalCase{C::MaxSpeed, 650, 700, 750, 749.9f, true, true, false},
                      MedalCase{C::MaxSpeed, 650, 700, 750, 649.9f, false, false, false},
                      MedalCase{C::TouchAndGo, 1, 2, 3, 3, true, true, true},
                      MedalCase{C::TouchAndGo, 1, 2, 3, 2, true, true, false},
                      MedalCase{C::TouchAndGo, 1, 2, 3, 1, true, false, false},
                      MedalCase{C::TouchAndGo, 1, 2, 3, 0, false, false, false},
                      MedalCase{C::Transfert, 150, 120, 90, 90.0f, true, true, false},
                      MedalCase{C::LevelTime, 600, 0, 0, 700.0f, false, true, true}));  // no threshold: any result

TEST_F(CoreTest, MedalOfTheLastRunShowsBeforeTheRecordIsReloaded) {
    PlayBox b = box(C::HitPoint, 50, 30, 10);
    // Set on the object only, so the store stays empty. With gold at 10, a record of 40 earns
    // bronze at best.
    b.record = 40;
    EXPECT_FALSE(b.hasGold());
    b.SaveScore(5);
    EXPECT_EQ(b.record, 40);
    // The record is still 40, so the medal can only come from the run's score of 5. The overloads
    // without an argument must therefore look at the score as well as the record.
    EXPECT_TRUE(b.hasGold());
    EXPECT_TRUE(b.hasBronze());
}

struct FormatCase {
    C kind;
    const char* culture;
    float value;
    const char* text;
};

// GoogleTest finds this by its name and uses it to print a failing case. Without it the struct
// would be dumped as raw bytes, pointers included. The cast to int also lets a kind outside the
// enum, such as 99, be printed.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << "kind " << int(c.kind) << " " << c.culture << " " << c.value; }

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class FormatValueTest : public CoreTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatValueTest, ShownInTheAppCulture) {
    const FormatCase& c = GetParam();
    // The culture is static and formatValue takes no culture argument, so each case sets its own
    // before formatting.
    Master::AppCulture = engine::Culture::Get(c.culture);
    EXPECT_EQ(box(c.kind).formatValue(c.value), c.text);
}

// Times are rounded to milliseconds before they are split: 59.9996 becomes 60.000 and shows as
// 01:00.000, not 00:60.000. Cutting off instead of rounding would turn 2.01f into 00:02.009.
// Minutes run past 59 with no hours field, so 3725.25 gives 62 minutes and 5.25 seconds. A value
// of 0 shows the kind's own placeholder, and 3e38 shows it too, although it is finite. A kind
// outside the enum is formatted as points.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatValueTest,
    ::testing::Values(FormatCase{C::LevelTime, "en-US", 0, "--:--.--"}, FormatCase{C::SoftLanding, "en-US", 0, "--"},
                      FormatCase{C::TouchAndGo, "en-US", 0, "0"}, FormatCase{C::Score, "en-US", 0, ""},
                      FormatCase{C::ShortLanding, "en-US", 0, "--"}, FormatCase{C::MaxSpeed, "en-US", 0, "--"},
                      FormatCase{C::LevelTime, "en-US", 75.5f, "01:15.500"},
                      FormatCase{C::Refuel, "en-US", 3725.25f, "62:05.250"},
                      FormatCase{C::Hangar, "en-US", 59.9996f, "01:00.000"},
                      FormatCase{C::TakeoffLanding, "en-US", 119.9999f, "02:00.000"},
                      FormatCase{C::FastCarrierLanding, "en-US", 0.001f, "00:00.001"},
                      FormatCase{C::Transfert, "en-US", 2.01f, "00:02.010"},  // 2.00999.. as a float
                      FormatCase{C::VerticalLanding, "it-IT", 61.25f, "01:01.250"},
                      FormatCase{C::SoftLanding, "en-US", 1.2345f, "1.235 mt/sec"},
                      FormatCase{C::SoftLanding, "it-IT", 1.5f, "1,500 mt/sec"},
                      FormatCase{C::ShortLanding, "en-US", 1234.567f, "1,234.57 mt"},
                      FormatCase{C::ShortLanding, "de-DE", 1234.567f, "1.234,57 mt"},
                      FormatCase{C::FlyNear, "fr-FR", 1234.5f, "1\u202F234,50 mt"},
                      FormatCase{C::HitPoint, "ru-RU", 12.25f, "12,25 mt"},
                      FormatCase{C::MaxSpeed, "es-ES", 1180.5f, "1.180,50 kn"},
                      FormatCase{C::MaxSpeed, "ja-JP", 750.0f, "750.00 kn"},
                      FormatCase{C::TouchAndGo, "en-US", 3, "3"},
                      FormatCase{C::Score, "en-US", 12345, "12,345 Pt"},
                      FormatCase{C::Score, "pt-BR", 1234567, "1.234.567 Pt"},
                      FormatCase{C(99), "en-US", 10, "10 Pt"},
                      // a result that is no number shows the kind's "no result yet"
                      FormatCase{C::LevelTime, "en-US", kInf, "--:--.--"},
                      FormatCase{C::FastCarrierLanding, "en-US", -kInf, "--:--.--"},
                      FormatCase{C::Hangar, "en-US", kNaN, "--:--.--"},
                      FormatCase{C::Refuel, "en-US", 3e38f, "--:--.--"},
                      FormatCase{C::SoftLanding, "en-US", kNaN, "--"},
                      FormatCase{C::MaxSpeed, "en-US", kInf, "--"},
                      FormatCase{C::TouchAndGo, "en-US", kNaN, "0"},
                      FormatCase{C::Score, "en-US", kInf, ""}));

TEST_F(CoreTest, UnitLabels) {
    // Indexed by the kind's number, with 15 entries for kinds 0 to 14. The speed label is Kn here
    // but kn in formatValue's text, so both spellings are pinned.
    const char* const units[] = {"Pt",  "sec", "mt/sec", "mt", "mt", "sec", "sec", "Kn",
                                 "sec", "sec", "mt",     "sec", "",  "sec", "Pt"};
    for (int k = 0; k <= 14; ++k) EXPECT_EQ(box(C(k)).formatUnit(), units[k]) << k;
}

TEST_F(CoreTest, LowerIsBetterRecordKeepsTheBestTime) {
    Prefs::SetFloat("score_testlevel", 120);
    PlayBox b = box(C::Transfert);
    ASSERT_EQ(b.record, 120);
    // 130 is slower than the stored 120: the run's score takes it, but the store must not.
    b.SaveScore(130);
    EXPECT_EQ(b.score, 130);
    EXPECT_EQ(Prefs::GetFloat("score_testlevel"), 120);
    b.SaveScore(110);
    EXPECT_EQ(Prefs::GetFloat("score_testlevel"), 110);
    EXPECT_EQ(b.record, 120);  // the record as loaded, for the result screen
}

TEST_F(CoreTest, SecondRunComparesWithTheStoreNotTheLoadedRecord) {
    // Comparing with the loaded record would let the second run win, since 150 against a record of
    // 0 counts as a first result and would overwrite the better 100.
    PlayBox b = box(C::LevelTime);  // no record loaded
    b.SaveScore(100);
    b.SaveScore(150);  // worse than the first run, although record is still 0
    EXPECT_EQ(Prefs::GetFloat("score_testlevel"), 100);
    PlayBox up = box(C::MaxSpeed);
    // The box above loaded 100 as its record before this line empties the store. Measured against
    // that 100, the later 650 would win and replace 700; measured against the store, it loses.
    Prefs::DeleteKey("score_testlevel");
    up.SaveScore(700);
    up.SaveScore(650);
    EXPECT_EQ(Prefs::GetFloat("score_testlevel"), 700);
}

TEST_F(CoreTest, LegacyRecordIsTakenOverOnlyWhenBetter) {
    struct Case {
        C kind;
        float stored;  // 0: no new key
        float legacy;
        float expectedStored;
        float expectedScore;
    };
    const Case cases[] = {
        {C::LevelTime, 0, 200, 200, 200},    // no new record: taken over
        {C::LevelTime, 120, 130, 120, 0},    // a longer time is worse: ignored
        {C::LevelTime, 120, 110, 110, 110},  // a shorter time is better: taken over
        {C::LevelTime, 120, 120, 120, 0},
        {C::LevelTime, 0, 0, 0, 0},          // an empty legacy value is no result
        {C::MaxSpeed, 700, 800, 800, 800},
        {C::MaxSpeed, 700, 600, 700, 0},
    };
    for (const Case& c : cases) {
        // All cases use the same two keys, so a value left by one would change the next.
        Prefs::DeleteAll();
        if (c.stored != 0) Prefs::SetFloat("score_testlevel", c.stored);
        Prefs::SetFloat("time_testlevel", c.legacy);
        // The takeover happens in the constructor; no other call is needed.
        const PlayBox b = box(c.kind, 0, 0, 0, "", "testlevel", "time_testlevel");
        SCOPED_TRACE(testing::Message() << int(c.kind) << " stored " << c.stored << " legacy " << c.legacy);
        EXPECT_EQ(Prefs::GetFloat("score_testlevel"), c.expectedStored);
        // An empty legacy value must not create the new key with a 0 in it.
        EXPECT_EQ(Prefs::HasKey("score_testlevel"), c.expectedStored != 0);
        // A legacy value that is taken over appears as the box's score, as if it had just been
        // flown; one that is ignored leaves the score at 0.
        EXPECT_EQ(b.score, c.expectedScore);
        // The record is what the new key held before the takeover, so 120 stays 120 even when 110
        // has just been stored.
        EXPECT_EQ(b.record, c.stored);
    }
}

TEST_F(CoreTest, LegacyTutorialRecordMovesToTheNewKeyAtStart) {
    // The legacy key has a capital T and the new one does not, so it cannot be derived from the
    // level name. It must be stored before Start, which builds the boxes.
    Prefs::SetFloat("time_Tutorial0", 200);
    Start();
    EXPECT_EQ(Prefs::GetFloat("score_tutorial0"), 200);
    EXPECT_EQ(PlayBox::Find("0001")->record, 0);  // reloaded with the next build
    PlayBox::LoadPlayBoxes();
    EXPECT_EQ(PlayBox::Find("0001")->record, 200);
}

TEST_F(CoreTest, OnlineReportIsHundredthsRoundedHalfToEven) {
    GameServices::SetSignedIn(true);
    PlayBox b = box(C::MaxSpeed, 1, 2, 3, "maxspeed");
    // 0.125 and 0.375 are exact in binary, so times 100 they are true halves: 12.5 goes down to
    // the even 12 and 37.5 up to the even 38. Rounding halves up would report 13 for the first.
    const std::pair<float, std::int64_t> cases[] = {{0.125f, 12}, {0.375f, 38}, {750.5f, 75050}, {1.0f, 100}};
    for (const auto& [value, reported] : cases) {
        b.SaveScore(value);
        ASSERT_FALSE(GameServices::ScoreReports().empty());
        EXPECT_EQ(GameServices::ScoreReports().back().score, reported) << value;
        EXPECT_EQ(GameServices::ScoreReports().back().leaderboardId, LeaderboardIds::IdOf("maxspeed"));
    }
    EXPECT_EQ(GameServices::ScoreReports().size(), 4u);  // every run, record or not
    // The service ends with the last run's 100, not the 75050 reported for 750.5.
    EXPECT_EQ(GameServices::StoredScore(LeaderboardIds::IdOf("maxspeed")), 100);
}

// A report needs both a signed-in player and a box with a board name. Each box here lacks one of
// them.
TEST_F(CoreTest, NoReportWhenSignedOutOrOffline) {
    PlayBox online = box(C::MaxSpeed, 1, 2, 3, "maxspeed");
    online.SaveScore(800);
    // Signing in comes after the first save, so the empty list at the end also shows that the
    // earlier run is not sent later.
    GameServices::SetSignedIn(true);
    PlayBox offline = box(C::MaxSpeed, 1, 2, 3);
    offline.SaveScore(800);
    EXPECT_TRUE(GameServices::ScoreReports().empty());
}

TEST_F(CoreTest, LeaderboardNamesAllHaveDistinctIds) {
    // A set drops duplicates, so its size matches the map's only if no two names share an id.
    std::set<std::string> distinct;
    for (const auto& [name, id] : LeaderboardIds::NameToIds()) distinct.insert(id);
    EXPECT_EQ(LeaderboardIds::NameToIds().size(), 20u);
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_EQ(LeaderboardIds::m11, "grp.skydecktwo.m11");
    EXPECT_EQ(LeaderboardIds::IdOf("no such board"), "");
}

TEST_F(CoreTest, RebuildAfterAWinKeepsTheMedal) {
    Start();
    auto b = PlayBox::Find("0110");  // HitPoint 50/30/10
    b->SaveScore(5);
    EXPECT_TRUE(b->hasGold());
    // This builds new box objects. The one found next has no score of its own and must get its
    // gold from the record of 5 it loads.
    PlayBox::LoadPlayBoxes();
    const auto again = PlayBox::Find("0110");
    EXPECT_EQ(again->score, 0);
    EXPECT_EQ(again->record, 5);
    EXPECT_TRUE(again->hasGold());
    EXPECT_EQ(b->score, 5);  // the old box object keeps its own values
}

TEST_F(CoreTest, StarsRanksAndAchievements) {
    Start();
    EXPECT_EQ(PlayBox::GetTotalStars(), 0);
    EXPECT_EQ(PlayBox::GetMedalDescription(), "Airman");
    EXPECT_EQ(PlayBox::GetMedalSprite(), "m10");
    // The default of -1 tells a stored 0 from a missing key: Start has already written the
    // progress.
    EXPECT_EQ(Prefs::GetFloat("ach11", -1), 0.0f);
    EXPECT_EQ(Prefs::GetFloat("ach00", -1), 0.0f);

    PlayBox::Find("0110")->SaveScore(5);  // gold, silver and bronze: 3 stars
    // The stars count at once from the run's score, with no rebuild.
    EXPECT_EQ(PlayBox::GetTotalStars(), 3);
    // Returns true because this run completed an achievement. Three stars fill ach11, while ach12
    // needs nine and stands at a third.
    EXPECT_TRUE(PlayBox::CheckAchievements());
    EXPECT_EQ(PlayBox::AchievementsUnlocked, (std::vector<std::string>{"ach11"}));
    EXPECT_EQ(Prefs::GetFloat("ach11"), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("ach12"), 3.0f / 9.0f);
    EXPECT_EQ(PlayBox::GetMedalDescription(), "Petty Officer Third Class");

    // a build that finds the stars announces nothing, and a later check does not append again
    PlayBox::LoadPlayBoxes();
    EXPECT_TRUE(PlayBox::AchievementsUnlocked.empty());
    EXPECT_FALSE(PlayBox::CheckAchievements());
    EXPECT_TRUE(PlayBox::AchievementsUnlocked.empty());

    // free flights, tutorials, competitions and flight-simulator boxes hold no stars
    for (const char* id : {"0125", "0001", "9901", "0601"}) PlayBox::Find(id)->SaveScore(1);
    EXPECT_EQ(PlayBox::GetTotalStars(), 3);
}

TEST_F(CoreTest, FirstBuildThatCompletesAnAchievementAnnouncesNothing) {
    // Stored before Start, so the first build already finds enough stars for ach11. The progress
    // is written as 1.0, but the unlocked list stays empty.
    Prefs::SetFloat("score_level1challenge10", 5);
    Start();
    EXPECT_EQ(Prefs::GetFloat("ach11"), 1.0f);
    EXPECT_TRUE(PlayBox::AchievementsUnlocked.empty());
}

TEST_F(CoreTest, MissionAchievementCountsSavedMissions) {
    for (int m = 1; m <= 5; ++m) Prefs::SetFloat("score_level2mission0" + std::to_string(m), 300);
    Start();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("ach02"), 5.0f / 6.0f);
    PlayBox::Find("0206")->SaveScore(300);
    // The sixth mission brings ach02 to 1.0, yet the call returns false, so its result does not
    // signal this completion.
    EXPECT_FALSE(PlayBox::CheckAchievements());
    EXPECT_EQ(Prefs::GetFloat("ach02"), 1.0f);
    EXPECT_EQ(PlayBox::GetMissionsCompleted(), 5);  // the sixth counts after its record reloads
}

TEST_F(CoreTest, SignedInPlayerGetsEveryProgressReported) {
    // Must come before Start, because the reports are sent while it runs. They are sent although
    // no score has been stored here.
    GameServices::SetSignedIn(true);
    Start();
    EXPECT_EQ(GameServices::ProgressReports().size(), 13u);
    EXPECT_EQ(GameServices::ProgressReports().front().achievementId, LeaderboardIds::IdOf(LeaderboardIds::m1));
    EXPECT_EQ(GameServices::ProgressReports().back().achievementId, LeaderboardIds::IdOf(LeaderboardIds::m17));
}

TEST(RankTest, StepsOnTheStarAchievementCounts) {
    struct Case {
        int stars;
        const char* title;
        const char* sprite;
    };
    // Pairs such as 8 and 9 or 179 and 180 lie on either side of a step, so a comparison that is
    // off by one shows. Title and sprite change at the same counts, and the first two steps match
    // the three and nine stars of ach11 and ach12.
    const Case cases[] = {
        {0, "Airman", "m10"},
        {2, "Airman", "m10"},
        {3, "Petty Officer Third Class", "m11"},
        {8, "Petty Officer Third Class", "m11"},
        {9, "Petty Officer Second Class", "m12"},
        {20, "Petty Officer Second Class", "m12"},
        {21, "Petty Officer First Class", "m13"},
        {44, "Petty Officer First Class", "m13"},
        {45, "Chief Petty Officer", "m14"},
        {90, "Senior Chief Petty Officer", "m15"},
        {179, "Senior Chief Petty Officer", "m15"},
        {180, "Master Chief Petty Officer", "m16"},
        {359, "Master Chief Petty Officer", "m16"},
        {360, "Fleet Command Master Chief Petty Officer", "m17"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayBox::MedalDescriptionFor(c.stars), c.title) << c.stars;
        EXPECT_EQ(PlayBox::MedalSpriteFor(c.stars), c.sprite) << c.stars;
    }
}

}  // namespace
