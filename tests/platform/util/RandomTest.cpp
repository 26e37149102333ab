/*
 * Compares the random generator with its step written out a second time, then checks the ranges of
 * the helpers built on it. The draws take two bits from each step, so the number of steps, and
 * with it the state left behind, is part of what is tested.
 */
#include "platform/util/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using qvutil::Random;

namespace {

// The generator step written out independently of the class.
uint32_t referenceStep(uint32_t& state)
{
    // The product is formed in 64 bits; the cast keeps the low 32, which is the new state.
    state = static_cast<uint32_t>(static_cast<uint64_t>(state) * 3039177861ULL + 1ULL);
    return state >> 30;
}

} // namespace

TEST(Random, PacksTheTopTwoBitsOfSixteenSteps)
{
    Random random(0);
    uint32_t state = 0;
    uint32_t expected = 0;
    for (int i = 0; i < 16; ++i) {
        // The first step ends up in the highest two bits; sixteen steps fill all 32.
        expected = expected * 4 + referenceStep(state);
    }
    EXPECT_EQ(random.nextUInt32(), expected);
    EXPECT_EQ(random.getState(), state);

    Random first(0);
    first.nextUInt16();
    uint32_t s = 0;
    referenceStep(s);
    // From 0 the step gives 0 * 3039177861 + 1 = 1, and the next gives 3039177861 + 1.
    EXPECT_EQ(s, 1u);
    referenceStep(s);
    EXPECT_EQ(s, 3039177862u);
}

TEST(Random, RawStepReturnsTheNewStateAndSharesTheSequence)
{
    // The two factors in this test add up to 2^32, so subtracting one product equals adding the
    // other in 32 bits.
    Random random(5);
    uint32_t state = 5;
    referenceStep(state);
    EXPECT_EQ(random.rawStep(), state);
    // 1 - s * 1255789435 is the same step.
    EXPECT_EQ(random.rawStep(), static_cast<uint32_t>(1u - state * 1255789435u));
    Random mixed(5);
    mixed.rawStep();
    mixed.rawStep();
    Random plain(random.getState());
    EXPECT_EQ(mixed.nextUInt32(), plain.nextUInt32());
}

TEST(Random, NextIntBoundsInEitherOrder)
{
    Random a(7);
    Random b(7);
    for (int i = 0; i < 200; ++i) {
        const int x = a.nextInt(3, 1);
        EXPECT_EQ(x, b.nextInt(1, 3));
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 3);
    }
    Random c(5);
    Random d(5);
    // Equal bounds still use up a draw, so the sequence after the call does not depend on the
    // range.
    EXPECT_EQ(c.nextInt(5, 5), 5);
    d.nextUInt32();
    EXPECT_EQ(c.getState(), d.getState());
}

TEST(Random, FloatReachesOneAtTheTop)
{
    // Values of 2^32 - 128 and above round to exactly 1.0 in single precision.
    EXPECT_EQ(static_cast<float>(4294967295u) * (1.0f / 4294967296.0f), 1.0f);
    Random r(3);
    for (int i = 0; i < 1000; ++i) {
        // 1.0 is a possible result, so scaling it to an index needs a limit at the top.
        const float f = r.nextFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
}

TEST(Random, GlobalHelpers)
{
    qvutil::globalRandom.setSeed(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(qvutil::randomInt(1), 0);
        // The upper bound is excluded here, while nextInt includes both.
        const int n = qvutil::randomInt(10);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 10);
    }
    qvutil::globalRandom.setSeed(42);
    Random copy(42);
    uint32_t expected = 0;
    // Eight steps of two bits make the 16 bits of the result.
    for (int i = 0; i < 8; ++i) {
        uint32_t s = copy.getState();
        expected = expected * 4 + referenceStep(s);
        // Puts the stepped state back, so that the next pass goes on from it.
        copy.setSeed(s);
    }
    EXPECT_EQ(qvutil::randomUInt16(), expected);

    qvutil::globalRandom.setSeed(1);
    double sum = 0.0;
    double squares = 0.0;
    const int count = 4000;
    for (int i = 0; i < count; ++i) {
        const double g = qvutil::randomGaussian();
        sum += g;
        squares += g * g;
    }
    // With 4000 draws the mean of a standard normal strays by about 0.016, so 0.1 leaves ample
    // room.
    EXPECT_NEAR(sum / count, 0.0, 0.1);
    EXPECT_NEAR(squares / count, 1.0, 0.1);
}
