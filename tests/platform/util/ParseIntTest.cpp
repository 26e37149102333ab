/*
 * Checks that a whole text must be a number that fits an int, with leading spaces allowed and
 * anything after the digits refused.
 */
#include "platform/util/ParseInt.h"

#include <gtest/gtest.h>

TEST(ParseInt, TakesOnlyWholeNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"12", true, 12},  {"  12", true, 12},  {"-3", true, -3},  {"", false, 0},
        {"12 ", false, 0}, {"12abc", false, 0}, {"abc", false, 0}, {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as -1, so the 0 expected on failure proves the output is written then too.
        int value = -1;
        EXPECT_EQ(qvutil::parseInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}
