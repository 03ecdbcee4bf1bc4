// The 30 career missions as the flight scene builds them from their boxes: each box makes its
// mission class, flying the box's aircraft, with the objective steps of the mission's briefing
// sheet (kind, target, measured object, distance, ceiling, texts and radio clip); a won mission
// keeps its best time.
#include <gtest/gtest.h>

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "app/runner/headless_flight.h"
#include "core/level_scenario.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/level_step_refuel.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"
#include "flight/flight_fixture.h"
#include "missions/career_missions.h"

namespace {

// Loads career missions into a headless engine and compares the resulting Level with a
// hand-written table of expected steps. Build is the way into every scene here: it selects the box
// in Master, fixes the random seeds, loads the flight scene and hands back Level::ActiveLevel. The
// table kMissions drives one parameterized test per box, and the plain fixture tests reuse it or
// Build to check scene names, box coverage, weather and best times. Master, Manager,
// Level::ActiveLevel and the preferences are shared by all of these tests, so settings are put
// back after use and a Level pointer is taken anew after each Build.
class CareerMissions : public FlightTest {
protected:
    // The base fixture is set up first, then the flight content and the mission classes are
    // registered, all before a test body can call Build. GoogleTest runs this again for every
    // test, so the registrations are repeated within one process.
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
        RegisterCareerMissions();
    }
    // Loads the box's scene and returns the active level as a plain pointer that the caller does
    // not own. The result is null for an unknown box and can be null after loading, so callers
    // assert on it before use. No frame is ticked here: the tests see the mission as loading
    // leaves it.
    Level* Build(const std::string& boxId) {
        PlayBoxPtr box = PlayBox::Find(boxId);
        // A fatal ASSERT needs a function returning void, so an unknown box is recorded with
        // EXPECT and the null return then lets the caller stop its own test.
        EXPECT_TRUE(box) << boxId;
        if (!box) return nullptr;
        Master::SelectedPlayBox = box;
        Master::Aircraft = "F16";  // never the mission's: every mission flies its box's aircraft
        // Both random sources get the same fixed seed and clock seeding is off while the scene
        // loads, so a box is built from the same seeds on every run. Clock seeding goes back on
        // after the load, for whatever runs next in the process.
        engine::Random::InitState(5);
        SeedLevelRuntimeRandom(5);
        Manager::SeedFromClock = false;
        // Each call replaces the engine, and the assignment destroys the previous one only after
        // the new one is constructed. A level obtained from an earlier Build must not be used past
        // this point.
        engine_ = std::make_unique<engine::Engine>();
        engine_->LoadSceneNow(FlightSceneFor(box->sceneName()));
        Manager::SeedFromClock = true;
        return Level::ActiveLevel.get();
    }
};

// One row of a mission's step table. `object` is the object the step measures ("" none); a
// take-off's `site` is where its start marker is ("" none: the field's own marker when it
// becomes current; "level" the level's own marker).
struct Row {
    // Compared as text with the step's KindName(), so it has to match that spelling exactly.
    const char* kind;
    const char* tag;
    // Kept apart from the tag because the two often differ: tag "RED2" goes with object "F182",
    // and tag "CAR" mostly with object "Carrier".
    const char* object;
    // Compared with the step's Distance and AltLimit. A 0 is an expectation too: the step's value
    // must then be 0.
    float distance, ceiling;
    // Briefing and message hold localization keys, not texts; the test looks them up before
    // comparing, so the table does not depend on the wording.
    const char* briefing;  // "" none
    const char* message;
    const char* radio;     // "" none
    // Rows are filled by position, so a fly-under row has to write an empty site before it can
    // give its timer, as in "", 10.
    const char* site = "";
    // Checked only when above 0; left at 0, the row says nothing about a step's seconds.
    float timer = 0;       // a fly-under step's seconds
};

