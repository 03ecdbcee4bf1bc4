// The practice levels as the flight scene builds them from the catalogue: each box's template
// makes its class with its step list, the computed starts, the scenario airport, and the
// precedence over the free-flight stand-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <typeinfo>

#include "app/runner/headless_flight.h"
#include "core/level_scenario.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "core/trajectory.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"
#include "flight/flight_fixture.h"
#include "missions/free_flight_levels.h"
#include "missions/refuel_practice.h"

namespace {

// Builds practice levels without flying them and compares what the build leaves behind (class,
// steps, targets, start poses) with expected values. The fixture's Build selects a box, fixes the
// random seeds, loads the flight scene into a fresh engine and hands back the active level. The
// parameterised test walks a table of boxes and their step rows, while the single tests below
// measure start positions against markers and the carrier in the loaded scene. A later Build
// replaces the engine, so treat level and object pointers from an earlier one as stale.
class PracticeLevels : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
    // `scene`: fly the box's level in another scene ("" its own).
    Level* Build(const std::string& boxId, std::uint64_t seed = 5, const std::string& scene = "") {
        PlayBoxPtr box = PlayBox::Find(boxId);
        // A fatal ASSERT can't be used in a function that returns a value, so an unknown box is
        // recorded as a failure here and the null return lets the caller stop.
        EXPECT_TRUE(box) << boxId;
        if (!box) return nullptr;
        // Box, aircraft and seeds are global state, so they are set before the scene load that
        // builds the level.
        Master::SelectedPlayBox = box;
        Master::Aircraft = "F18";
        engine::Random::InitState(seed);
        SeedLevelRuntimeRandom(static_cast<unsigned>(seed));
        // Clock seeding is off just for the load, so that the seeds set above hold and a given
        // seed repeats its result. It is switched back on afterwards because the flag is static
        // and outlives this test.
        Manager::SeedFromClock = false;
        engine_ = std::make_unique<engine::Engine>();
        engine_->LoadSceneNow(scene.empty() ? FlightSceneFor(box->sceneName()) : scene);
        Manager::SeedFromClock = true;
        return Level::ActiveLevel.get();
    }
};

// One expected step. An empty tag differs from "-": it demands a target name that is present but
// empty, as in the second step of box 0130, where "-" demands no name at all.
struct StepRow {
    const char* kind;
    const char* tag;  // "-" none; "@" the scenario airport
    float distance;
    const char* radio;
    const char* messageKey;
};

// The rows are in flight order and are matched to the level's steps by index, so a swapped pair
// fails as surely as a missing step.
struct TemplateCase {
    const char* box;
    const char* levelClass;
    std::vector<StepRow> steps;
};

// Returns the first class the level can be cast to. A dynamic_cast also succeeds for a base class,
// so a class derived from another one in this list has to be tested before its base, or the base's
// name would be reported. An unlisted class gives "?", which shows up as a plain mismatch.
std::string ClassName(const Level& level) {
    if (dynamic_cast<const Level_PEL03*>(&level)) return "Level_PEL03";
    if (dynamic_cast<const Level_CarrierFinal*>(&level)) return "Level_CarrierFinal";
    if (dynamic_cast<const Level_CarrierTakeoff*>(&level)) return "Level_CarrierTakeoff";
    if (dynamic_cast<const Level_CarrierLanding*>(&level)) return "Level_CarrierLanding";
    if (dynamic_cast<const Level_AirportFinal*>(&level)) return "Level_AirportFinal";
    if (dynamic_cast<const Level_AirportTakeoff*>(&level)) return "Level_AirportTakeoff";
    if (dynamic_cast<const Level_StreetTakeoff*>(&level)) return "Level_StreetTakeoff";
    if (dynamic_cast<const Level_FlyOver*>(&level)) return "Level_FlyOver";
    if (dynamic_cast<const Level_Refuel*>(&level)) return "Level_Refuel";
    if (dynamic_cast<const Level_Scenario*>(&level)) return "Level_Scenario";
    return "?";
}

