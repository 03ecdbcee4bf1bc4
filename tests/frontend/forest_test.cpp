// Where the forests grow: only on ground above the beach and below the tree line that is not
// steep, never where the caller refuses, the same trees for the same seed, and a cap that thins
// the trees evenly over the whole ground. A tile draws its far batch while it has not handed its
// trees to objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "frontend/render/forest.h"
#include "terrain/tree_impostors.h"

using engine::GameObject;

namespace {

struct Ground {
    const char* name;
    std::function<float(float, float)> height;
    bool trees;
};

void PrintTo(const Ground& g, std::ostream* os) { *os << g.name; }

class ForestGround : public ::testing::TestWithParam<Ground> {};

TEST_P(ForestGround, TreesOnlyWhereTheGroundSuits) {
    const auto trees = PlaceTrees(GetParam().height, 4000.0f, 7u);
    if (GetParam().trees) {
        // about the forest's cover of the candidate places, (4000 / 40)^2 of them
        EXPECT_GT(trees.size(), 1000u);
        for (const TreePlacement& t : trees) {
            EXPECT_NEAR(t.position.y, GetParam().height(t.position.x, t.position.z), 1.0f);
            EXPECT_GT(t.height, 5.0f);
        }
    } else {
        EXPECT_TRUE(trees.empty()) << trees.size() << " trees";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, ForestGround,
    ::testing::Values(Ground{"meadow", [](float, float) { return 80.0f; }, true},
                      Ground{"gentle_slope", [](float x, float) { return 300.0f + 0.2f * x; }, true},
                      Ground{"beach", [](float, float) { return 2.0f; }, false},
                      Ground{"sea", [](float, float) { return -30.0f; }, false},
                      Ground{"above_the_tree_line", [](float, float) { return 1500.0f; }, false},
                      Ground{"cliff", [](float x, float) { return 500.0f + 1.2f * x; }, false}),
    [](const ::testing::TestParamInfo<Ground>& i) { return std::string(i.param.name); });

TEST(Forest, SameSeedSameTreesAnotherSeedOthers) {
    auto flat = [](float, float) { return 50.0f; };
    const auto a = PlaceTrees(flat, 3000.0f, 11u), b = PlaceTrees(flat, 3000.0f, 11u), c = PlaceTrees(flat, 3000.0f, 12u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    ASSERT_FALSE(c.empty());
    EXPECT_NE(a.front().position, c.front().position);
}

TEST(Forest, RefusedPlacesStayClear) {
    auto flat = [](float, float) { return 50.0f; };
    // a runway strip across the middle
    const auto trees = PlaceTrees(flat, 4000.0f, 3u, {}, [](float, float z) { return std::abs(z) > 300.0f; });
    ASSERT_FALSE(trees.empty());
    for (const TreePlacement& t : trees) EXPECT_GT(std::abs(t.position.z), 300.0f);
}

TEST(Forest, CapThinsEvenlyOverTheWholeGround) {
    ForestRules rules;
    rules.cover = 1.0f;
    rules.maxTrees = 500;
    const auto trees = PlaceTrees([](float, float) { return 50.0f; }, 4000.0f, 5u, rules);
    ASSERT_EQ(trees.size(), 500u);
    int south = 0;
    for (const TreePlacement& t : trees) south += t.position.z < 0.0f;
    EXPECT_NEAR(south, 250, 25) << "the cap kept the trees of one side";
}

// One tile of 500 m (its trees within 354 m of its centre) with objects within 1200 m: the tile
// hands its trees to objects when the camera comes within 354 + 1200 m of its centre, and its
// batch then draws the trees that have no object out, so that at every distance each tree is drawn
// once. At 1400 m the tile had handed its trees over while none was near enough for an object,
// and its batch was hidden: the trees were drawn neither way.
TEST(Forest, EachTreeIsDrawnOnceAsAnObjectOrInTheFarBatch) {
    engine::log::setStderr(false);
    auto eng = std::make_unique<engine::Engine>();
    GameObject* camGo = GameObject::Create("Camera");
    camGo->setTag("MainCamera");
    camGo->AddComponent<engine::Camera>()->farClipPlane = 20000.0f;
    std::vector<TreePlacement> trees;
    for (int i = 0; i < 16; ++i) trees.push_back({{100.0f + 20.0f * (i % 4), 0.0f, 100.0f + 20.0f * (i / 4)}, 12.0f});
    BuildForest(trees, nullptr, 500.0f, 6000.0f, 1200.0f);
    auto* manager = eng->FindObjectOfType<DTreeManager>();
    ASSERT_NE(manager, nullptr);
    auto* batch = manager->gameObject().GetComponent<engine::MeshRenderer>();
    auto* filter = manager->gameObject().GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(batch && filter && filter->mesh);
    ASSERT_EQ(filter->mesh->triangleCount() % 16, 0);
    const int perTree = filter->mesh->triangleCount() / 16;  // one silhouette's triangles
    ASSERT_GT(perTree, 0);
    // the camera south of the tile's centre (250, 250), looking north at it; at 1290 m the three
    // southern rows of trees are within 1200 m of it (the fourth 1200 m and more away)
    struct Stop {
        float distance;
        bool handed;
        int objects;
    };
    for (const Stop& stop : {Stop{3000.0f, false, 0}, Stop{1000.0f, true, 16}, Stop{1290.0f, true, 12},
                             Stop{1400.0f, true, 0}, Stop{1800.0f, false, 0}, Stop{1000.0f, true, 16}}) {
        camGo->transform().setPosition({250.0f, 20.0f, 250.0f - stop.distance});
        // each check waits a second per kilometre beyond the tile's reach
        eng->RunFrames(3 * 60);
        SCOPED_TRACE(stop.distance);
        EXPECT_EQ(manager->activated, stop.handed);
        EXPECT_EQ(manager->TreeObjects(), stop.objects);
        const int inBatch = batch->enabled() ? filter->mesh->triangleCount() / perTree : 0;
        EXPECT_EQ(inBatch, 16 - stop.objects) << "every tree without an object is in the batch";
    }
    eng.reset();
    engine::log::setStderr(true);
}

}  // namespace
