// The number formatter with default and localised separators.
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using glimmerix::NumberFormatter;
using qvutil::Localization;

namespace {

// The formatter comes from getInstance and is shared, so separators set by one test would reach
// the next. Each test therefore starts and ends with an empty text table and the default
// separators.
class NumberFormatterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Localization::clear();
        formatter = NumberFormatter::getInstance();
        formatter->loadSeparators();
    }
    void TearDown() override
    {
        // The table has to be cleared first, because loadSeparators reads it. This also undoes a
        // separator that a test set directly.
        Localization::clear();
        formatter->loadSeparators();
    }
    NumberFormatter* formatter = nullptr;
};

} // namespace

TEST_F(NumberFormatterTest, IntegersInGroupsOfThree)
{
    // The smallest 64-bit value has no positive counterpart in its type, so negating it before
    // grouping the digits would overflow.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1 000"},
        {1234567, "1 234 567"},
        {-5000, "-5 000"},
        {1000005, "1 000 005"},
        {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter->formatInteger(c.first), c.second) << c.first;
}

TEST_F(NumberFormatterTest, DecimalsRoundHalfAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 2.5 gives 3, where rounding half to even would give 2. 0.29 times 100 is slightly below 29
    // in binary, so cutting off the digits would give "0,28". Rounding 99.95 carries into a new
    // digit, and -0.5 keeps its sign although its whole part is zero.
    const Case cases[] = {
        {3.14159, 2, "3,14"},
        {2.5, 0, "3"},
        {-0.5, 1, "-0,5"},
        {0.29, 2, "0,29"},
        {1234.5, 1, "1 234,5"},
        {99.95, 1, "100,0"},
        {0.0, 2, "0,00"},
        {std::numeric_limits<double>::infinity(), 1, "inf"},
        {-std::numeric_limits<double>::infinity(), 1, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatter->formatDecimal(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST_F(NumberFormatterTest, AbbreviationThresholds)
{
    // Numbers below 10 000 are written in full, and a suffix starts at about ten of its unit: 1
    // 234 567 is still "1 235K", while 12 345 678 is "12,3M". One decimal is shown below 100
    // units. 99 950 would round to "100,0K", so it already drops the decimal. G takes all larger
    // values here, and negative numbers follow their magnitude.
    const std::pair<std::int64_t, const char*> cases[] = {
        {9999, "9 999"},
        {10000, "10,0K"},
        {12345, "12,3K"},
        {99949, "99,9K"},
        {99950, "100K"},
        {123456, "123K"},
        {999999, "1 000K"},
        {1234567, "1 235K"},
        {9999499, "9 999K"},
        {12345678, "12,3M"},
        {1234567890, "1 235M"},
        {12345678901, "12,3G"},
        {12345678901234, "12 346G"},
        {-20000, "-20,0K"},
        {-9999, "-9 999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter->formatAbbreviated(c.first), c.second) << c.first;
}

TEST_F(NumberFormatterTest, SeparatorsComeFromTheTextTableOnlyWhenBothAreThere)
{
    Localization::addText("T_GAME_TEXT_NRSEPERATOR", ",");
    formatter->loadSeparators();
    // With only the thousands text present, both defaults stay. Mixing the two sources would give
    // "1,234,5", with one sign in both roles.
    EXPECT_EQ(formatter->formatDecimal(1234.5, 1), "1 234,5");

    Localization::addText("T_GAME_TEXT_DECIMALSEPARATOR", ".");
    formatter->loadSeparators();
    EXPECT_EQ(formatter->formatDecimal(1234.5, 1), "1,234.5");
    EXPECT_EQ(formatter->formatAbbreviated(12345), "12.3K");

    // A separator text is used whatever its length.
    formatter->setThousandsSeparator("\xE2\x80\xAF");
    // The literal is split because a hex escape takes in every hex digit that follows: "\xAF"
    // directly before "234" would be read as one oversized number.
    EXPECT_EQ(formatter->formatInteger(1234567), "1\xE2\x80\xAF"
                                                 "234\xE2\x80\xAF"
                                                 "567");
}

// The formatter made while no language was loaded takes up the separators of the one loaded
// later, and the defaults again once the table is cleared, without being told.
TEST_F(NumberFormatterTest, TheSeparatorsFollowTheTextTable)
{
    EXPECT_EQ(NumberFormatter::getInstance()->formatDecimal(1234.5, 1), "1 234,5");
    Localization::addText("T_GAME_TEXT_NRSEPERATOR", ",");
    Localization::addText("T_GAME_TEXT_DECIMALSEPARATOR", ".");
    // loadSeparators is not called between the steps, so the formatter has to notice the changed
    // table by itself.
    EXPECT_EQ(NumberFormatter::getInstance()->formatDecimal(1234.5, 1), "1,234.5");
    Localization::clear();
    EXPECT_EQ(NumberFormatter::getInstance()->formatDecimal(1234.5, 1), "1 234,5");
}

TEST_F(NumberFormatterTest, TextEqualToItsKeyCountsAsMissing)
{
    Localization::addText("T_GAME_TEXT_NRSEPERATOR", "T_GAME_TEXT_NRSEPERATOR");
    Localization::addText("T_GAME_TEXT_DECIMALSEPARATOR", ".");
    formatter->loadSeparators();
    // The thousands text counts as missing, so the pair is incomplete and the valid "." is not
    // used either.
    EXPECT_EQ(formatter->getThousandsSeparator(), " ");
    EXPECT_EQ(formatter->getDecimalSeparator(), ",");
    EXPECT_FALSE(glimmerix::hasLocalisedText("T_GAME_TEXT_NRSEPERATOR"));
    EXPECT_TRUE(glimmerix::hasLocalisedText("T_GAME_TEXT_DECIMALSEPARATOR"));
}