const TemplateCase kTemplates[] = {
    {"0125", "Level_CarrierFinal",
     {{"LevelStep_FlyTo", "CAR", 3000, "flycarrier", "msg_flytocarrier"},
      {"LevelStep_LandingCarrier", "CAR", 0, "landcarrier", "msg_clearedland"},
      {"LevelStep_FreeFlight", "-", 0, "", "msg_freeflight"}}},
    {"0226", "Level_CarrierTakeoff",
     {{"LevelStep_TakeOffCarrier", "CAR", 1000, "", "msg_takeoffcarrier"},
      {"LevelStep_FreeFlight", "CAR", 0, "", "msg_freeflight"}}},
    {"0327", "Level_CarrierLanding",
     {{"LevelStep_FlyTo", "CAR", 3000, "flycarrier", "msg_flytocarrier"},
      {"LevelStep_LandingCarrier", "CAR", 0, "landcarrier", "msg_clearedland"},
      {"LevelStep_FreeFlight", "-", 0, "", "msg_freeflight"}}},
    {"0428", "Level_AirportFinal",
     {{"LevelStep_FlyTo", "@", 5000, "flyairbase", "msg_flytoairbase"},
      {"LevelStep_LandingAirbase", "@", 0, "landairbase", "msg_clearedland"},
      {"LevelStep_FreeFlight", "-", 0, "", "msg_freeflight"}}},
    {"0529", "Level_AirportTakeoff",
     {{"LevelStep_TakeOff", "@", 1000, "", "msg_takeoffairbase"},
      {"LevelStep_FreeFlight", "@", 0, "", "msg_freeflight"}}},
    {"0130", "Level_StreetTakeoff",
     {{"LevelStep_TakeOff", "ARP1", 1000, "", "msg_takeoff"}, {"LevelStep_FreeFlight", "", 0, "", "msg_freeflight"}}},
    {"0330", "Level_FlyOver", {{"LevelStep_FreeFlight", "PLT", 0, "", "msg_freeflight"}}},
    {"0230", "Level_Refuel",
     {{"LevelStep_Refuel", "WR", 2500, "flynextwaypoint", "msg_inflightrefueldesc"},
      {"LevelStep_FlyTo", "@", 5000, "flyairbase", "msg_flytoairbase"},
      {"LevelStep_LandingAirbase", "@", 0, "landairbase", "msg_clearedland"}}},
};

class Templates : public PracticeLevels, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(Templates, BuildTheirClassWithTheirSteps) {
    const TemplateCase& c = GetParam();
    Level* level = Build(c.box);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(ClassName(*level), c.levelClass);
    // Fatal, because the loop indexes the level's steps by the table's row count.
    ASSERT_EQ(level->Steps.size(), c.steps.size());
    std::string airport;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const StepRow& row = c.steps[i];
        const LevelStep& s = *level->Steps[i];
        SCOPED_TRACE(std::string(c.box) + " step " + std::to_string(i + 1));
        EXPECT_EQ(s.KindName(), std::string(row.kind));
        if (std::string(row.tag) == "-") {
            EXPECT_FALSE(s.TargetName.has_value());
        } else if (std::string(row.tag) == "@") {
            ASSERT_TRUE(s.TargetName.has_value());
            // The first "@" row fixes the airport and later ones must repeat it. In box 0230 step
            // 2 sets it and step 3 is compared with it; the name itself may vary with the seed, so
            // just its "ARP" prefix is checked.
            if (airport.empty()) airport = *s.TargetName;
            EXPECT_EQ(*s.TargetName, airport) << "one airport for the whole flight";
            EXPECT_EQ(airport.rfind("ARP", 0), 0u);
            ASSERT_TRUE(s.TargetGO);
            EXPECT_EQ(s.TargetGO->name(), airport);
        } else {
            EXPECT_EQ(s.TargetName.value_or("<none>"), row.tag);
        }
        // The step keeps the tag "CAR" as its target name, but the object it resolves to is called
        // "Carrier", so the two are checked separately.
        if (std::string(row.tag) == "CAR") {
            ASSERT_TRUE(s.TargetGO) << "the spawned carrier";
            EXPECT_EQ(s.TargetGO->name(), "Carrier");
        }
        EXPECT_FLOAT_EQ(s.Distance, row.distance);
        EXPECT_EQ(s.AudioClipName, row.radio);
        ASSERT_TRUE(s.Message);
        // Both sides go through the localisation table, so the check holds whichever language is
        // loaded.
        EXPECT_EQ(s.Message->text, engine::Localization::Get(row.messageKey));
        EXPECT_FLOAT_EQ(s.Message->delay, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, Templates, ::testing::ValuesIn(kTemplates),
                         [](const auto& info) { return std::string(info.param.box); });

TEST_F(PracticeLevels, PracticeTemplatesWinOverTheStandInsInEitherOrder) {
    RegisterScenarioLevelTemplates();  // again, after the practice levels
    Level* level = Build("0128");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(ClassName(*level), "Level_AirportFinal");
    RegisterFreeFlightLevels();
    level = Build("0128");
    EXPECT_EQ(ClassName(*level), "Level_AirportFinal");
}

// The expected heading follows from the offset: 800 m right over 5000 m astern is atan(0.16),
// about 9.1 degrees, so a yaw 9 degrees less than the ship's turns the nose left, towards the
// ship.
TEST_F(PracticeLevels, CarrierApproachStartsAsternToTheRightOfTheMovingShip) {
    Level* level = Build("0125");
    ASSERT_NE(level, nullptr);
    engine::GameObject* carrier = level->ActiveCarrier.get();
    ASSERT_NE(carrier, nullptr);
    auto* follower = carrier->GetComponent<TrajectoryControllerSimple>();
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(follower->setted) << "the ship is already on its path";
    const engine::Transform& ship = carrier->transform();
    const engine::Vector3 p = level->ActiveAircraft.gameObject()->transform().position();
    const engine::Vector3 rel = p - ship.position();
    engine::Vector3 fwd = ship.forward(), right = ship.right();
    // Flattened and then normalised again, so that a pitched or rolled deck doesn't shorten the
    // horizontal distances measured along these axes.
    fwd.y = right.y = 0;
    EXPECT_NEAR(engine::Vec3::Dot(rel, engine::Vec3::Normalized(fwd)), -5000, 1.0f);
    EXPECT_NEAR(engine::Vec3::Dot(rel, engine::Vec3::Normalized(right)), 800, 1.0f);
    float ground = 0;
    ASSERT_TRUE(Level::GroundBelow(p.x, p.z, 10000, 20000, ground));
    EXPECT_NEAR(p.y - ground, 400, 0.5f);
    const float heading = level->ActiveAircraft.gameObject()->transform().eulerAngles().y;
    // DeltaAngle compares across the 0/360 wrap: with the ship at 5 degrees, -4 and a heading of
    // 356 count as equal.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(ship.eulerAngles().y - 9, heading), 0, 0.05f);
}

// The two heading checks together pin the start to the marker's own line. With the marker at the
// origin and yaw 90, a start at x = 6500 must face 270: that is 90 + 180, and the bearing back to
// the marker is -90, the same direction.
TEST_F(PracticeLevels, AirportApproachStartsOnFinalFacingTheRunway) {
    Level* level = Build("0128");
    ASSERT_NE(level, nullptr);
    const std::string airport = *level->Steps[0]->TargetName;
    engine::GameObject* marker = Level::FindGO(engine::GameObject::Find(airport), "TakeoffTag");
    ASSERT_NE(marker, nullptr);
    const engine::Vector3 m = marker->transform().position();
    const engine::Vector3 p = level->ActiveAircraft.gameObject()->transform().position();
    EXPECT_FALSE(level->RandomStart);
    EXPECT_NEAR(std::hypot(p.x - m.x, p.z - m.z), 6500, 1.0f);
    const float heading = level->ActiveAircraft.gameObject()->transform().eulerAngles().y;
    // Facing back along the marker's direction, at the runway.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(marker->transform().eulerAngles().y + 180, heading), 0, 0.05f);
    // atan2 takes x before z because yaw is measured from the +z axis; the factor turns radians
    // into degrees.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(std::atan2(m.x - p.x, m.z - p.z) * 57.29578f, heading), 0, 0.05f);
}

// Collects airport names over eight seeds for the take-off and the final approach box. Set
// equality demands that both airports turn up and that no third one does. The names are stored as
// string copies, since the next Build replaces the level they came from.
TEST_F(PracticeLevels, ScenarioWithSeveralAirportsGivesDifferentAirports) {
    std::set<std::string> takeoff, final;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        if (Level* l = Build("0229", seed)) takeoff.insert(*l->Steps[0]->TargetName);
        if (Level* l = Build("0228", seed)) final.insert(*l->Steps[0]->TargetName);
    }
    EXPECT_EQ(takeoff, (std::set<std::string>{"ARP1", "ARP2"}));
    EXPECT_EQ(final, (std::set<std::string>{"ARP1", "ARP2"}));
}

