/*
 * Checks the locale name, the timestamp text and the text conversions, setting the environment
 * variables that the first two depend on.
 */
#include "platform/device/LocaleName.h"
#include "platform/device/TextConversion.h"
#include "platform/device/Timestamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(LocaleName, ComesFromTheEnvironmentWithEnUsAsFallBack)
{
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(qvplatform::getUserLocaleName(), "de-DE");
    // The C locale names no language, so the fall-back applies, spelled with an underscore where
    // de-DE has a hyphen.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(qvplatform::getUserLocaleName(), "en_US");
    unsetenv("LC_ALL");
}

TEST(Timestamp, IsTheLocalDateAndTime)
{
    setenv("TZ", "UTC", 1);
    tzset();
    // 2021-01-02 03:04:05 UTC in 100-ns units.
    EXPECT_EQ(qvplatform::formatTimestamp(16095566450000000LL), "2021-01-02 03:04:05");
}

TEST(TextConversion, SlashesAndWideText)
{
    EXPECT_EQ(qvplatform::toForwardSlashes("a\\b\\c"), "a/b/c");
    // The explicit length of 8 keeps the embedded null.
    EXPECT_EQ(qvplatform::utf8ToWideN(std::string("a\0\xC3\xA4\xF0\x9F\x98\x80", 8)),
              (std::u16string{u'a', u'\0', u'\u00e4', 0xD83D, 0xDE00}));
    EXPECT_EQ(qvplatform::utf8ToWideN(""), u"");
}
