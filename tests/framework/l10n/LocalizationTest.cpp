// The text table: escapes, look-ups with placeholders, and the ".strings" reader on raw bytes.
#include "framework/l10n/Localization.h"
#include "framework/l10n/LanguageParser.h"

#include <gtest/gtest.h>

#include <string>

using qvutil::LanguageParserOSXStrings;
using qvutil::Localization;
using qvutil::TextTable;

namespace {

TextTable scanText(const std::string& bytes)
{
    TextTable table;
    LanguageParserOSXStrings::scan(bytes.data(), bytes.size(), table, &Localization::storeText);
    return table;
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { Localization::clear(); }
    void TearDown() override { Localization::clear(); }
};

} // namespace

TEST(DecodeEscapesTest, DecodesEachEscape)
{
    struct Case {
        const char* raw;
        std::string decoded;
    };
    const Case cases[] = {
        {"a\\\\b", "a\\b"},
        {"line\\nnext", "line\nnext"},
        {"tab\\there", "tab\there"},
        {"caf\\u00e9", "caf\xC3\xA9"},
        {"\\u20AC", "\xE2\x82\xAC"},
        {"\\u0041", "A"},
        {"x\\ry", "xy"},
        {"say \\\"hi\\\"", "say hi"},
        {"end\\", "end\\"},
        {"\\u00", "00"},
        {"\\uZZZZ!", "ZZZZ!"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Localization::decodeEscapes(c.raw), c.decoded) << c.raw;
}

TEST(DecodeEscapesTest, AppendUtf8UsesOneToThreeBytes)
{
    std::string out;
    qvutil::appendUtf8(0x7F, out);
    qvutil::appendUtf8(0x7FF, out);
    qvutil::appendUtf8(0xD800, out);
    EXPECT_EQ(out, std::string("\x7F\xDF\xBF\xED\xA0\x80"));
}

TEST(StringsScanTest, ReadsEntriesInFileOrderFirstDefinitionWins)
{
    const TextTable table = scanText("/* header comment */\n"
                                     "\"T_A\" = \"first\";\n"
                                     "// a comment line\n"
                                     "\"T_B\"=\"second\";\n"
                                     "\"T_A\" = \"again\";\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("T_A"), "first");
    EXPECT_EQ(table.at("T_B"), "second");
}

TEST(StringsScanTest, QuotesAndSemicolonsInsideValues)
{
    const TextTable table = scanText("\"T_QUOTE\" = \"a \"quoted\" word\";\n"
                                     "\"T_SEMI\" = \"one; two\";\n"
                                     "\"T_CUT\" = \"before\"; after\" rest;\n"
                                     "\"T_NEXT\" = \"fine\";\n");
    EXPECT_EQ(table.at("T_QUOTE"), "a \"quoted\" word");
    EXPECT_EQ(table.at("T_SEMI"), "one; two");
    EXPECT_EQ(table.at("T_CUT"), "before");
    // The free text after the early end belongs to the next entry, whose key is found by its first
    // double quote: here the stray quote of the free text.
    EXPECT_EQ(table.count("T_NEXT"), 0u);
}

TEST(StringsScanTest, BrokenEntriesAreSkippedAndReadingGoesOn)
{
    const TextTable table = scanText(";\"T_ONLY_KEY\";\n"
                                     "\"T_THREE = \"x\";\n"
                                     "\"T_GOOD\" = \"kept\";\n");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at("T_GOOD"), "kept");
}

TEST(StringsScanTest, FileWithoutEntryEndStoresNothing)
{
    // A UTF-16 file has a zero byte between every quote and semicolon.
    const std::string utf16("\"\0T\0\"\0=\0\"\0x\0\"\0;\0", 16);
    EXPECT_TRUE(scanText(utf16).empty());
    EXPECT_TRUE(scanText("").empty());
}

TEST_F(LocalizationTest, MissingKeysShowThemselves)
{
    EXPECT_EQ(Localization::getText("T_NOT_THERE"), "T_NOT_THERE");
    EXPECT_EQ(Localization::getText("T_NOT_THERE", "NAME", "x", nullptr), "T_NOT_THERE");
    EXPECT_EQ(Localization::getTextWithParameters({{"NAME", "x"}}, "T_NOT_THERE"), "T_NOT_THERE");
}

TEST_F(LocalizationTest, TextRefOfMissingKeyOutlivesItsArgument)
{
    const std::string* ref = nullptr;
    {
        std::string key = "T_TEMPORARY_KEY";
        ref = &Localization::getTextRef(key);
        key = "overwritten";
    }
    EXPECT_EQ(*ref, "T_TEMPORARY_KEY");
    const std::string& fromTemporary = Localization::getTextRef(std::string("T_OTHER"));
    EXPECT_EQ(fromTemporary, "T_OTHER");
    Localization::addText("T_STORED", "stored");
    EXPECT_EQ(Localization::getTextRef("T_STORED"), "stored");
}

TEST_F(LocalizationTest, PlaceholdersAreFilledInOrder)
{
    Localization::addText("T_PROD", "{RESOURCE} for {BUILDINGNAME}: {RESOURCE}");
    EXPECT_EQ(Localization::getText("T_PROD", "RESOURCE", "Bread", "BUILDINGNAME", "Bakery", nullptr),
              "Bread for Bakery: Bread");
    // A value holding its own placeholder is inserted once per placeholder and the call ends.
    EXPECT_EQ(Localization::getText("T_PROD", "RESOURCE", "{RESOURCE}", nullptr),
              "{RESOURCE} for {BUILDINGNAME}: {RESOURCE}");
    // A first value holding the second pair's placeholder is replaced by the second pair too.
    Localization::addText("T_TWO", "{A}");
    EXPECT_EQ(Localization::getText("T_TWO", "A", "<{B}>", "B", "b", nullptr), "<b>");
    // An empty value removes the placeholder.
    EXPECT_EQ(Localization::getText("T_TWO", "A", "", nullptr), "");
}

TEST_F(LocalizationTest, ParametersApplyInNameOrder)
{
    Localization::addText("T_PARAMS", "{B}{A}");
    // "A" is applied first, so its value's {B} is filled by the later "B".
    EXPECT_EQ(Localization::getTextWithParameters({{"B", "2"}, {"A", "{B}"}}, "T_PARAMS"), "22");
}

TEST_F(LocalizationTest, AddTextDecodesAndKeepsFirst)
{
    Localization::addText("T_X", "caf\\u00e9");
    Localization::addText("T_X", "later");
    EXPECT_EQ(Localization::getText("T_X"), "caf\xC3\xA9");
}
