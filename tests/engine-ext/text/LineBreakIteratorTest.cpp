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
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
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

} // namespace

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
        {U"/home/ann/saves (x)", {1, 6, 10, 16, 19}},      // a path between its folders
        {U"Hello , world!", {8, 14}},                      // no break before closing punctuation
        {U"(abc) def", {6, 9}},                            // nor after opening punctuation
        {U"\u6F22\u5B57\u3067\u3059\u3002", {1, 2, 3, 5}}, // around ideographs, not before "。"
        {U"\u300C\u6F22\u300D\u5B57", {3, 4}},             // brackets stay with their ideograph
        {U"a\U00020000b", {1, 2, 3}},                      // positions count code points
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
    EXPECT_EQ(trie.get(0x4E00), trie.get(0x20000)); // ideographs in both planes
    EXPECT_EQ(trie.get(0x10FFFF), trie.get('a'));   // the high value
}

TEST_F(LineBreakTest, BrokenRuleFilesAreRefusedAndReportNoBreaks)
{
    const size_t h = ruleHeader();
    std::vector<std::vector<uint8_t>> broken;
    broken.push_back(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(h + 40))); // truncated
    {
        std::vector<uint8_t> b = bytes; // the reverse table lies before the forward table
        const uint32_t fwd = readU32(b, h + 16);
        writeU32(b, h + 16, readU32(b, h + 24));
        writeU32(b, h + 24, fwd);
        broken.push_back(b);
    }
    {
        std::vector<uint8_t> b = bytes; // a trie with 32-bit values
        b[h + readU32(b, h + 48) + 4] = 1;
        broken.push_back(b);
    }
    {
        std::vector<uint8_t> b = bytes; // a next state beyond the table
        const size_t row1 = h + readU32(b, h + 16) + 16 + 2 * (readU32(b, h + 12) + 4);
        b[row1 + 2 * 7] = 0x7F;
        broken.push_back(b);
    }
    {
        std::vector<uint8_t> b = bytes; // a header length past the end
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

TEST_F(LineBreakTest, LookAheadCompletionAtTheStartStillMovesOn)
{
    // A damaged table whose look-ahead completes at the position it began from must not make
    // the iterator report that same position for ever.
    const size_t h = ruleHeader();
    const uint32_t categories = readU32(bytes, h + 12);
    const size_t table = h + readU32(bytes, h + 16);
    const size_t rowBytes = 2 * (categories + 4);
    ASSERT_GE((readU32(bytes, h + 20) - 16) / rowBytes, 4u);
    auto word = [&](int state, size_t index) -> uint8_t* {
        return &bytes[table + 16 + state * rowBytes + 2 * index];
    };
    auto set = [&](int state, size_t index, uint16_t v) {
        word(state, index)[0] = uint8_t(v);
        word(state, index)[1] = uint8_t(v >> 8);
    };
    writeU32(bytes, table + 8, 2); // the beginning of the text is a category of its own
    set(1, 4 + 2, 2);              // start, at the beginning of the text: state 2
    set(2, 0, 0);
    set(2, 1, 5); // state 2 records look-ahead key 5 at the start position ...
    for (size_t c = 0; c < categories; ++c) {
        set(2, 4 + c, 3);
    }
    set(3, 0, 5); // ... and state 3 completes it at once
    set(3, 1, 0);
    BreakRuleData rules;
    ASSERT_TRUE(rules.loadFromMemory(bytes.data(), bytes.size()));
    iterator = LineBreakIterator(rules);
    const std::vector<int> found = breaks(U"abc def");
    ASSERT_FALSE(found.empty());
    EXPECT_LT(found.size(), 10u);
    int last = 0;
    for (int p : found) {
        EXPECT_GT(p, last);
        last = p;
    }
}

TEST_F(LineBreakTest, TrieIndexPointingIntoItselfYieldsNoUncheckedCategory)
{
    // A damaged index entry that sends a look-up into the index words (which are not checked as
    // categories) must not hand the state machine a category past its table.
    const size_t h = ruleHeader();
    const size_t trie = h + readU32(bytes, h + 48);
    auto setIndex = [&](size_t i, uint16_t v) {
        bytes[trie + 16 + 2 * i] = uint8_t(v);
        bytes[trie + 16 + 2 * i + 1] = uint8_t(v >> 8);
    };
    setIndex(1, 0x3FFF); // the block of U+0020..U+003F now lies past the data
    setIndex(3, 0);      // the block of U+0060..U+007F starts at index word 0
    BreakRuleData rules;
    if (rules.loadFromMemory(bytes.data(), bytes.size())) {
        for (int c : {0x20, 0x41, 0x61, 0x62, 0x7F}) {
            EXPECT_LT(uint32_t(rules.trie().get(c) & ~BreakRuleData::kDictionaryBit), rules.categoryCount())
                << std::hex << c;
        }
        iterator = LineBreakIterator(rules);
        EXPECT_FALSE(breaks(U"abc def").empty());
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
    EXPECT_EQ(slots.getPosition(9), -1); // replaced by 10 in the last slot
    EXPECT_EQ(slots.getPosition(10), 100);
    slots.setPosition(3, 7);
    EXPECT_EQ(slots.getPosition(3), 7);
    EXPECT_EQ(slots.count, 8);
}