// One box with its expected class, aircraft and steps in flying order. The class is held as a
// std::type_index because a std::type_info cannot be copied, and GoogleTest copies its parameters.
struct Mission {
    const char* box;
    std::type_index cls;
    const char* aircraft;
    std::vector<Row> steps;
};
// GoogleTest finds this by argument-dependent lookup and prints the box number for a failing
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const Mission& m, std::ostream* os) { *os << m.box; }

// Short names for the kind strings, to keep the table readable. Runway and carrier take-offs are
// separate kinds, and only the former has its start marker checked.
const char* const kTO = "LevelStep_TakeOff";
const char* const kTOC = "LevelStep_TakeOffCarrier";
const char* const kFly = "LevelStep_FlyTo";
const char* const kUnder = "LevelStep_FlyUnder";
const char* const kRec = "LevelStep_Recoinssance";
const char* const kLandA = "LevelStep_LandingAirbase";
const char* const kLandC = "LevelStep_LandingCarrier";
const char* const kLandH = "LevelStep_LandingHangar";
const char* const kLandN = "LevelStep_LandingNear";
const char* const kLand = "LevelStep_Landing";
const char* const kFollow = "LevelStep_Follow";
const char* const kRefuel = "LevelStep_Refuel";

// The step rows every carrier landing and airport return share.
const Row kLandOnCarrier{kLandC, "CAR", "Carrier", 0, 0, "msg_landoncarrier", "msg_clearedland", "landcarrier"};
// The airfield's name serves as both tag and object. Briefing and radio can be replaced where a
// mission differs: box 0503 passes an empty briefing, box 0502 its own briefing and no radio clip
// for ARP3. The row keeps the pointers it is given, so pass string literals or other strings that
// outlive the table.
Row LandAt(const char* arp, const char* briefing = "msg_landonairbase", const char* radio = "landairbase") {
    return {kLandA, arp, arp, 0, 0, briefing, "msg_clearedland", radio};
}
// The common flight back to a field, with distance 5000 and no briefing. Low-level missions pass
// their ceiling, as HomeTo("ARP1", 165) does in box 0104. Returns with another distance, message
// or briefing are written out as full rows.
Row HomeTo(const char* arp, float ceiling = 0) { return {kFly, arp, arp, 5000, ceiling, "", "msg_flytoairbase", "flyairbase"}; }

