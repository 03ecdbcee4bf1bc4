// Career missions flown to a win by the test pilots: box 0404 (F35) lifts off the carrier's deck
// and sets down on the apron of the hangar "HAN"; boxes 0503 (F4E) and 0401 (A7) join the
// scripted tanker "E767" and follow it to its path's end; box 0206 (F16) takes fuel from the
// tanker "WR". Each win stores the level time as the box's record under "score_" and the box's
// level name, and gets the stars the box's thresholds give.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_step_landing.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/json.h"
#include "engine/base/prefs.h"
#include "flight/flight_fixture.h"
#include "missions/refuel_hangar_pilots.h"

namespace {

// A box flown by one aircraft and seed; its medal thresholds (level time, s, for one, two and
// three stars) as the box table gives them.
struct WinCase {
    std::string box, levelName, aircraft;
    int seed;
    float oneStar, twoStars, threeStars;
};
void PrintTo(const WinCase& c, std::ostream* os) { *os << c.box << " " << c.aircraft << " seed " << c.seed; }
std::string CaseName(const ::testing::TestParamInfo<WinCase>& i) {
    return "box" + i.param.box + "_" + i.param.aircraft + "_seed" + std::to_string(i.param.seed);
}

class CareerWinTest : public FlightTest, public ::testing::WithParamInterface<WinCase> {
protected:
    // Flies the case's box with `pilot` (called once the level has started) and returns the report.
    // `input`: an input timeline's text ("" none).
    engine::Json Fly(double seconds, const std::function<void(double)>& pilot, const std::string& input = "") {
        const WinCase& c = GetParam();
        box_ = PlayBox::Find(c.box);
        EXPECT_TRUE(box_);
        if (!box_) return {};
        engine::Prefs::DeleteKey(box_->RecordKey());
        FlightOptions o;
        o.box = c.box;
        o.aircraft = c.aircraft;
        o.seed = c.seed;
        o.seconds = seconds;
        o.report = Path("report.json");
        if (!input.empty()) {
            WriteFile("input.txt", input);
            o.input = Path("input.txt");
        }
        o.pilot = [&](double t) {
            Level* level = Level::ActiveLevel.get();
            if (!level || !level->Started) return;
            levelTime_ = level->LevelTime;
            pilot(t);
        };
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in, nullptr, false);
    }

    // The win stored the level time under the box's key and the box shows the stars it earns.
    void ExpectRecordAndStars() {
        const WinCase& c = GetParam();
        ASSERT_TRUE(box_);
        const float record = engine::Prefs::GetFloat("score_" + c.levelName);
        RecordProperty("level_time_s", std::to_string(record));
        EXPECT_GT(record, 0.0f);
        EXPECT_NEAR(record, levelTime_, 0.1f) << "the level time stored";
        const int stars = record < c.threeStars ? 3 : record < c.twoStars ? 2 : record < c.oneStar ? 1 : 0;
        box_->LoadRecord();
        EXPECT_EQ(box_->Stars(), stars) << record << " s";
        engine::Prefs::DeleteKey(box_->RecordKey());
    }

    PlayBoxPtr box_;
    float levelTime_ = -1;
};

class HangarWin : public CareerWinTest {};

TEST_P(HangarWin, DeckToHangarApronWonAndRecorded) {
    std::unique_ptr<HangarLandingPilot> pilot;
    const engine::Json r = Fly(900, [&](double t) {
        if (!pilot) pilot = std::make_unique<HangarLandingPilot>(engine::GameObject::Find("HAN"));
        pilot->Fly(t);
    });
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(pilot);
    ASSERT_EQ(r["game_state"], "WIN") << r["end_message"] << " phase " << pilot->phase() << " "
                                      << r["aircraft"].dump() << " t " << r["level_time"];
    EXPECT_EQ(r["steps_completed"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"LevelStep_TakeOffCarrier", "LevelStep_FlyTo", "LevelStep_LandingHangar"}));
    // set down vertically inside the 70 m apron, below the jet's 20 m/s vertical landing speed
    EXPECT_LT(pilot->touchdownOffCentre, 35.0f);
    EXPECT_LT(pilot->touchdownSink, 20.0f);
    EXPECT_LT(pilot->touchdownSpeed, 3.0f) << "a vertical touchdown, not a rolling one";
    ExpectRecordAndStars();
}

// The box flies the F35 whatever the player picked; thresholds 600, 200 and 180 s.
INSTANTIATE_TEST_SUITE_P(Seeds, HangarWin,
                         ::testing::Values(WinCase{"0404", "level4mission04", "F35", 2, 600, 200, 180}, WinCase{"0404", "level4mission04", "F35", 5, 600, 200, 180},
                                           WinCase{"0404", "level4mission04", "F35", 9, 600, 200, 180}),
                         CaseName);

class TankerJoinWin : public CareerWinTest {};

