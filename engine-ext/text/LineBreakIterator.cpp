/*
 * Finds the places where a text may be broken into lines by running a table-driven state machine
 * over its code points. The rule file is loaded once into a state table and a trie that maps a
 * code point to a character category, and both are checked in full while loading, so that the
 * machine can index them without further tests. Callers take the shared iterator, give it a text
 * with setText() and call next() repeatedly; text and position live in the iterator, so it serves
 * one text at a time.
 */
#include "engine-ext/text/LineBreakIterator.h"

#include "platform/files/FilePath.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>

namespace cocos2d {

namespace {

// Assembling the value from bytes reads little-endian data on any host and needs no alignment.
uint16_t readU16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Section {
    uint32_t offset = 0;
    uint32_t length = 0;
};

// UTrie2 layout constants.
constexpr int kLeadIndexOffset = 2048; // index-2 entries of the lead surrogate code units
// Supplementary code points begin at 0x10000 >> 11 = 32, so the first index-1 entry in use is 2080
// + 32 = 2112.
constexpr int kIndex1Offset = 2080;    // index-1, addressed by code point >> 11
constexpr int kIndex1Omitted = 0x10000 >> 11;
constexpr int kBadDataOffset = 128; // the error value in the data block
constexpr int kTrieHeaderSize = 16;

} // namespace

// CategoryTrie

bool CategoryTrie::fromSerialized(const uint8_t* bytes, size_t length)
{
    *this = CategoryTrie();
    if (!bytes || length < size_t(kTrieHeaderSize)) {
        return false;
    }
    const uint16_t options = readU16(bytes + 4);
    const uint16_t indexLength = readU16(bytes + 6);
    const uint16_t shiftedDataLength = readU16(bytes + 8);
    const uint16_t shiftedHighStart = readU16(bytes + 14);
    if ((options & 0xF) != 0) {
        return false; // 32-bit values are not category data
    }
    // The header stores the data length in units of four words and the high start in units of 2048
    // code points.
    const size_t dataLength = size_t(shiftedDataLength) * 4;
    const size_t words = size_t(indexLength) + dataLength;
    // The index must reach past the fixed tables, the data must hold the error value and the last
    // four words, and both must fit in the bytes given.
    if (indexLength < kIndex1Offset || dataLength < kBadDataOffset + 4 ||
        length - kTrieHeaderSize < words * 2) {
        return false;
    }
    // Index and data lie end to end in one array, so positions in the data block are offset by
    // indexLength.
    m_words.resize(words);
    for (size_t i = 0; i < words; ++i) {
        m_words[i] = readU16(bytes + kTrieHeaderSize + 2 * i);
    }
    m_indexLength = indexLength;
    m_highStart = int(shiftedHighStart) * 2048;
    m_highValueIndex = dataLength - 4 + indexLength;
    m_errorValue = m_words[size_t(indexLength) + kBadDataOffset];
    return true;
}

// Looks up the category word of a code point, with the dictionary bit still in it; values outside
// Unicode get the error value.
uint16_t CategoryTrie::get(int c) const
{
    if (m_words.empty() || c < 0 || c > 0x10FFFF) {
        return m_errorValue;
    }
    if (c < 0xD800 || (c >= 0xDC00 && c <= 0xFFFF)) {
        // One index step covers 32 code points: 0x41 uses index entry 2 and offset 1 within its
        // data block.
        return dataWord(size_t(word(size_t(c >> 5))) * 4 + (c & 31));
    }
    if (c <= 0xDBFF) {
        // Lead surrogates as code points have an index block of their own, so 0xD800 reads entry
        // 2048.
        return dataWord(size_t(word(size_t(kLeadIndexOffset + ((c - 0xD800) >> 5)))) * 4 + (c & 31));
    }
    if (c < m_highStart) {
        // Two index steps are needed here: 0x1F600 reads index-1 entry 2080 + 62, then entry 48 of
        // the block it names, then offset 0.
        const size_t i1 = size_t(kIndex1Offset + (c >> 11));
        const size_t i2 = size_t(word(i1)) + ((c >> 5) & 63);
        return dataWord(size_t(word(i2)) * 4 + (c & 31));
    }
    // All code points from m_highStart up share one value.
    return dataWord(m_highValueIndex);
}

// BreakRuleData

void BreakRuleData::clear()
{
    *this = BreakRuleData();
}

bool BreakRuleData::load(const qvutil::FilePath& path)
{
    // Clearing first means that a file that cannot be opened leaves no rules behind instead of the
    // previous ones.
    clear();
    qvutil::InputStreamHandle stream = path.openInputStream();
    if (!stream.isOpen()) {
        return false;
    }
    qvutil::DataBuffer buffer = stream.readAll();
    stream.reset();
    const bool ok = buffer.data && buffer.size > 0 && loadFromMemory(buffer.data, size_t(buffer.size));
    // The tables are copies by now, so the buffer can go whether or not loading succeeded.
    qvutil::freeBuffer(buffer);
    return ok;
}

bool BreakRuleData::loadFromMemory(const uint8_t* bytes, size_t length)
{
    clear();
    // A result of 0 means an unusable header; otherwise start is at most length, so the
    // subtraction cannot wrap.
    const size_t start = skipDataHeader(bytes, length);
    if (start == 0 || length - start < size_t(kRuleHeaderSize)) {
        return false;
    }
    // Section offsets count from this header, not from the start of the file.
    const uint8_t* header = bytes + start;
    const size_t available = length - start;

    m_magic = readU32(header);
    std::memcpy(m_formatVersion, header + 4, 4);
    m_length = readU32(header + 8);
    m_categoryCount = readU32(header + 12);
    Section forward{readU32(header + 16), readU32(header + 20)};
    Section reverse{readU32(header + 24), readU32(header + 28)};
    Section safeForward{readU32(header + 32), readU32(header + 36)};
    Section safeReverse{readU32(header + 40), readU32(header + 44)};
    Section trie{readU32(header + 48), readU32(header + 52)};
    // The rule source (header + 56) is never read.
    Section status{readU32(header + 64), readU32(header + 68)};

    // The categories include end and start of text; the next states are 16-bit words.
    if (m_categoryCount < 3 || m_categoryCount > 0x4000) {
        return false;
    }

    // Sections must follow each other in the order they are read and lie inside the file.
    size_t cursor = kRuleHeaderSize;
    auto take = [&](const Section& s, bool required) -> bool {
        if (!required && s.length == 0) {
            return true;
        }
        // The length is compared with the space left after the offset, because offset + length
        // could overflow 32 bits.
        if (s.offset < cursor || s.offset > available || s.length > available - s.offset) {
            return false;
        }
        cursor = size_t(s.offset) + s.length;
        return true;
    };
    if (!take(forward, true) || !take(reverse, true) || !take(safeForward, false) ||
        !take(safeReverse, false) || !take(trie, true) || !take(status, false)) {
        clear();
        return false;
    }

    // Forward table: a 16-byte header (states, row length, flags, reserved), then the rows.
    const size_t rowBytes = size_t(rowLength()) * 2;
    // At least two rows are required: next() starts in state 1 and stops in state 0.
    if (forward.length < 16 + 2 * rowBytes) {
        clear();
        return false;
    }
    m_flags = readU32(header + forward.offset + 8);
    m_stateCount = int((forward.length - 16) / rowBytes);
    m_forward.resize(size_t(m_stateCount) * rowLength());
    for (size_t i = 0; i < m_forward.size(); ++i) {
        m_forward[i] = int16_t(readU16(header + forward.offset + 16 + 2 * i));
    }

    m_reverse.assign(header + reverse.offset, header + reverse.offset + reverse.length);
    if (safeForward.length > 0) {
        m_safeForward.assign(header + safeForward.offset, header + safeForward.offset + safeForward.length);
    }
    if (safeReverse.length > 0) {
        m_safeReverse.assign(header + safeReverse.offset, header + safeReverse.offset + safeReverse.length);
    } else {
        // Without a safe reverse table the plain reverse table takes its place.
        m_safeReverse = m_reverse;
    }
    if (!m_trie.fromSerialized(header + trie.offset, trie.length)) {
        clear();
        return false;
    }
    for (uint32_t i = 0; i + 4 <= status.length; i += 4) {
        m_status.push_back(int32_t(readU32(header + status.offset + i)));
    }

    // Every state and category the machine can meet must be inside the table.
    for (int s = 0; s < m_stateCount; ++s) {
        const int16_t* r = row(s);
        for (uint32_t c = 0; c < m_categoryCount; ++c) {
            // next() uses these entries as row numbers without a check of its own.
            if (r[4 + c] < 0 || r[4 + c] >= m_stateCount) {
                clear();
                return false;
            }
        }
    }
    for (const uint16_t* p = m_trie.dataBegin(); p != m_trie.dataEnd(); ++p) {
        // The dictionary bit is masked as in category(), since it is a flag and not part of the
        // category number.
        if ((*p & ~kDictionaryBit) >= m_categoryCount) {
            clear();
            return false;
        }
    }
    // Set last, so that rules rejected halfway never count as valid.
    m_valid = true;
    return true;
}

// The first 16-bit word of the data is the header's own length, which is also the offset of what
// follows it.
size_t skipDataHeader(const uint8_t* bytes, size_t length)
{
    if (!bytes || length < 2) {
        return 0;
    }
    const size_t h = readU16(bytes);
    if (h < 2 || h > length) {
        return 0;
    }
    return h;
}

// LookAheadResults

int LookAheadResults::getPosition(int key) const
{
    for (int i = 0; i < count; ++i) {
        if (keys[i] == key) {
            return positions[i];
        }
    }
    // next() accepts only positions past its start, so -1 for an unknown key is never taken as a
    // break.
    return -1;
}

void LookAheadResults::setPosition(int key, int position)
{
    int i = 0;
    while (i < count && keys[i] != key) {
        ++i;
    }
    if (i == count) {
        if (count < kSlots) {
            ++count;
        } else {
            // With all slots taken, a new key overwrites the last one.
            i = kSlots - 1;
        }
    }
    keys[i] = key;
    positions[i] = position;
}

// LineBreakIterator

LineBreakIterator* LineBreakIterator::getInstance()
{
    // One iterator per rule name, for the life of the process; only "strict" is used.
    static std::map<std::string, std::unique_ptr<LineBreakIterator>> iterators;
    const std::string name = "strict";
    auto it = iterators.find(name);
    if (it == iterators.end()) {
        std::unique_ptr<LineBreakIterator> iterator(new (std::nothrow) LineBreakIterator());
        // A failed load is not repeated: the iterator stays in the map without valid rules, and
        // next() then treats the text as one unbreakable piece.
        if (iterator) {
            iterator->m_rules.load(qvutil::FilePath("framework/l10n/line.brk", qvutil::Resources));
        }
        it = iterators.emplace(name, std::move(iterator)).first;
    }
    return it->second.get();
}

void LineBreakIterator::setText(const std::u32string& codePoints)
{
    text = codePoints;
    position = 0;
}

int LineBreakIterator::category(int codePoint) const
{
    return m_rules.trie().get(codePoint) & ~BreakRuleData::kDictionaryBit;
}

// Returns the next break after the current position and moves there. The machine may read beyond
// the break before it stops, so position serves as the read cursor during the loop and is set to
// the result at the end.
int LineBreakIterator::next()
{
    const int length = int(text.size());
    const int start = position;
    if (start < 0 || start >= length) {
        return -1;
    }
    if (!m_rules.isValid()) {
        // The whole text is consumed, so the following call returns -1.
        position = length;
        return kEnd;
    }

    enum class Mode { Start, Run, End };
    int result = start;
    int c = int(text[size_t(start)]);
    m_lookAhead.reset();
    int state = 1;
    const int16_t* row = m_rules.row(state);
    Mode mode = Mode::Run;
    int cat = 0;
    if (m_rules.flags() & BreakRuleData::kBofRequired) {
        mode = Mode::Start;
        // The machine first takes one step with the start-of-text category, which consumes no
        // character.
        cat = 2;
    }

    for (;;) {
        if (c == kEnd) {
            if (mode == Mode::End) {
                break;
            }
            mode = Mode::End;
            // The end of the text is fed to the machine once as category 1, so rules that depend
            // on it can still match; the next pass leaves the loop.
            cat = 1;
        } else if (mode == Mode::Run) {
            cat = category(c);
            // c is read one ahead: after this step position is just behind the character whose
            // category is being used.
            ++position;
            c = position < length ? int(text[size_t(position)]) : kEnd;
        } else {
            mode = Mode::Run;
        }

        state = row[4 + cat];
        row = m_rules.row(state);

        // Positions count code points, so a break in front of a supplementary character needs
        // no correction for surrogate pairs.
        if (row[0] == -1) {
            // A later accepting state overwrites the result, so the longest match wins.
            result = position;
        }
        if (row[0] > 0) {
            // Only a position past the start is a break: a damaged table could otherwise report
            // the start again and again, and callers would never move on.
            const int found = m_lookAhead.getPosition(row[0]);
            if (found > start) {
                position = found;
                return found;
            }
        }
        // This state may turn out to be a break once more text is read; the position is kept under
        // the key that a later row[0] names.
        if (row[1] != 0) {
            m_lookAhead.setPosition(row[1], position);
        }
        if (state == 0) {
            break;
        }
    }

    if (result == start) {
        // Without a match the iterator still moves by one code point, so callers always advance:
        // from 4 in a text of 10 the result is 5, in a text of 5 it is kEnd.
        result = start + 1;
        if (result >= length) {
            result = kEnd;
        }
    }
    position = result;
    return result;
}

} // namespace cocos2d