// Row order is step order: row i is compared with level->Steps[i], so inserting or moving a row
// shifts the comparison for all the rows after it. Box 0103, for example, expects exactly three
// steps: take-off at ARP1, flight to the carrier, landing on it. The shared rows above must stay
// defined before this table, since it copies them when it is initialized.
const Mission kMissions[] = {
    {"0101", typeid(Level1_Mission01), "F18",
     {{kTOC, "RED2", "F182", 1000, 0, "msg_takeoffcarrier", "msg_level1mission01_01", "takeoffcarrier"},
      {kFollow, "RED2", "F182", 4000, 0, "msg_followred2", "msg_level1mission01_02", ""},
      {kLandA, "ARP1", "ARP1", 0, 0, "msg_landonairbase", "msg_level1mission01_03", "landairbase"}}},
    {"0102", typeid(Level1_Mission02), "F18",
     {{kTO, "RED2", "F182", 1000, 0, "msg_takeoffairbase", "msg_level1mission02_01", "", "ARP1"},
      {kFollow, "RED2", "F182", 4000, 0, "msg_followred2", "msg_level1mission02_02", ""},
      {kFly, "ARP1", "ARP1", 5000, 0, "", "msg_level1mission02_03", "flyairbase"},
      LandAt("ARP1")}},
    {"0103", typeid(Level1_Mission03), "F18",
     {{kTO, "ARP1", "ARP1", 1000, 0, "msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase", "ARP1"},
      {kFly, "CAR", "Carrier", 3000, 0, "msg_flytocarrier", "msg_flytocarrier", "flycarrier"},
      kLandOnCarrier}},
    {"0104", typeid(Level1_Mission04), "F18",
     {{kTOC, "OIL", "OIL", 1000, 0, "msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"},
      {kUnder, "OIL", "OIL", 0, 165, "", "msg_flyunder500", "avoidradars500", "", 10},
      {kFly, "OIL", "OIL", 2500, 165, "", "msg_flytotarget", "flytotarget"},
      {kRec, "OIL", "OIL", 2000, 165, "msg_level1mission04_01", "msg_approachrecord", "approachrecord"},
      HomeTo("ARP1", 165),
      LandAt("ARP1")}},
    {"0105", typeid(Level1_Mission05), "F18",
     {{kTO, "PRT", "PRT", 1000, 0, "msg_takeoffairbase", "msg_clearedtakeoff", "takeoffairbase", "ARP1"},
      {kUnder, "PRT", "PRT", 0, 165, "", "msg_flyunder500", "avoidradars500", "", 10},
      {kFly, "PRT", "PRT", 2500, 165, "", "msg_flytotarget", "flytotarget"},
      {kRec, "PRT", "PRT", 2000, 165, "msg_level1mission05_01", "msg_approachrecord", "approachrecord"},
      {kFly, "CAR", "Carrier", 3000, 165, "", "msg_flytocarrier", "flycarrier"},
      kLandOnCarrier}},
    {"0106", typeid(Level1_Mission06), "F18",
     {{kTO, "RED2", "F182", 1000, 0, "msg_takeoffairbase", "msg_clearedtakeoff", "", "ARP1"},
      {kFollow, "RED2", "F182", 3000, 0, "msg_followred2", "msg_followred2", ""},
      {kLand, "", "", 0, 0, "", "msg_level1mission06_02", ""}}},
    {"0201", typeid(Level2_Mission01), "F14",
     {{kTOC, "RED2", "F182", 1000, 0, "msg_takeoffcarrier", "msg_level2mission01_01", "takeoffcarrier"},
      {kFollow, "RED2", "F182", 3000, 660, "msg_followred2", "msg_level2mission01_02", ""},
      {kRec, "PLT", "PLT", 2000, 660, "msg_level2mission01_03", "msg_approachrecord", "approachrecord"},
      HomeTo("ARP1"),
      LandAt("ARP1")}},
    {"0202", typeid(Level2_Mission02), "F16",
     {{kTO, "RED2", "F182", 1000, 0, "msg_takeoffairbase", "msg_level2mission02_01", "", "ARP1"},
      {kFollow, "RED2", "F182", 3000, 0, "msg_followred2", "msg_level2mission02_02", ""},
      HomeTo("ARP2"),
      LandAt("ARP2")}},
    {"0203", typeid(Level2_Mission03), "F14",
     {{kTO, "ARP2", "ARP2", 1000, 0, "msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase", "ARP2"},
      {kFly, "WP1", "WP1", 5000, 0, "", "msg_level2mission03_01", "flynextwaypoint"},
      {kRec, "", "CHP", 1000, 0, "msg_level2mission03_02", "msg_level2mission03_02", "approachrecord"},
      {kFly, "CAR", "Carrier", 3000, 0, "", "msg_flytocarrier", "flycarrier"},
      kLandOnCarrier}},
    {"0204", typeid(Level2_Mission04), "HAR",
     {{kTO, "ARP1", "ARP1", 1000, 0, "msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase", "ARP1"},
      {kFly, "BRD2", "BRD2", 6000, 0, "msg_level2mission04_01", "msg_level2mission04_02", "flytotarget"},
      {kLandN, "JP1", "JP1", 200, 0, "msg_level2mission04_03", "msg_level2mission04_03", ""}}},
    {"0205", typeid(Level2_Mission05), "HAR",
     {{kTO, "", "TakeoffTag", 1000, 0, "msg_level2mission05_01", "msg_level2mission05_01", "takeoffairbase", "level"},
      {kUnder, "CAR", "CAR", 0, 165, "", "msg_flyunder500", "avoidradars500", "", 20},
      {kFly, "CAR", "Carrier", 3000, 165, "msg_flytocarrier", "msg_flytocarrier", "flycarrier"},
      kLandOnCarrier}},
    {"0206", typeid(Level2_Mission06), "F16",
     {{kRefuel, "WR", "WR", 2500, 0, "msg_inflightrefuel", "msg_inflightrefueldesc", "flynextwaypoint"},
      HomeTo("ARP1"),
      LandAt("ARP1")}},
    {"0301", typeid(Level3_Mission01), "A6",
     {{kTOC, "CAR", "Carrier", 1000, 0, "msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"},
      {kFly, "ARP2", "ARP2", 3000, 0, "", "msg_flytotarget", "flytotarget"},
      {kRec, "ARP2", "ARP2", 2000, 0, "msg_level3mission01_01", "msg_approachrecord", "approachrecord"},
      HomeTo("ARP1"),
      LandAt("ARP1")}},
    {"0302", typeid(Level3_Mission02), "C2A",
     {{kTO, "ARP1", "ARP1", 1000, 0, "msg_takeoffairbase", "msg_level3mission02_01", "takeoffairbase", "ARP1"},
      {kFly, "ARP2", "ARP2", 3000, 0, "", "msg_flytotarget", "flytotarget"},
      LandAt("ARP2", "msg_level3mission02_02")}},
    {"0303", typeid(Level3_Mission03), "C2A",
     {{kTO, "ARP2", "ARP2", 1000, 0, "msg_takeoffairbase", "msg_level3mission03_01", "", "ARP2"},
      {kFly, "CAR", "Carrier", 3000, 0, "", "msg_flytotarget", "flycarrier"},
      kLandOnCarrier}},
    {"0304", typeid(Level3_Mission04), "A6",
     {{kTO, "ARP1", "ARP1", 1000, 0, "msg_takeoffairbase", "msg_takeoff", "takeoffairbase", "ARP1"},
      {kFly, "WP1", "WP1", 5000, 0, "", "msg_level3mission04_01", "flynextwaypoint"},
      {kRec, "", "SHP", 1000, 0, "msg_level3mission04_02", "msg_level3mission04_02", "approachrecord"},
      {kFly, "CAR", "Carrier", 3000, 0, "", "msg_flytocarrier", "flycarrier"},
      kLandOnCarrier}},
    {"0305", typeid(Level3_Mission05), "F18",
     {{kTOC, "RED2", "F182", 1000, 0, "msg_takeoffcarrier", "msg_level3mission05_01", "takeoffcarrier"},
      {kFollow, "RED2", "F182", 3000, 330, "msg_followred2", "msg_level3mission05_02", ""},
      HomeTo("ARP2"),
      LandAt("ARP2")}},
    {"0306", typeid(Level3_Mission06), "HAR",
     {{kTOC, "CAR", "Carrier", 1000, 0, "msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"},
      {kUnder, "PLT", "PLT", 0, 165, "", "msg_flyunder500", "avoidradars500", "", 20},
      {kFly, "PLT", "PLT", 2500, 165, "", "msg_flytotarget", "flytotarget"},
      {kRec, "PLT", "PLT", 2000, 165, "msg_level3mission06_01", "msg_approachrecord", "approachrecord"},
      {kLandN, "PLT", "PLT", 1000, 0, "msg_level3mission06_02", "msg_level3mission06_03", ""}}},
    {"0401", typeid(Level4_Mission01), "A7",
     {{kTOC, "CAR", "Carrier", 1000, 0, "msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"},
      {kFly, "E767", "F182", 3000, 0, "msg_level4mission01_01", "msg_level4mission01_01", "flytotarget"},
      {kFollow, "E767", "F182", 3000, 0, "msg_level4mission01_02", "msg_level4mission01_02", ""},
      HomeTo("ARP2"),
      LandAt("ARP2")}},
    {"0402", typeid(Level4_Mission02), "F14",
     {{kTO, "ARP1", "ARP1", 1000, 0, "msg_takeoffairbase", "msg_level4mission02_01", "takeoffairbase", "ARP1"},
      {kFly, "WP1", "WP1", 5000, 0, "", "msg_flytotarget", "flytotarget"},
      {kRec, "SUB", "SUB", 1000, 0, "msg_level4mission02_02", "msg_level4mission02_02", "approachrecord"},
      {kFly, "CAR", "Carrier", 3000, 0, "", "msg_flytocarrier", "flycarrier"},
      kLandOnCarrier}},
    {"0403", typeid(Level4_Mission03), "F18",
     {{kTOC, "RED2", "F182", 1000, 0, "msg_takeoffcarrier", "msg_level4mission03_01", "takeoffcarrier"},
      {kFollow, "RED2", "F182", 3000, 330, "msg_followred2", "msg_level4mission03_02", ""},
      {kRec, "BNK", "BNK", 2000, 0, "msg_level4mission03_03", "msg_approachrecord", "approachrecord"},
      HomeTo("ARP1"),
      LandAt("ARP1")}},
    {"0404", typeid(Level4_Mission04), "F35",
     {{kTOC, "CAR", "Carrier", 1000, 0, "msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"},
      {kFly, "HAN", "HAN", 6000, 0, "", "msg_flytotarget", "flytotarget"},
      {kLandH, "HAN", "HAN", 0, 0, "msg_level4mission04_01", "msg_level4mission04_01", ""}}},
    {"0405", typeid(Level4_Mission05), "F35",
     {{kTO, "HAN", "HAN", 1000, 0, "msg_level4mission05_01", "msg_level4mission05_01", "takeoffairbase", "Street"},
      {kFly, "CAR", "Carrier", 3000, 0, "msg_flytocarrier", "msg_flytocarrier", "flycarrier"},
      kLandOnCarrier}},
    {"0406", typeid(Level4_Mission06), "F14",
     {{kTO, "RED2", "F182", 1000, 0, "msg_takeoffairbase", "msg_level4mission06_01", "", "ARP1"},
      {kFollow, "RED2", "F182", 4000, 0, "msg_followred2", "msg_level4mission06_02", ""},
      {kLandC, "CAR", "Carrier", 0, 0, "", "msg_clearedland", "landcarrier"}}},
    {"0501", typeid(Level5_Mission01), "F4E",
     {{kTO, "ARP1", "ARP1", 1000, 0, "msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase", "ARP1"},
      {kFly, "VLG", "VLG", 3000, 0, "", "msg_flytotarget", "flytotarget"},
      {kRec, "VLG", "VLG", 2000, 0, "msg_level5mission01_01", "msg_approachrecord", "approachrecord"},
      {kFly, "CAR", "Carrier", 5000, 0, "", "msg_flytocarrier", "flycarrier"},
      kLandOnCarrier}},
    {"0502", typeid(Level5_Mission02), "C2A",
     {{kTOC, "CAR", "Carrier", 1000, 0, "msg_takeoffcarrier", "msg_takeoffcarrier", ""},
      {kFly, "ARP3", "ARP3", 3000, 0, "", "msg_flytotarget", "flytotarget"},
      LandAt("ARP3", "msg_level3mission02_01", ""),
      {kTO, "ARP3", "ARP3", 1000, 0, "", "msg_level5mission02_02", ""},
      {kFly, "ARP1", "ARP1", 3000, 0, "", "msg_flytotarget", "flytotarget"},
      LandAt("ARP1")}},
    {"0503", typeid(Level5_Mission03), "F4E",
     {{kFly, "E767", "F182", 3000, 0, "msg_level5mission03_01", "msg_level5mission03_01", "flytotarget"},
      {kFollow, "E767", "F182", 3000, 0, "", "msg_level5mission03_02", ""},
      {kFly, "ARP2", "ARP2", 5000, 0, "", "msg_level5mission03_03", "flyairbase"},
      LandAt("ARP2", "")}},
    {"0504", typeid(Level5_Mission04), "M29",
     {{kTOC, "CAR", "Carrier", 1000, 0, "msg_takeoffcarrier", "msg_takeoffcarrier", ""},
      {kFly, "WP1", "WP1", 5000, 0, "", "msg_level5mission04_01", "flynextwaypoint"},
      {kRec, "", "767", 1000, 0, "msg_level5mission04_02", "msg_level5mission04_02", "approachrecord"},
      {kFly, "ARP1", "ARP1", 5000, 0, "msg_flytoairbase", "msg_flytoairbase", "flyairbase"},
      LandAt("ARP1")}},
    {"0505", typeid(Level5_Mission05), "M29",
     {{kTOC, "RED2", "F182", 1000, 0, "msg_takeoffcarrier", "msg_level5mission05_01", "takeoffcarrier"},
      {kFollow, "RED2", "F182", 3000, 165, "msg_followred2", "msg_level5mission05_02", ""},
      {kRec, "SAM", "SAM", 2000, 165, "msg_level5mission05_03", "msg_approachrecord", "approachrecord"},
      HomeTo("ARP1", 165),
      LandAt("ARP1")}},
    {"0506", typeid(Level5_Mission06), "C2A",
     {{kTOC, "CAR", "Carrier", 1000, 0, "msg_takeoffcarrier", "msg_level5mission06_01", ""},
      {kUnder, "LND", "LND", 0, 165, "", "msg_flyunder500", "avoidradars500", "", 10},
      {kFly, "LND", "LND", 4000, 165, "", "msg_level5mission06_02", "flytotarget"},
      LandAt("LND", "msg_level5mission06_03", ""),
      {kTO, "LND", "LND", 1000, 0, "", "msg_level5mission06_04", ""},
      {kUnder, "ARP3", "ARP3", 0, 165, "", "msg_flyunder500", "avoidradars500", "", 10},
      {kFly, "ARP3", "ARP3", 3000, 165, "", "msg_flytotarget", "flytotarget"},
      LandAt("ARP3")}},
};

