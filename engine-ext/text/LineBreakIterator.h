// Line breaking for the bitmap label: finds where a new line may begin in a text of Unicode code
// points, by running the forward state machine of a compiled break-rule file
// ("framework/l10n/line.brk", the rule-based break iterator data layout of ICU) over the text.
// The rules map each code point to a category through a two-stage trie and step a state table
// per code point; accepting states mark break opportunities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvutil {
class FilePath;
}

namespace cocos2d {

// The character-category trie of the rule file (a serialized 16-bit UTrie2).
class CategoryTrie {
public:
    // Builds the trie from its serialized bytes; false (and an empty trie) when they are not a
    // 16-bit trie or do not fit.
    bool fromSerialized(const uint8_t* bytes, size_t length);

    // The 16-bit value of a code point; the error value below 0 and above U+10FFFF.
    uint16_t get(int codePoint) const;

    bool empty() const { return m_words.empty(); }
    uint16_t errorValue() const { return m_errorValue; }
    // Every value the trie can yield (its data block and the error and high values).
    const uint16_t* dataBegin() const { return m_words.data() + m_indexLength; }
    const uint16_t* dataEnd() const { return m_words.data() + m_words.size(); }

private:
    uint16_t word(size_t index) const { return index < m_words.size() ? m_words[index] : m_errorValue; }
    // A value read from the data block; a damaged index that points elsewhere gives the error
    // value, so only checked words ever come out of the trie.
    uint16_t dataWord(size_t index) const
    {
        return index >= m_indexLength && index < m_words.size() ? m_words[index] : m_errorValue;
    }

    std::vector<uint16_t> m_words; // the index, then the data
    size_t m_indexLength = 0;
    int m_highStart = 0;
    size_t m_highValueIndex = 0;
    uint16_t m_errorValue = 0;
};

// The compiled rules: header values, the forward state table and the category trie. The reverse,
// safe-point and status sections are kept but not used.
class BreakRuleData {
public:
    static constexpr int kRuleHeaderSize = 96;
    // Bit of the state-table flags: the start of the text is a category of its own.
    static constexpr uint32_t kBofRequired = 2;
    // A trie category with this bit is dictionary text; the bit is cleared before use.
    static constexpr uint16_t kDictionaryBit = 0x4000;

    // Reads the rule file; false leaves the data empty (not valid).
    bool load(const qvutil::FilePath& path);
    bool loadFromMemory(const uint8_t* bytes, size_t length);

    bool isValid() const { return m_valid; }
    uint32_t categoryCount() const { return m_categoryCount; }
    uint32_t flags() const { return m_flags; }
    int rowLength() const { return int(m_categoryCount) + 4; }
    int stateCount() const { return m_stateCount; }
    // The row of a state: accepting, look-ahead key, tag index, reserved, next state per
    // category.
    const int16_t* row(int state) const { return &m_forward[size_t(state) * rowLength()]; }
    const CategoryTrie& trie() const { return m_trie; }

private:
    void clear();

    bool m_valid = false;
    uint32_t m_magic = 0;
    uint8_t m_formatVersion[4] = {0, 0, 0, 0};
    uint32_t m_length = 0;
    uint32_t m_categoryCount = 0;
    uint32_t m_flags = 0;
    int m_stateCount = 0;
    std::vector<int16_t> m_forward; // rows only, after the table header
    std::vector<uint8_t> m_reverse;
    std::vector<uint8_t> m_safeForward;
    std::vector<uint8_t> m_safeReverse;
    std::vector<int32_t> m_status;
    CategoryTrie m_trie;
};

// Up to eight (key, position) pairs recorded by look-ahead rules.
struct LookAheadResults {
    static constexpr int kSlots = 8;
    int count = 0;
    int keys[kSlots] = {};
    int positions[kSlots] = {};

    void reset() { count = 0; }
    // The position recorded under key, or -1.
    int getPosition(int key) const;
    // Records key at position: an existing slot with the key takes it, else the next free slot,
    // else the last slot is replaced.
    void setPosition(int key, int position);
};

// Skips the common data header in front of the rule header (a 16-bit length and the rest of
// it); returns the offset of the rule header, or 0 when the bytes are too short.
size_t skipDataHeader(const uint8_t* bytes, size_t length);

class LineBreakIterator {
public:
    // The value next returns for the end of the text.
    static constexpr int kEnd = 2147483647;

    // The shared iterator ("strict"), made with the rules of "framework/l10n/line.brk" on the
    // first call; null when it could not be made.
    static LineBreakIterator* getInstance();

    LineBreakIterator() = default;
    explicit LineBreakIterator(BreakRuleData rules) : m_rules(std::move(rules)) {}

    // Takes a text and starts at its beginning.
    void setText(const std::u32string& codePoints);

    // The next break opportunity after the current position, which moves there; -1 when the
    // position is outside the text; kEnd when only the end of the text remains. Without valid
    // rules there are no opportunities inside a text: the first call gives kEnd.
    int next();

    const BreakRuleData& rules() const { return m_rules; }
    const LookAheadResults& lookAhead() const { return m_lookAhead; }

    std::u32string text;
    int position = 0;

private:
    int category(int codePoint) const;

    BreakRuleData m_rules;
    LookAheadResults m_lookAhead;
};

} // namespace cocos2d
