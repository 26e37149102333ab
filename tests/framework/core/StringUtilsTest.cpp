/*
 * Checks the string helpers at their edges: blank or empty input, missing or empty separators and
 * patterns, and bytes outside ASCII, which case conversion must leave alone.
 */
#include "framework/core/StringUtils.h"

#include <gtest/gtest.h>

TEST(StringUtils, TrimAndCase)
{
    EXPECT_EQ(qvutil::trim(" \t a b \r\n\v\f"), "a b");
    EXPECT_EQ(qvutil::trimLeft("  x "), "x ");
    EXPECT_EQ(qvutil::trimRight("  x "), "  x");
    EXPECT_EQ(qvutil::trim("   "), "");
    EXPECT_EQ(qvutil::toUpper("abc-Z1"), "ABC-Z1");
    EXPECT_EQ(qvutil::toLower("ABC-z1"), "abc-z1");
    // The two bytes of a UTF-8 "ä" are not letters of the C locale.
    EXPECT_EQ(qvutil::toUpper("\xC3\xA4"), "\xC3\xA4");
    EXPECT_EQ(qvutil::toLower("\xC3\x84"), "\xC3\x84");
}

TEST(StringUtils, SplitCases)
{
    struct Case {
        const char* text;
        const char* separator;
        bool keepEmpty;
        std::vector<std::string> pieces;
    };
    // Text without the separator gives no pieces at all, not the whole text as one piece, so a
    // caller with a single entry has to handle that itself.
    const Case cases[] = {
        {"de,en,es,fr,ja", ",", false, {"de", "en", "es", "fr", "ja"}},
        {"a,,b", ",", true, {"a", "", "b"}},
        {"a,,b", ",", false, {"a", "b"}},
        {"a,b,", ",", true, {"a", "b", ""}},
        {",a", ",", false, {"a"}},
        {"nosep", ",", true, {}},
        {"", ",", true, {}},
        {"a;b", "", true, {}},
        {"a::b::::c", "::", true, {"a", "b", "", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The existing entry shows that split appends to the vector, while its return value counts
        // the new pieces only.
        std::vector<std::string> out = {"kept"};
        const int count = qvutil::split(c.text, c.separator, out, c.keepEmpty);
        EXPECT_EQ(count, static_cast<int>(c.pieces.size()));
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected);
    }
}

TEST(StringUtils, ReplaceAll)
{
    std::string text = "a//b///c";
    // Replaced text is not searched again: in "///" the first two slashes become one and the third
    // is copied, leaving "//".
    qvutil::replaceAll(text, "//", "/");
    EXPECT_EQ(text, "a/b//c");

    // A replacement holding the pattern ends after one pass.
    text = "xax";
    qvutil::replaceAll(text, "a", "aa");
    EXPECT_EQ(text, "xaax");

    text = "abc";
    // An empty pattern would match everywhere, so it must change nothing.
    qvutil::replaceAll(text, "", "z");
    EXPECT_EQ(text, "abc");
    qvutil::replaceAll(text, "b", "");
    EXPECT_EQ(text, "ac");
}