// Adds the table entry as a parameter in a class of its own, so the tests on CareerMissions itself
// run once and not once per box.
class EveryMission : public CareerMissions, public ::testing::WithParamInterface<Mission> {};

// Most checks are EXPECTs, so one run reports every difference in a mission. ASSERT is kept for
// what later lines rely on: the level, the step count, the message and the casts.
TEST_P(EveryMission, BuildsItsClassWithTheStepsOfItsSheet) {
    const Mission& m = GetParam();
    Level* level = Build(m.box);
    ASSERT_NE(level, nullptr);
    // Applied to the dereferenced level, typeid gives the class of the object actually built. The
    // match is exact, so a class derived from the expected one fails as well.
    EXPECT_EQ(std::type_index(typeid(*level)), m.cls);
    EXPECT_EQ(level->AircraftModel(), m.aircraft) << "the box's aircraft, not the one selected";
    const std::vector<std::string>& missing = CareerMissionMissingNames();
    // Must hold before the loop, which indexes the level's steps by the table's size.
    ASSERT_EQ(level->Steps.size(), m.steps.size());
    for (std::size_t i = 0; i < m.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const Row& row = m.steps[i];
        const LevelStep& s = *level->Steps[i];
        EXPECT_STREQ(s.KindName(), row.kind);
        // The fallback text tells a missing name apart from an empty one, which some steps have on
        // purpose.
        EXPECT_EQ(s.TargetName.value_or("<none>"), row.tag);
        const std::string object = row.object;
        // The object is judged independently of the tag. The last step of box 0106 has neither,
        // while the third step of box 0203 has an empty tag but must still measure "CHP".
        if (object.empty()) {
            EXPECT_FALSE(s.TargetGO) << "measures nothing";
        } else if (s.TargetGO) {
            EXPECT_EQ(s.TargetGO->name(), object);
        } else {
            // a name the scene lacks is listed, and the step waits without a target
            const bool listed = std::find(missing.begin(), missing.end(), object) != missing.end() ||
                                (object == "TakeoffTag" && !missing.empty());
            // A step without its object passes here as long as the mission reported the name; for
            // "TakeoffTag" any reported name is enough. This leniency is local:
            // EveryNameAMissionLooksUpIsInItsScene fails on a list that is not empty.
            EXPECT_TRUE(listed) << object << " neither found nor listed as missing";
        }
        EXPECT_FLOAT_EQ(s.Distance, row.distance);
        EXPECT_FLOAT_EQ(s.AltLimit, row.ceiling);
        // Dereferencing the key reads its first character, which is the terminator for "". Such a
        // row expects an empty briefing and no lookup is made.
        EXPECT_EQ(s.MessageBriefing, *row.briefing ? engine::Localization::Get(row.briefing) : std::string());
        // The next line dereferences the message, so a step without one ends the test for this box
        // and its later steps go unchecked.
        ASSERT_TRUE(s.Message);
        EXPECT_EQ(s.Message->text, engine::Localization::Get(row.message));
        EXPECT_EQ(s.AudioClipName, row.radio);
        if (row.timer > 0) {
            // The seconds belong to the derived step class, so the step has to be cast before they
            // can be read.
            auto* under = dynamic_cast<const LevelStep_FlyUnder*>(&s);
            ASSERT_NE(under, nullptr);
            EXPECT_FLOAT_EQ(under->timeLeft, row.timer);
        }
        // The conversion to std::string makes this a comparison of characters and not of pointers.
        // Carrier take-offs have another kind and skip the marker checks.
        if (std::string(row.kind) == kTO) {
            auto* takeoff = dynamic_cast<const LevelStep_TakeOff*>(&s);
            ASSERT_NE(takeoff, nullptr);
            const std::string site = row.site;
            engine::GameObject* marker = nullptr;
            // "level" searches under the level's own object. Any other site is first found by name
            // in the scene and then searched for its marker, so box 0405 uses the one under
            // "Street". The marker stays null when the site is empty or the search finds nothing.
            if (site == "level") marker = Level::FindGO(&level->gameObject(), "TakeoffTag");
            else if (engine::GameObject* go = site.empty() ? nullptr : engine::GameObject::Find(site))
                marker = Level::FindGO(go, "TakeoffTag");
            if (marker) {
                // Position is compared in full, but of the marker's rotation only the heading, the
                // y angle, is compared.
                EXPECT_EQ(takeoff->StartPosition, marker->transform().position()) << "starts at " << site << "'s marker";
                EXPECT_FLOAT_EQ(takeoff->StartAngle, marker->transform().eulerAngles().y);
            } else if (site.empty()) {
                // The second take-offs of boxes 0502 and 0506 name no site. Right after loading,
                // their start must still be the zero vector.
                EXPECT_EQ(takeoff->StartPosition, engine::Vector3(0.0f)) << "placed on the field's own marker later";
            }
        }
    }
}

