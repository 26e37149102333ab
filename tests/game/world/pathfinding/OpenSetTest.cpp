// The open set must hand out nodes by f, equal f in insertion order, whatever the f values and
// however pushes and pops interleave (f may fall below the last one taken).
#include "game/world/pathfinding/OpenSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

using game::map::pathfinding::OpenSet;

namespace {

// Pushes and pops at random against an ordered set of (f, node); f drawn by the given function.
template <typename Draw> void compareWithOrderedSet(std::uint32_t seed, Draw draw)
{
    std::mt19937 random(seed);
    OpenSet open;
    std::set<std::pair<float, std::int32_t>> expected;
    std::int32_t next = 0;
    for (int round = 0; round < 20000; ++round) {
        if (expected.empty() || random() % 3 != 0) {
            const float f = draw(random);
            open.push(f, next);
            expected.emplace(f + 0.0f, next);
            ++next;
        } else {
            ASSERT_EQ(open.pop(), expected.begin()->second) << "seed " << seed << ", round " << round;
            expected.erase(expected.begin());
        }
        ASSERT_EQ(open.size(), expected.size());
    }
    while (!expected.empty()) {
        ASSERT_EQ(open.pop(), expected.begin()->second);
        expected.erase(expected.begin());
    }
    EXPECT_TRUE(open.empty());
}

} // namespace

TEST(OpenSet, TakesLowestFThenEarliestWhateverTheValues)
{
    // Search-like values rising slowly, with many ties.
    std::uint32_t seed = 1;
    float base = 100.0f;
    compareWithOrderedSet(seed++, [&](std::mt19937& r) {
        base += 0.01f;
        return base + static_cast<float>(r() % 40) * 0.5f;
    });
    // Few distinct values: ties decide.
    compareWithOrderedSet(seed++, [](std::mt19937& r) { return static_cast<float>(r() % 4); });
    // Far apart (beyond the ring of buckets), tiny, zero and negative zero, negative and huge.
    const std::vector<float> odd = {0.0f, -0.0f, 1e-30f, 3.0f,    -2.5f,  -1e20f,
                                    1e6f, 2e6f,  1e30f,  3.4e38f, 700.0f, 700.0f};
    compareWithOrderedSet(seed++, [&](std::mt19937& r) { return odd[r() % odd.size()]; });
    // Uniform over a wide range.
    compareWithOrderedSet(
        seed++, [](std::mt19937& r) { return std::uniform_real_distribution<float>(0.0f, 5000.0f)(r); });
}

TEST(OpenSet, ClearForgetsEverything)
{
    OpenSet open;
    for (int i = 0; i < 100; ++i) {
        open.push(static_cast<float>(i % 7) * 100.0f, i);
    }
    open.pop();
    open.clear();
    EXPECT_TRUE(open.empty());
    open.push(5.0f, 200);
    open.push(1.0f, 201);
    EXPECT_EQ(open.pop(), 201);
    EXPECT_EQ(open.pop(), 200);
    EXPECT_TRUE(open.empty());
}