// Box 0503 (F4E, 2500 kg from 1 s in): to the parked tanker, behind it along its path until the
// path's end completes the follow, then to the second airport and down on its runway.
TEST_P(TankerJoinWin, TankerFollowedToItsPathsEndThenLandedAtTheAirport) {
    std::unique_ptr<TankerFollowPilot> pilot;
    float fuelAt2s = -1;
    const engine::Json r = Fly(900, [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (fuelAt2s < 0 && level->LevelTime > 2 && level->ActiveAircraft.get()) fuelAt2s = level->ActiveAircraft->FuelLeft;
        if (!pilot)
            pilot = std::make_unique<TankerFollowPilot>(engine::GameObject::Find("F182"), engine::GameObject::Find("ARP2"), 1);
        pilot->Fly(t);
    });
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(pilot);
    ASSERT_EQ(r["game_state"], "WIN") << r["end_message"] << " " << r["aircraft"].dump() << " t " << r["level_time"]
                                      << " step " << r["current_step"];
    EXPECT_EQ(r["steps_completed"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"LevelStep_FlyTo", "LevelStep_Follow", "LevelStep_FlyTo", "LevelStep_LandingAirbase"}));
    EXPECT_NEAR(fuelAt2s, 2500.0f, 40.0f) << "the mission's load";
    EXPECT_LT(pilot->maxFollowDistance, 3000.0f) << "inside the follow's 3 km all along";
    ExpectRecordAndStars();
}

// The box flies the F4E; thresholds 600, 260 and 240 s.
INSTANTIATE_TEST_SUITE_P(Seeds, TankerJoinWin,
                         ::testing::Values(WinCase{"0503", "level5mission03", "F4E", 3, 600, 260, 240},
                                           WinCase{"0503", "level5mission03", "F4E", 6, 600, 260, 240},
                                           WinCase{"0503", "level5mission03", "F4E", 10, 600, 260, 240}),
                         CaseName);

class CatapultTankerJoinWin : public CareerWinTest {};

// Box 0401 (A7): the catapult from a timeline (full power, the launch, a climb, gear up), then to
// the tanker waiting 1500 m up, behind it along its path, and to the second airport's runway.
TEST_P(CatapultTankerJoinWin, LaunchedThenTankerFollowedThenLandedAtTheAirport) {
    std::unique_ptr<TankerFollowPilot> pilot;
    const engine::Json r = Fly(900, [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (level->CurrentStepIndex < 1) return;  // the timeline's part
        if (!pilot)
            pilot = std::make_unique<TankerFollowPilot>(engine::GameObject::Find("F182"), engine::GameObject::Find("ARP2"), 2);
        pilot->Fly(t);
    }, "0 throttle 1\n3 launch 1\n3.5 pitch -0.3\n6 pitch -0.1\n7 gear 1\n12 pitch 0\n");
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(pilot);
    ASSERT_EQ(r["game_state"], "WIN") << r["end_message"] << " " << r["aircraft"].dump() << " t " << r["level_time"]
                                      << " step " << r["current_step"];
    EXPECT_EQ(r["steps_completed"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"LevelStep_TakeOffCarrier", "LevelStep_FlyTo", "LevelStep_Follow", "LevelStep_FlyTo",
                                        "LevelStep_LandingAirbase"}));
    EXPECT_LT(pilot->maxFollowDistance, 3000.0f) << "inside the follow's 3 km all along";
    ExpectRecordAndStars();
}

// The box flies the A7; thresholds 600, 400 and 380 s.
INSTANTIATE_TEST_SUITE_P(Seeds, CatapultTankerJoinWin,
                         ::testing::Values(WinCase{"0401", "level4mission01", "A7", 3, 600, 400, 380},
                                           WinCase{"0401", "level4mission01", "A7", 6, 600, 400, 380},
                                           WinCase{"0401", "level4mission01", "A7", 10, 600, 400, 380}),
                         CaseName);

class RefuelWin : public CareerWinTest {};

// Box 0206 (F16, 1500 kg from 1 s in): behind the tanker 3 km ahead, the basket taken and the
// tanks filled, then home to the first airport and down on its runway.
TEST_P(RefuelWin, RefuelledBehindTheTankerThenLandedAtTheAirport) {
    std::unique_ptr<TankerRefuelPilot> pilot;
    float initialFuel = 0;
    const engine::Json r = Fly(900, [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (Aircraft* a = level->ActiveAircraft.get()) initialFuel = a->InitialFuel;
        if (!pilot)
            pilot = std::make_unique<TankerRefuelPilot>(engine::GameObject::Find("WR"), engine::GameObject::Find("ARP1"));
        pilot->Fly(t);
    });
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(pilot);
    ASSERT_EQ(r["game_state"], "WIN") << r["end_message"] << " " << r["aircraft"].dump() << " t " << r["level_time"]
                                      << " step " << r["current_step"];
    EXPECT_EQ(r["steps_completed"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"LevelStep_Refuel", "LevelStep_FlyTo", "LevelStep_LandingAirbase"}));
    ASSERT_GE(pilot->contactAt, 0) << "no contact";
    EXPECT_LT(pilot->fuelAtContact, 1500.0f) << "on the mission's load, less what the join burnt";
    EXPECT_GE(pilot->fuelAtRelease, 0.999f * initialFuel) << "full at release";
    ExpectRecordAndStars();
}

// The box flies the F16; thresholds 600, 240 and 220 s.
INSTANTIATE_TEST_SUITE_P(Seeds, RefuelWin,
                         ::testing::Values(WinCase{"0206", "level2mission06", "F16", 3, 600, 240, 220},
                                           WinCase{"0206", "level2mission06", "F16", 7, 600, 240, 220},
                                           WinCase{"0206", "level2mission06", "F16", 12, 600, 240, 220}),
                         CaseName);

}  // namespace
