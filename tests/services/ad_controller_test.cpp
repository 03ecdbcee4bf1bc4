// The pass-through gate runs the caller's continuation at once; the pacing rules count and space
// repetitions with their progress in the preference store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "services/ad_controller.h"

namespace {

// Tests the gate and the pacing rules against a throwaway preference database and a clock that
// stands still until a test moves it. SetUp opens the store and routes Repetitions::Now to the
// fixture's `now`, so assigning `now` is how time passes. Stored progress has to be written before
// a rule is constructed, because construction picks its current entry from it. The final test runs
// without the fixture and reads the real clock.
constexpr long long kMinute = Repetitions::kTicksPerMinute;
// 2026-12-28 00:00 as ticks since year 1 (days from year 1 to 1970: 719162).
constexpr long long kDay0 = (719162LL + 20815LL) * 1440LL * kMinute;

class RepetitionsTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    long long now = kDay0;
    void SetUp() override {
        engine::log::setStderr(false);
        // A writable array, since mkdtemp replaces the X's in place.
        char tmpl[] = "/tmp/skydeck-gate-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(engine::Prefs::Open((dir / "prefs.db").string()));
        // Captures the fixture and not a value, so a later change to `now` reaches rules that
        // already exist.
        Repetitions::Now = [this] { return now; };
    }
    void TearDown() override {
        // The hook points into this fixture, which is destroyed after the test; left set, it would
        // dangle.
        Repetitions::Now = nullptr;
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
        engine::log::setStderr(true);
    }
    // The date is kept as text because tick counts near 6.4e17 do not fit a 32-bit int.
    void StoreProgress(const std::string& tag, int count, long long last) {
        engine::Prefs::SetInt(tag + "_repetition_count", count);
        engine::Prefs::SetString(tag + "_last_repetition_date", std::to_string(last));
    }
};

TEST_F(RepetitionsTest, GateRunsTheContinuationOnceBeforeReturning) {
    AdController& gate = AdController::Instance();
    int runs = 0;
    bool returned = false;
    gate.ShowInterstitial("game_end", [&] {
        // `returned` turns true only after the call, so a deferred continuation would fail here.
        EXPECT_FALSE(returned) << "the continuation runs inside the call";
        ++runs;
    });
    returned = true;
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(gate.GetLastTag(), "game_end");
    gate.ShowInterstitial("game_end_old", nullptr);
    EXPECT_EQ(runs, 1) << "a call without a continuation runs nothing, not the old one";
    EXPECT_EQ(gate.GetLastTag(), "game_end_old");
}

TEST_F(RepetitionsTest, OneEntryRuleCountsStoredRepetitions) {
    const long long last = kDay0;
    struct Case {
        int stored;
        long long minutesAfterLast;
        bool allowed;
    };
    // 10:1: once, at least 10 minutes after the last.
    const Case cases[] = {
        {0, 5, false},   // unused, but too soon
        {0, 11, true},
        {1, 5, false},   // a stored total of 1: remaining count 0, one more once 10 minutes passed
        {1, 11, true},
        {2, 600, false}, // over the count: never again
    };
    // Each round overwrites both keys and builds a new rule, so rows do not affect one another.
    // Row {1, 11} stores one repetition at kDay0 and asks 11 minutes later.
    for (const Case& c : cases) {
        StoreProgress("rule", c.stored, last);
        now = last + c.minutesAfterLast * kMinute;
        Repetitions r("rule", "10:1");
        ASSERT_TRUE(r.initialized());
        EXPECT_EQ(r.CanRepeat(), c.allowed) << "stored " << c.stored << ", " << c.minutesAfterLast << " min after";
    }
}

// Unlike a rule freshly built over a stored count of 1, the object that used up its own entry
// refuses even a day later.
TEST_F(RepetitionsTest, UsedUpEntryAllowsNoMoreInTheSameRun) {
    StoreProgress("rule", 0, kDay0 - 60 * kMinute);
    Repetitions r("rule", "10:1");
    ASSERT_TRUE(r.CanRepeat());
    r.IncreaseRepetition();
    now += 24 * 60 * kMinute;
    EXPECT_FALSE(r.CanRepeat());
    EXPECT_EQ(engine::Prefs::GetInt("rule_repetition_count"), 1);
    // The stored date is the clock at the increase, before `now` moved on a day.
    EXPECT_EQ(engine::Prefs::GetString("rule_last_repetition_date"), std::to_string(kDay0));
}

