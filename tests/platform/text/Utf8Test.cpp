/*
 * Checks decoding of UTF-8 into code points, as a whole text and one character at a time, and
 * encoding in the other direction. Malformed input never stops the decoder: it steps over one byte
 * and goes on.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, DecodesAndReplacesMalformedBytes)
{
    // Sequences of one, two, three and four bytes: ten bytes become four code points.
    EXPECT_EQ(qvutil::decodeUtf8("a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80"),
              (std::u32string{U'a', 0xE9, 0x2026, 0x1F600}));
    // Cut short, overlong, a surrogate, above U+10FFFF: each byte that does not decode is one U+FFFD.
    const struct {
        const char* bytes;
        // In the last case E2 lacks its continuation byte and is replaced alone, so the "(" after
        // it survives.
        std::u32string expected;
    } cases[] = {
        {"\xC3", {0xFFFD}},
        {"\xC0\xAFx", {0xFFFD, 0xFFFD, U'x'}},
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xE2\x28\xA1", {0xFFFD, U'(', 0xFFFD}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qvutil::decodeUtf8(c.bytes), c.expected) << c.bytes;
    }
}

TEST(Utf8, DecodingOneCharacterMovesPastItOrPastOneBadByte)
{
    const std::string text = "\xE2\x80\xA6\x80z";
    size_t pos = 0;
    char32_t c = 0;
    EXPECT_TRUE(qvutil::decodeUtf8Char(text, pos, c));
    EXPECT_EQ(c, char32_t(0x2026));
    EXPECT_EQ(pos, 3u);
    // A failed call still moves the position, from 3 to 4, so a loop over a damaged text ends.
    EXPECT_FALSE(qvutil::decodeUtf8Char(text, pos, c));
    EXPECT_EQ(pos, 4u);
    EXPECT_TRUE(qvutil::decodeUtf8Char(text, pos, c));
    EXPECT_EQ(c, char32_t(U'z'));
}

TEST(Utf8, EncodesTheBasicPlane)
{
    std::string out;
    for (unsigned int c : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) {
        qvutil::appendUtf8(c, out);
    }
    // The last one keeps only its low 16 bits (U+F600).
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xEF\x98\x80");
}
