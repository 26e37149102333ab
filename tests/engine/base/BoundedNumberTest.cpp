/*
 * Runs tables of strings through the two bounded number parsers and checks the result, the stored
 * value and, for integers, how far the text was read. Refused input must leave the caller's
 * variable as it was.
 */
#include "engine/base/BoundedNumber.h"

#include <gtest/gtest.h>

#include <string>

using cocos2d::parseBoundedFloat;
using cocos2d::parseBoundedInt;

TEST(BoundedNumber, IntegersInsideTheRangeAreReadAndOthersRefused)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
        int consumed;
    };
    // Both bounds belong to the range, so 1000 passes. Leading spaces count as consumed, trailing
    // ones do not: "  -7 " gives 2 + 2 = 4.
    const Case cases[] = {
        {"42,", true, 42, 2},
        {"  -7 ", true, -7, 4},
        {"+1000", true, 1000, 5},
        {"1001", false, 0, 4}, // a number, but beyond the range: consumed, not stored
        {"-1001", false, 0, 5},
        {"99999999999999999999999", false, 0, 23},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = 0;
        const char* end = nullptr;
        EXPECT_EQ(parseBoundedInt(c.text, -1000, 1000, &value, &end), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(end - c.text, c.consumed);
    }
    int untouched = 5;
    EXPECT_FALSE(parseBoundedInt(nullptr, 0, 1, &untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(BoundedNumber, FloatsMustBeFiniteAndInsideTheRange)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Compared with either bound, NaN yields false, so a check for values outside the range would
    // not catch it by itself.
    const Case cases[] = {
        {"1.5", true, 1.5f},  {"-2e3", true, -2000.0f}, {"5e30", false, 0.0f}, {"1e32", false, 0.0f},
        {"inf", false, 0.0f}, {"nan", false, 0.0f},     {"x", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 0.0f;
        EXPECT_EQ(parseBoundedFloat(c.text, -1e6f, 1e6f, &value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}
