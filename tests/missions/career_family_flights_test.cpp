// Career missions of several families flown to a win by the mission pilot, each over seeds (the
// seed draws the gusts and where the carrier sails): the steps are flown in the mission's order,
// the win stores the level time as the box's record, and the stars are those the box's medal
// thresholds give (seconds: bronze, silver, gold, lower is better).
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/play_box.h"
#include "engine/base/json.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "flight/flight_fixture.h"
#include "missions/mission_pilots.h"

namespace {

struct FamilyCase {
    const char* family;
    const char* box;
    std::uint64_t seed;
    float bronze, silver, gold;       // the box's medal thresholds (s)
    std::vector<const char*> steps;   // the mission's step kinds, in order
    float ceiling = 0;                // the highest ceiling a step has during the flight (m), 0: none
    double holdBrakes = 0;            // s the pilot waits on the runway (a wingman parked ahead)
    // A pilot that keeps this height above the ground under a ceiling (0: well under it), and the
    // key of the message the flight then ends with ("": won).
    float underAgl = 0;
    const char* fails = "";
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.family << " box " << c.box << " seed " << c.seed; }

class CareerFamily : public FlightTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(CareerFamily, FlownToAWinAndRecorded) {
    const FamilyCase& c = GetParam();
    PlayBoxPtr box = PlayBox::Find(c.box);
    ASSERT_TRUE(box);
    engine::Prefs::DeleteKey(box->RecordKey());
    MissionPilot pilot;
    pilot.holdBrakes = c.holdBrakes;
    if (c.underAgl > 0) pilot.underAgl = c.underAgl;
    pilot.followLow = c.ceiling > 0;  // as the briefing says, the ceiling comes on the way
    float levelTime = -1, ceilingSeen = 0;
    FlightOptions o;
    o.box = c.box;
    o.seed = c.seed;
    o.seconds = 1500;
    o.report = Path("report.json");
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->Started) return;
        levelTime = level->LevelTime;
        if (level->CurrentStep) ceilingSeen = std::max(ceilingSeen, level->CurrentStep->AltLimit);
        pilot.Fly(t);
    };
    engine_.reset();  // the run makes its own engine
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(ceilingSeen, c.ceiling);
    if (*c.fails) {
        EXPECT_EQ(r["game_state"], "GAMEOVER");
        EXPECT_EQ(r["end_message"], engine::Localization::Get(c.fails)) << "after " << pilot.trail;
        EXPECT_EQ(engine::Prefs::GetFloat(box->RecordKey()), 0.0f) << "nothing saved";
        return;
    }
    ASSERT_EQ(r["game_state"], "WIN") << r["end_message"] << " after " << pilot.trail << "; aircraft "
                                      << r["aircraft"].dump() << " t " << r["level_time"];
    std::vector<std::string> steps(c.steps.begin(), c.steps.end());
    EXPECT_EQ(r["steps_completed"].get<std::vector<std::string>>(), steps);
    const float record = engine::Prefs::GetFloat(box->RecordKey());
    RecordProperty("level_time_s", std::to_string(record));
    EXPECT_NEAR(record, levelTime, 0.1f) << "the level time stored";
    const int stars = record < c.gold ? 3 : record < c.silver ? 2 : record < c.bronze ? 1 : 0;
    box->LoadRecord();
    EXPECT_EQ(box->Stars(), stars) << record << " s";
    engine::Prefs::DeleteKey(box->RecordKey());
}

std::vector<FamilyCase> Cases() {
    std::vector<FamilyCase> out;
    // Airport to airport: box 0302 (C2A), from the Arctic coast's main field to its second one.
    for (std::uint64_t seed : {3, 8, 21})
        out.push_back({"AirportToAirport", "0302", seed, 600, 370, 340,
                       {"LevelStep_TakeOff", "LevelStep_FlyTo", "LevelStep_LandingAirbase"}});
    // Following a wingman: box 0102 (F18), the wingman rolls 6 s in from 150 m ahead on the
    // runway; the end of its path ends the follow; back to the field and a landing there.
    for (std::uint64_t seed : {3, 8, 21})
        out.push_back({"Wingman", "0102", seed, 600, 320, 300,
                       {"LevelStep_TakeOff", "LevelStep_Follow", "LevelStep_FlyTo", "LevelStep_LandingAirbase"}, 0, 15});
    // Following under a ceiling: box 0202 (F16), the wingman's path brings the 165 m ceiling
    // ("StartAltitude"); a pilot who stays 250 m up is caught by it.
    const std::vector<const char*> follow = {"LevelStep_TakeOff", "LevelStep_Follow", "LevelStep_FlyTo",
                                             "LevelStep_LandingAirbase"};
    for (std::uint64_t seed : {3, 8, 21})
        out.push_back({"UnderTheCeiling", "0202", seed, 600, 380, 360, follow, 165, 15});
    out.push_back({"AboveTheCeiling", "0202", 3, 600, 380, 360, {}, 165, 15, 250, "msg_radarfailed"});
    // Reconnaissance under a ceiling: box 0104 (F18) from the catapult, down under 165 m within
    // 10 s, over the oil platform and back to the field, all under the ceiling until 5 km out.
    for (std::uint64_t seed : {3, 8, 21})
        out.push_back({"Reconnaissance", "0104", seed, 600, 200, 180,
                       {"LevelStep_TakeOffCarrier", "LevelStep_FlyUnder", "LevelStep_FlyTo", "LevelStep_Recoinssance",
                        "LevelStep_FlyTo", "LevelStep_LandingAirbase"},
                       165});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Missions, CareerFamily, ::testing::ValuesIn(Cases()), [](const auto& i) {
    return std::string(i.param.family) + "_" + i.param.box + "_seed" + std::to_string(i.param.seed);
});

}  // namespace
