// The scenario scenes' named targets: the "targets" list read with clear fallbacks, and each
// target built where its kind belongs (at sea, on land, on a levelled surface the aircraft can
// land on and take off from).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "core/scenes/scenario_terrain.h"
#include "core/scenes/scene_targets.h"
#include "core/target_tag.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "flight/flight_fixture.h"
#include "frontend/render/flight_scene_dressing.h"
#include "terrain/tree_impostors.h"

namespace {

// The target list is checked from the JSON up to the finished scene. A table of small documents
// covers the parser first; then each scenario scene is loaded and its objects are compared with
// the list in a separately loaded ScenarioTerrain, which also supplies the bare ground heights.
// The scene tests need the flight content registered, then the play box and aircraft selected,
// before the scene is loaded. The tree test adds the scene's dressing after that, and the last
// test measures the bridge in one scene.
struct ParseCase {
    const char* name;
    const char* json;
    std::vector<std::string> names;  // the targets read, in order
    const char* kind;                // the first target's kind
    float x, heading;
    const char* tag;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class TargetsParse : public ::testing::TestWithParam<ParseCase> {};

// The names are compared as a whole list, so a skipped, extra or reordered entry fails; the other
// fields are checked on the first target alone.
TEST_P(TargetsParse, ReadsWhatItCanAndFallsBackOnTheRest) {
    const ParseCase& c = GetParam();
    const std::vector<SceneTargetSpec> t = ParseSceneTargets(engine::Json::parse(c.json));
    std::vector<std::string> names;
    for (const SceneTargetSpec& s : t) names.push_back(s.name);
    EXPECT_EQ(names, c.names);
    // With nothing read there is no first target to index, so for such a case the remaining
    // columns are not looked at.
    if (t.empty()) return;
    EXPECT_EQ(t[0].kind, c.kind);
    EXPECT_FLOAT_EQ(t[0].x, c.x);
    EXPECT_FLOAT_EQ(t[0].heading, c.heading);
    EXPECT_EQ(t[0].tag, c.tag);
}

// A missing tag and an empty one are different cases: without the key the tag takes the target's
// name, while "" stays empty. A value of the wrong type or an absurd size, such as a heading of
// 1e30, is expected to read as 0 without losing the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetsParse,
    ::testing::Values(
        ParseCase{"Full", R"([{"name":"OIL","kind":"oil_platform","x":12,"z":3,"heading":30,"tag":"T1"}])", {"OIL"},
                  "oil_platform", 12, 30, "T1"},
        ParseCase{"TagDefaultsToTheName", R"([{"name":"HAN","kind":"hangar"}])", {"HAN"}, "hangar", 0, 0, "HAN"},
        ParseCase{"NoTag", R"([{"name":"pad","kind":"pad","tag":""}])", {"pad"}, "pad", 0, 0, ""},
        ParseCase{"UnknownKindIsAWaypoint", R"([{"name":"X","kind":"castle","x":5}])", {"X"}, "waypoint", 5, 0, "X"},
        ParseCase{"WrongTypesFallBack", R"([{"name":"X","kind":"ship","x":"far","heading":1e30}])", {"X"}, "ship", 0, 0,
                  "X"},
        ParseCase{"NamelessAndNonObjectsSkipped", R"([{"kind":"ship"}, 7, "WP", {"name":"WP1"}])", {"WP1"}, "waypoint", 0,
                  0, "WP1"},
        ParseCase{"NotAList", R"({"name":"OIL"})", {}, "", 0, 0, ""}),
    [](const auto& i) { return std::string(i.param.name); });

// Where each kind belongs.
enum class Site { Sea, Land, Coast, Any };

// A kind not listed here counts as land, so a new kind that belongs at sea or anywhere must be
// added or the placement test will demand dry ground under it.
Site SiteOf(const std::string& kind) {
    if (kind == "oil_platform" || kind == "ship" || kind == "submarine") return Site::Sea;
    if (kind == "port") return Site::Coast;  // its quay faces the sea along its heading
    if (kind == "waypoint" || kind == "bridge" || kind == "arch") return Site::Any;
    return Site::Land;
}

class SceneTargets : public FlightTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Registration comes after the base set-up and before any test body loads a scene.
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

TEST_P(SceneTargets, EachTargetStandsWhereItsKindBelongs) {
    const ScenarioTerrain terrain = ScenarioTerrain::Load(GetParam());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(terrain.targets.empty());
    // Character 5 of the scene's name is its number, so "scene2" selects box "0225". This works
    // for single-digit scenes only.
    Master::SelectedPlayBox = PlayBox::Find(std::string("0") + GetParam()[5] + "25");
    Master::Aircraft = "F18";
    engine_->LoadSceneNow(GetParam());
    for (const SceneTargetSpec& s : terrain.targets) {
        SCOPED_TRACE(s.name + " (" + s.kind + ")");
        engine::GameObject* go = engine::GameObject::Find(s.name);
        ASSERT_NE(go, nullptr);
        ASSERT_NE(go->GetComponent<SceneTarget>(), nullptr);
        EXPECT_EQ(go->GetComponent<SceneTarget>()->Kind, s.kind);
        // A target with an empty tag is left out of this check; the test makes no claim about its
        // TargetTag.
        if (!s.tag.empty()) {
            auto* tag = go->GetComponent<TargetTag>();
            ASSERT_NE(tag, nullptr);
            EXPECT_EQ(tag->Name, s.tag);
        }
        // The terrain's own height at the listed position, which for a sea target is the seabed;
        // the object itself is checked against the water level at 0.
        const float ground = terrain.HeightAt(s.x, s.z);
        if (SiteOf(s.kind) == Site::Sea) {
            EXPECT_LT(ground, -5.0f) << "at sea, over water deep enough";
            EXPECT_NEAR(go->transform().position().y, 0.0f, 0.01f) << "on the water";
        } else if (SiteOf(s.kind) == Site::Land) {
            EXPECT_GT(ground, 1.0f) << "on land";
        } else if (SiteOf(s.kind) == Site::Coast) {
            // Unit vector along the heading, clockwise from +z: 90 degrees gives fx = 1 and fz =
            // 0, so the quay faces +x. The two heights below are taken 150 m behind and 150 m
            // ahead along it.
            const float r = s.heading * 3.14159265f / 180.0f, fx = std::sin(r), fz = std::cos(r);
            EXPECT_NEAR(ground, 0.0f, 5.0f) << "at the water's edge";
            EXPECT_GT(terrain.HeightAt(s.x - 150 * fx, s.z - 150 * fz), 1.0f) << "land behind the quay";
            EXPECT_LT(terrain.HeightAt(s.x + 150 * fx, s.z + 150 * fz), -5.0f) << "water off its edge";
        }
        if (!SceneTargetHasSurface(s.kind)) continue;
        // A surfaced target is what a ground ray finds over its centre and its markers: levelled,
        // at the object's height.
        std::vector<engine::Vector3> points{go->transform().position()};
        // Markers that the target does not have are skipped, so the centre is the one point that
        // is always tested.
        for (const char* marker : {"TakeoffTag", "l_ident"})
            if (engine::GameObject* m = Level::FindGO(go, marker)) points.push_back(m->transform().position());
        for (const engine::Vector3& p : points) {
            float h = 0;
            ASSERT_TRUE(Level::GroundBelow(p.x, p.z, 10000, 20000, h));
            // Comparing each point with the object's height, and not with the terrain's, is what
            // proves the surface level: a slope would put a marker off by more than 5 cm.
            EXPECT_NEAR(h, go->transform().position().y, 0.05f) << "at " << p.x << ", " << p.z;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTargets, ::testing::Values("scene1", "scene2", "scene3", "scene4", "scene5"),
                         [](const auto& i) { return std::string(i.param); });

// The scene drawn: no tree of its forests grows on a target's road, strip, pad or apron (nor
// within 10 m of its edges).
TEST_P(SceneTargets, NoTreeGrowsOnATargetsSurface) {
    const ScenarioTerrain terrain = ScenarioTerrain::Load(GetParam());
    Master::SelectedPlayBox = PlayBox::Find(std::string("0") + GetParam()[5] + "25");
    Master::Aircraft = "F18";
    engine_->LoadSceneNow(GetParam());
    // The dressing is applied to the loaded scene, so it must follow the load and come before the
    // trees are collected.
    DressFlightScene();
    std::vector<engine::Vector3> trees;
    for (DTreeManager* m : engine::FindObjectsOfType<DTreeManager>())
        for (const DTreeData& t : m->Trees) trees.push_back(t.WorldPosition);
    // Guards against a hollow pass: with no trees collected, each count below would be zero.
    ASSERT_GT(trees.size(), 1000u) << "the scene has its forests";
    for (const SceneTargetSpec& s : terrain.targets) {
        if (!SceneTargetHasSurface(s.kind)) continue;
        SCOPED_TRACE(s.name + " (" + s.kind + ")");
        const float r = s.heading * 3.14159265f / 180.0f, fx = std::sin(r), fz = std::cos(r);
        // Half the length and half the width, each widened by the 10 m margin, so that the
        // distance from the centre can be compared directly.
        const float halfL = 0.5f * SceneTargetLength(s) + 10, halfW = 0.5f * SceneTargetWidth(s) + 10;
        int on = 0;
        for (const engine::Vector3& p : trees) {
            const float dx = p.x - s.x, dz = p.z - s.z;
            // Turns the offset into the target's axes, along its heading and across it. At heading
            // 90, a tree 30 m off along x gives 30 along and 0 across; one 30 m off along z gives
            // 0 along and -30 across, and fabs treats both sides alike.
            if (std::fabs(dx * fx + dz * fz) < halfL && std::fabs(dx * fz - dz * fx) < halfW) ++on;
        }
        EXPECT_EQ(on, 0) << "trees on the surface";
    }
}

// The bridge can be flown under: a ray down through the deck stops on it, one beside the towers
// under the deck reaches the canyon's floor far below.
class BridgeScene : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

TEST_F(BridgeScene, TheDeckStandsOverAPassage) {
    // The box and aircraft are selected before the load, as in the other scene tests; "0225" is
    // the box that the same naming rule gives for scene2.
    Master::SelectedPlayBox = PlayBox::Find("0225");
    Master::Aircraft = "F18";
    engine_->LoadSceneNow("scene2");
    engine::GameObject* bridge = engine::GameObject::Find("BRD2");
    ASSERT_NE(bridge, nullptr);
    const engine::Vector3 p = bridge->transform().position();
    float h = 0;
    ASSERT_TRUE(Level::GroundBelow(p.x, p.z, 10000, 20000, h));
    // The object's origin is not on the deck: the ray has to stop 42 m above it, which also shows
    // that the deck counts as ground.
    EXPECT_NEAR(h, p.y + 42.0f, 0.05f) << "the deck's top";
    const ScenarioTerrain terrain = ScenarioTerrain::Load("scene2");
    // HeightAt gives the canyon's floor at the same x and z where the ray stopped on the deck. The
    // clearance is taken from 40 m above the origin, 2 m below the deck's top.
    EXPECT_GT(p.y + 40.0f - terrain.HeightAt(p.x, p.z), 300.0f) << "hundreds of metres over the canyon's floor";
}

}  // namespace