// Test names come from the box numbers, as in "box0101". GoogleTest requires unique names, so a
// box may appear in the table only once.
INSTANTIATE_TEST_SUITE_P(Boxes, EveryMission, ::testing::ValuesIn(kMissions),
                         [](const auto& info) { return std::string("box") + info.param.box; });

// Everything a mission looks up by name stands in its scenario's scene or comes with the mission
// (the scripted aircraft, the tanker), and the fields flown
// to a second take-off have the marker it starts from.
TEST_F(CareerMissions, EveryNameAMissionLooksUpIsInItsScene) {
    // Goes through all missions in a single test. A scene that does not load stops it, while
    // missing names are recorded and the loop moves on to the next box.
    for (const Mission& m : kMissions) {
        SCOPED_TRACE(m.box);
        ASSERT_NE(Build(m.box), nullptr);
        const std::vector<std::string>& missing = CareerMissionMissingNames();
        // The streamed part is evaluated only when the expectation fails, that is when the list
        // has an entry, so front() is never called on an empty list.
        EXPECT_TRUE(missing.empty()) << missing.front();
    }
    // These are the two boxes whose tables hold a second take-off without a site, each paired with
    // the field it leaves from.
    for (const auto& [box, field] : {std::pair{"0502", "ARP3"}, std::pair{"0506", "LND"}}) {
        ASSERT_NE(Build(box), nullptr);
        engine::GameObject* go = engine::GameObject::Find(field);
        ASSERT_NE(go, nullptr) << field;
        EXPECT_NE(go->transform().FindDeep("l_ident", true), nullptr) << field;
    }
}

