/*
 * Checks number parsing, key names, the locale name, the timestamp text and text conversions, each
 * against literal results. The locale and time tests set environment variables of the whole
 * process, so they depend on no setting of the machine.
 */
#include "platform/device/SystemText.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SystemText, ParseIntTakesOnlyWholeNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Leading spaces are accepted but trailing ones are not, and 99999999999 is too large for a
    // 32-bit int.
    const Case cases[] = {
        {"12", true, 12},  {"  12", true, 12},  {"-3", true, -3},  {"", false, 0},
        {"12 ", false, 0}, {"12abc", false, 0}, {"abc", false, 0}, {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so a refused text must have set the value to 0.
        int value = -1;
        EXPECT_EQ(qvutil::parseInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

TEST(SystemText, KeyNames)
{
    EXPECT_EQ(qvplatform::getKeyName(0x2E), "Delete");
    EXPECT_EQ(qvplatform::getKeyName(0x6E), "Num Del");
    EXPECT_EQ(qvplatform::getKeyName('A'), "A");
    EXPECT_EQ(qvplatform::getKeyName(0x70), "F1");
    EXPECT_EQ(qvplatform::getKeyName(0x21), "Page Up");
}

TEST(SystemText, LocaleTimestampAndConversions)
{
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(qvplatform::getUserLocaleName(), "de-DE");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(qvplatform::getUserLocaleName(), "en_US");
    unsetenv("LC_ALL");

    setenv("TZ", "UTC", 1);
    tzset();
    // 2021-01-02 03:04:05 UTC in 100-ns units.
    EXPECT_EQ(qvplatform::formatTimestamp(16095566450000000LL), "2021-01-02 03:04:05");

    EXPECT_EQ(qvplatform::toForwardSlashes("a\\b\\c"), "a/b/c");
    // Eight bytes: one for a, one null, two for the umlaut and four for the last character, which
    // becomes a surrogate pair.
    EXPECT_EQ(qvplatform::utf8ToWideN(std::string("a\0\xC3\xA4\xF0\x9F\x98\x80", 8)),
              (std::u16string{u'a', u'\0', u'\u00e4', 0xD83D, 0xDE00}));
    EXPECT_EQ(qvplatform::utf8ToWideN(""), u"");
}
