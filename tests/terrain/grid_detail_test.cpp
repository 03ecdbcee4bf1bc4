// The terrain tiles' levels of detail: at each stride the triangles cover the grid exactly once,
// face the way the full grid's do, and keep every vertex of the grid's edges, so that two tiles
// drawn at different strides share their edge and no gap opens between them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "terrain/grid_detail.h"

namespace {

struct DetailCase {
    int n, stride;
    std::size_t triangles;  // counted by hand: 2 a quad inside, fans on the rim
};

// n = 65 (the tiles): stride 2 has 30 x 30 inner quads, 120 rim cells of 5 triangles and 4 corners
// of 6; stride 4 has 14 x 14 inner quads, 56 rim cells of 7 and 4 corners of 10. n = 5 at stride 4
// is one cell, a corner on all four sides: 16 triangles.
const DetailCase kCases[] = {
    {65, 1, 8192}, {65, 2, 1800 + 600 + 24}, {65, 4, 392 + 392 + 40}, {9, 2, 8 + 40 + 24}, {5, 4, 16},
};

class GridDetail : public ::testing::TestWithParam<DetailCase> {};

// Signed area of a triangle in grid units (row, column), the full grid's quads' sense negative.
long Area2(int n, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const long ra = a / n, ca = a % n, rb = b / n, cb = b % n, rc = c / n, cc = c % n;
    return (rb - ra) * (cc - ca) - (cb - ca) * (rc - ra);
}

TEST_P(GridDetail, CoversTheGridOnceAndKeepsEveryEdgeVertex) {
    const DetailCase& c = GetParam();
    const std::vector<std::uint32_t> t = grid_detail::Triangles(c.n, c.stride);
    ASSERT_EQ(t.size() % 3, 0u);
    EXPECT_EQ(t.size() / 3, c.triangles);
    const long sense = Area2(c.n, 0, std::uint32_t(c.n), 1);  // (0,0), (1,0), (0,1)
    long area = 0;
    // Each edge between two vertices, counted in both directions: inside, every edge is met once
    // each way; on the grid's rim only one way, and then it is one grid step long.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        for (int k = 0; k < 3; ++k) ASSERT_LT(t[i + k], std::uint32_t(c.n * c.n));
        const long a2 = Area2(c.n, t[i], t[i + 1], t[i + 2]);
        ASSERT_NE(a2, 0) << "degenerate triangle " << i / 3;
        ASSERT_EQ(a2 > 0, sense > 0) << "triangle " << i / 3 << " faces the other way";
        area += a2 > 0 ? a2 : -a2;
        for (int k = 0; k < 3; ++k) ++edges[{t[i + k], t[i + (k + 1) % 3]}];
    }
    EXPECT_EQ(area, 2L * (c.n - 1) * (c.n - 1)) << "twice the grid's area";
    std::set<std::uint32_t> rim;
    for (const auto& [e, count] : edges) {
        ASSERT_EQ(count, 1) << "edge " << e.first << "-" << e.second << " used twice the same way";
        if (edges.count({e.second, e.first})) continue;
        const int r0 = int(e.first) / c.n, c0 = int(e.first) % c.n, r1 = int(e.second) / c.n, c1 = int(e.second) % c.n;
        const bool onRim = (r0 == r1 && (r0 == 0 || r0 == c.n - 1)) || (c0 == c1 && (c0 == 0 || c0 == c.n - 1));
        ASSERT_TRUE(onRim) << "an open edge inside the grid: a crack";
        ASSERT_EQ(std::abs(r1 - r0) + std::abs(c1 - c0), 1) << "a rim edge skips a vertex";
        rim.insert(e.first);
    }
    EXPECT_EQ(rim.size(), std::size_t(4 * (c.n - 1))) << "every vertex of the rim";
}

INSTANTIATE_TEST_SUITE_P(Strides, GridDetail, ::testing::ValuesIn(kCases), [](const auto& i) {
    return "n" + std::to_string(i.param.n) + "stride" + std::to_string(i.param.stride);
});

// A stride the grid cannot take (not a power of two, or not dividing n - 1) gives the full grid.
TEST(GridDetailFallback, AStrideThatDoesNotFitGivesTheFullGrid) {
    const std::vector<std::uint32_t> full = grid_detail::Triangles(65, 1);
    for (int stride : {0, -2, 3, 128}) EXPECT_EQ(grid_detail::Triangles(65, stride), full) << stride;
    EXPECT_EQ(grid_detail::Triangles(10, 2), grid_detail::Triangles(10, 1)) << "9 is odd";
}

// The drawn surface's error against the grid's samples, on a 9 x 9 grid: a tilted plane is drawn
// exactly at every stride; a 10 m spike on a sample that only the full grid has is missed whole;
// one on a sample every stride keeps is drawn, but spread over the coarse cells round it, which
// lift the samples beside it by half its height at stride 2 and three quarters at stride 4.
struct ErrorCase {
    const char* name;
    int spikeRow, spikeColumn;  // -1: the plane
    float stride2, stride4;
};

class GridError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(GridError, IsTheLargestMissOfASample) {
    const ErrorCase& c = GetParam();
    const int n = 9;
    std::vector<float> h(std::size_t(n * n), 0.0f);
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < n; ++k) h[std::size_t(r * n + k)] = c.spikeRow < 0 ? 3.0f * r + 2.0f * k + 1.0f : 0.0f;
    if (c.spikeRow >= 0) h[std::size_t(c.spikeRow * n + c.spikeColumn)] = 10.0f;
    EXPECT_FLOAT_EQ(grid_detail::MaxError(h, n, 1), 0.0f);
    EXPECT_NEAR(grid_detail::MaxError(h, n, 2), c.stride2, 1e-4f);
    EXPECT_NEAR(grid_detail::MaxError(h, n, 4), c.stride4, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GridError,
                         ::testing::Values(ErrorCase{"plane", -1, -1, 0.0f, 0.0f}, ErrorCase{"odd_spike", 3, 3, 10.0f, 10.0f},
                                           ErrorCase{"kept_spike", 4, 4, 5.0f, 7.5f}, ErrorCase{"rim_spike", 0, 1, 10.0f, 10.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
