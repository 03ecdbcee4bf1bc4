// Where the forests grow: only on ground above the beach and below the tree line that is not
// steep, never where the caller refuses, the same trees for the same seed, and a cap that thins
// the trees evenly over the whole ground.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "frontend/render/forest.h"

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

}  // namespace
