#include "engine-ext/text/LineBreakIterator.h"

#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

using cocos2d::BreakRuleData;
using cocos2d::LineBreakIterator;

namespace {

std::vector<uint8_t> ruleFileBytes()
{
    std::ifstream in(std::string(VH_RESOURCE_DIR) + "/framework/l10n/line.brk", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t readU32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

void writeU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = uint8_t(v >> (8 * i));
    }
}

class LineBreakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bytes = ruleFileBytes();
        ASSERT_FALSE(bytes.empty()) << "the build writes framework/l10n/line.brk";
        BreakRuleData rules;
        ASSERT_TRUE(rules.loadFromMemory(bytes.data(), bytes.size()));
        iterator = LineBreakIterator(rules);
    }

    std::vector<int> breaks(const std::u32string& text)
    {
        iterator.setText(text);
        std::vector<int> out;
        for (int guard = 0; guard < 100; ++guard) {
            const int p = iterator.next();
            if (p == -1) {
                break;
            }
            out.push_back(p);
        }
        return out;
    }

    size_t ruleHeader() const { return size_t(bytes[0] | bytes[1] << 8); }

    std::vector<uint8_t> bytes;
    LineBreakIterator iterator;
};

}  // namespace

TEST_F(LineBreakTest, BreaksFollowTheRules)
{
    struct Case {
        std::u32string text;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {U"", {}},
        {U"a", {1}},
        {U"Hello world", {6, 11}},
        {U"x  y", {3, 4}},
        {U"well-known fact", {5, 11, 15}},
        {U"Hello , world!", {8, 14}},                 // no break before closing punctuation
        {U"(abc) def", {6, 9}},                       // nor after opening punctuation
        {U"\u6F22\u5B57\u3067\u3059\u3002", {1, 2, 3, 5}},  // around ideographs, not before "。"
        {U"\u300C\u6F22\u300D\u5B57", {3, 4}},       // brackets stay with their ideograph
        {U"a\U00020000b", {1, 2, 3}},                 // positions count code points
        {U"\u3063", {1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(breaks(c.text), c.expected) << "case of length " << c.text.size();
    }
}

TEST_F(LineBreakTest, MinusOneOutsideTheText)
{
    iterator.setText(U"ab");
    iterator.position = 2;
    EXPECT_EQ(iterator.next(), -1);
    iterator.position = -1;
    EXPECT_EQ(iterator.next(), -1);
}

TEST_F(LineBreakTest, TrieGivesTheErrorValueOutsideUnicode)
{
    const cocos2d::CategoryTrie& trie = iterator.rules().trie();
    EXPECT_EQ(trie.get(-1), trie.errorValue());
    EXPECT_EQ(trie.get(0x110000), trie.errorValue());
    EXPECT_NE(trie.get(' '), trie.get('a'));
    EXPECT_EQ(trie.get(0x4E00), trie.get(0x20000));  // ideographs in both planes
    EXPECT_EQ(trie.get(0x10FFFF), trie.get('a'));     // the high value
}

TEST_F(LineBreakTest, BrokenRuleFilesAreRefusedAndReportNoBreaks)
{
    const size_t h = ruleHeader();
    std::vector<std::vector<uint8_t>> broken;
    broken.push_back(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(h + 40)));  // truncated
    {
        std::vector<uint8_t> b = bytes;  // the reverse table lies before the forward table
        const uint32_t fwd = readU32(b, h + 16);
        writeU32(b, h + 16, readU32(b, h + 24));
        writeU32(b, h + 24, fwd);
        broken.push_back(b);
    }
    {
        std::vector<uint8_t> b = bytes;  // a trie with 32-bit values
        b[h + readU32(b, h + 48) + 4] = 1;
        broken.push_back(b);
    }
    {
        std::vector<uint8_t> b = bytes;  // a next state beyond the table
        const size_t row1 = h + readU32(b, h + 16) + 16 + 2 * (readU32(b, h + 12) + 4);
        b[row1 + 2 * 7] = 0x7F;
        broken.push_back(b);
    }
    {
        std::vector<uint8_t> b = bytes;  // a header length past the end
        b[0] = 0xFF;
        b[1] = 0xFF;
        broken.push_back(b);
    }
    for (size_t i = 0; i < broken.size(); ++i) {
        BreakRuleData rules;
        EXPECT_FALSE(rules.loadFromMemory(broken[i].data(), broken[i].size())) << "case " << i;
        EXPECT_FALSE(rules.isValid());
        LineBreakIterator it(rules);
        it.setText(U"two words");
        EXPECT_EQ(it.next(), LineBreakIterator::kEnd);
        EXPECT_EQ(it.next(), -1);
    }
}

TEST(LineBreakFile, LoadsThroughTheFileLayerAndFailsSafelyWhenMissing)
{
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    BreakRuleData rules;
    EXPECT_TRUE(rules.load(qvutil::FilePath("framework/l10n/line.brk", qvutil::Resources)));
    EXPECT_EQ(rules.categoryCount(), 9u);
    EXPECT_FALSE(rules.load(qvutil::FilePath("framework/l10n/missing.brk", qvutil::Resources)));

    LineBreakIterator* shared = LineBreakIterator::getInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, LineBreakIterator::getInstance());
    EXPECT_TRUE(shared->rules().isValid());
}

TEST(LookAheadResults, KeepsAtMostEightPairs)
{
    cocos2d::LookAheadResults slots;
    for (int key = 1; key <= 10; ++key) {
        slots.setPosition(key, key * 10);
    }
    EXPECT_EQ(slots.count, 8);
    EXPECT_EQ(slots.getPosition(1), 10);
    EXPECT_EQ(slots.getPosition(9), -1);  // replaced by 10 in the last slot
    EXPECT_EQ(slots.getPosition(10), 100);
    slots.setPosition(3, 7);
    EXPECT_EQ(slots.getPosition(3), 7);
    EXPECT_EQ(slots.count, 8);
}