TEST_F(RepetitionsTest, TwoStageRuleMovesToItsSecondEntry) {
    // 60:2;1440:-1: two at least an hour apart, then any number a day apart.
    StoreProgress("rule", 2, kDay0);
    // The stored 2 uses up the first entry's two, so construction already lands on index 1.
    Repetitions r("rule", "60:2;1440:-1");
    EXPECT_EQ(r.currentRepetitionIndex(), 1);
    // Two hours would satisfy the first entry's 60 minutes, so a refusal shows that the second
    // interval is in force.
    now = kDay0 + 120 * kMinute;
    EXPECT_FALSE(r.CanRepeat()) << "the second entry wants a day";
    now = kDay0 + 1441 * kMinute;
    EXPECT_TRUE(r.CanRepeat());

    // A separate tag keeps its own progress: 1 of 2 stays on entry 0, and one increase moves to
    // entry 1 with its count restarted at 0.
    StoreProgress("fresh", 1, kDay0 - 61 * kMinute);
    Repetitions f("fresh", "60:2;1440:-1");
    EXPECT_EQ(f.currentRepetitionIndex(), 0);
    f.IncreaseRepetition();
    EXPECT_EQ(f.currentRepetitionIndex(), 1) << "the first entry's two are used up";
    EXPECT_EQ(f.currentRepetitionCount(), 0);
}

TEST_F(RepetitionsTest, ValidationTable) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Empty segments between semicolons are skipped and the interval may be fractional, but the
    // count must be a whole number and both parts must be present.
    const Case cases[] = {{"0:-1", true},  {"60:2;1440:-1", true}, {";;10:1;", true}, {"1.5:3", true},
                          {"abc", false},  {"", false},            {"10", false},     {"10:x", false},
                          {"10:1.5", false}, {"x:1", false}};
    for (const Case& c : cases) EXPECT_EQ(Repetitions::ValidateData("t", c.text), c.valid) << "'" << c.text << "'";
    Repetitions bad("t", "abc");
    EXPECT_FALSE(bad.initialized());
    EXPECT_FALSE(bad.CanRepeat()) << "a rule that is not initialised never allows a repetition";
}

TEST_F(RepetitionsTest, PopupNoAdFallsBackOnBadText) {
    // Must be stored before Init, which builds the rule from this text.
    engine::Prefs::SetString("PopupNoAd", "abc");
    AdController::Instance().Init();
    const Repetitions* rule = AdController::Instance().popupNoAdsRepetitions();
    ASSERT_NE(rule, nullptr);
    ASSERT_TRUE(rule->initialized());
    ASSERT_EQ(rule->repetitions().size(), 1u);
    EXPECT_EQ(rule->repetitions()[0].repetitions, Repetitions::INFINITE_REPETITIONS);
    EXPECT_EQ(rule->repetitions()[0].timeIntervalInMinutes, 0.0f);
}

TEST_F(RepetitionsTest, FirstConstructionWritesTheDateALaterOneReadsIt) {
    ASSERT_FALSE(engine::Prefs::HasKey("PopupNoAd_last_repetition_date"));
    // The temporary rule is gone after this statement, so a later match can only come from the
    // store.
    const long long first = Repetitions("PopupNoAd", "0:-1").lastRepetitionDate();
    ASSERT_TRUE(engine::Prefs::HasKey("PopupNoAd_last_repetition_date"));
    EXPECT_LE(first, now) << "the app's start, not later than now";
    // Without this step, a second construction that stamped the date anew would go unnoticed.
    now += 90 * kMinute;
    EXPECT_EQ(Repetitions("PopupNoAd", "0:-1").lastRepetitionDate(), first);
}

TEST(TicksClock, CountsFromYearOne) {
    // One day later on the wall clock is 864e9 ticks later; the epoch offset is in range of today.
    const long long t = Repetitions::NowTicks();
    // A clock counting from 1970 would give roughly 1.8e16 ticks, far below this offset of about
    // 6.2e17.
    const long long epoch1970 = 719162LL * 86400LL * 10000000LL;
    EXPECT_GT(t, epoch1970 + 50LL * 365 * 86400LL * 10000000LL);   // after 2020
    EXPECT_LT(t, epoch1970 + 200LL * 365 * 86400LL * 10000000LL);  // before 2170
}

}  // namespace