// Works in the opposite direction to EveryMission: that test starts from the table and finds the
// boxes, this one starts from the registered boxes and finds their table entries.
TEST_F(CareerMissions, EveryCareerBoxHasItsMission) {
    int careers = 0;
    for (const auto& box : PlayBox::PlayBoxes)
        if (box && box->playBoxType == PlayBox::PlayBoxType::Mission) {
            ++careers;
            EXPECT_TRUE(std::any_of(std::begin(kMissions), std::end(kMissions),
                                    [&](const Mission& m) { return box->ID == m.box; }))
                << box->ID;
        }
    // The loop alone would also pass with boxes missing, or with none at all, so the number found
    // is checked as well.
    EXPECT_EQ(careers, 30);
}

TEST_F(CareerMissions, FliesTheBoxsWeatherWhateverTheSetting) {
    const std::string setting = Master::WeatherEngine;
    // A setting other than the box's own weather is active while the level is built. It is put
    // back straight after Build, ahead of the assertions that follow, so a failure there cannot
    // carry it into other tests.
    Master::WeatherEngine = "random";
    PlayBoxPtr box = PlayBox::Find("0104");
    ASSERT_TRUE(box && box->weather);
    // Remembers which record the box holds. Comparing it afterwards shows a replaced record, and
    // the hour check shows one whose time was altered in place.
    const DW_WeatherPtr stored = box->weather;
    Level* level = Build("0104");
    Master::WeatherEngine = setting;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(box->weather, stored) << "the box keeps its own record";
    EXPECT_FLOAT_EQ(box->weather->TimeUTC, 11.0f);  // the storm at 11 h of the mission's sheet
}

