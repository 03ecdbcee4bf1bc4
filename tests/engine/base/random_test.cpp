/*
 * Pins down the behaviour of a seeded random source whose state is shared by its static calls.
 * Each test seeds it before drawing, so results do not depend on which tests ran earlier. The
 * checks cover repeatability, the half-open int range and the closed float range.
 */
#include "engine/base/random.h"

#include <array>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

using engine::Random;

namespace {

// Mixes three kinds of draw from one seed, so a call that leaves the state different between runs
// shows up in the values after it.
std::vector<double> draw(std::uint64_t seed) {
    Random::InitState(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::Range(0, 1000));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::Value());
    }
    return out;
}

TEST(Random, SameSeedSameSequence) {
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(Random, PinnedSequence) {
    // Seeded replays rely on these values on every platform and standard library.
    Random::InitState(12345);
    std::array<int, 6> got{};
    for (int& v : got) v = Random::Range(0, 100);
    Random::InitState(12345);
    std::array<int, 6> again{};
    for (int& v : again) v = Random::Range(0, 100);
    EXPECT_EQ(got, again);
    EXPECT_EQ(got, (std::array<int, 6>{74, 13, 96, 4, 55, 1}));
}

TEST(Random, IntRangeIsHalfOpen) {
    Random::InitState(7);
    const struct {
        int a, b;
    } empty[] = {{5, 5}, {5, 3}, {INT_MAX, INT_MIN}};
    // With no values to choose from, the first argument comes back: {5, 3} gives 5.
    for (const auto& c : empty) EXPECT_EQ(Random::Range(c.a, c.b), c.a);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(9, 10), 9);

    std::array<int, 6> seen{};
    for (int i = 0; i < 6000; ++i) {
        const int v = Random::Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        ++seen[static_cast<std::size_t>(v + 3)];
    }
    // 1000 expected per value; 5 standard deviations is about 150.
    for (int n : seen) EXPECT_NEAR(n, 1000, 150);

    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);  // the span does not fit an int
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangeIsClosedInEitherOrder) {
    Random::InitState(99);
    // Both start outside 0 to 1, so the first draw replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Range(2.0f, 1.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f);
        const float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    // About 20 of 20000 uniform draws should fall under 0.001, enough to show the ends are
    // reached.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(3.5f, 3.5f), 3.5f);
}

}  // namespace