TEST_F(PracticeLevels, StreetTakeOffShowsTheAirportWhileTheSceneHasNoStreet) {
    Level* level = Build("0130", 5, "scene2");  // the canyon has no street
    ASSERT_NE(level, nullptr);
    auto* step = dynamic_cast<LevelStep_TakeOff*>(level->Steps[0].get());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->TargetName.value_or(""), "ARP1");
    // With no marker to read, the start position stays at the zero vector while the target name is
    // still set.
    EXPECT_EQ(step->StartPosition, engine::Vector3(0.0f)) << "no \"Street\" marker in this scene";
}

TEST_F(PracticeLevels, StreetTakeOffStartsOnTheIslandsStreet) {
    Level* level = Build("0130");
    ASSERT_NE(level, nullptr);
    auto* step = dynamic_cast<LevelStep_TakeOff*>(level->Steps[0].get());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->TargetName.value_or(""), "ARP1");
    engine::GameObject* marker = engine::GameObject::Find("Street/TakeoffTag");
    ASSERT_NE(marker, nullptr);
    // Exact equality: the start is the marker's position with no offset added, so the height above
    // the street comes from the marker alone.
    EXPECT_EQ(step->StartPosition, marker->transform().position());
    // the marker stands 2 m over the street's surface, which is what a ground ray finds there
    float ground = 0;
    ASSERT_TRUE(Level::GroundBelow(step->StartPosition.x, step->StartPosition.z, 10000, 20000, ground));
    EXPECT_NEAR(step->StartPosition.y - ground, 2.0f, 0.05f);
}

}  // namespace