// Lower times are better: the first win stores its time, a slower one leaves it, a faster one
// replaces it; after a game over a late win saves nothing.
TEST_F(CareerMissions, AWinKeepsTheBestLevelTime) {
    PlayBoxPtr box = PlayBox::Find("0103");
    ASSERT_TRUE(box);
    // A record left by an earlier run would decide whether the first flight counts as the best, so
    // the sequence starts with none. The key is deleted again at the end, leaving no record for
    // later tests.
    engine::Prefs::DeleteKey(box->RecordKey());
    // One flight of the sequence: its level time, whether a game over comes before the win, and
    // the record expected once it has ended.
    struct Flight {
        float time;
        bool gameOverFirst;
        float recordAfter;
    };
    // The order matters, because each flight meets the record the one before it left. 321 is
    // stored as the first time, 400 is slower and leaves 321, 250 after a game over also leaves
    // 321, and 250 without one replaces it. The last two differ only in the flag, which shows that
    // the game over alone held the record back.
    for (const Flight& f : {Flight{321, false, 321}, Flight{400, false, 321}, Flight{250, true, 321},
                            Flight{250, false, 250}}) {
        // Every flight gets a newly built level, so the end of the previous one does not carry
        // over; only the stored record does.
        Level* level = Build("0103");
        ASSERT_NE(level, nullptr);
        // Set directly and followed by no frames, so the win is judged on exactly this time.
        level->LevelTime = f.time;
        if (f.gameOverFirst) level->GameOver("msg_crash");
        level->Win();
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(box->RecordKey()), f.recordAfter) << "after a flight of " << f.time << " s";
    }
    engine::Prefs::DeleteKey(box->RecordKey());
}

}  // namespace
