// Compiles the game's line-break rules into "framework/l10n/line.brk", in the compiled
// break-rule layout that the label's line-break iterator reads (the rule-based break iterator
// data of ICU: a common data header, a 96-byte rule header, a forward state table over
// character categories and a 16-bit two-stage category trie).
//
// The rules are short: a line may break after spaces, after hyphens and after slashes (so that a
// folder's path breaks between its folders), before and after CJK ideographs and kana, never
// before closing punctuation and never after opening punctuation.
#include "tools/assetgen/AssetGen.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Categories 0 to 2 are reserved by the format: 1 is the end of the text, 2 its start.
enum Category : uint16_t {
    kUnused = 0,
    kEndOfText = 1,
    kStartOfText = 2,
    kLetter = 3, // anything not listed below
    kSpace = 4,
    kHyphen = 5, // and the slash
    kIdeograph = 6,
    kClose = 7, // no break before
    kOpen = 8,  // no break after
    kCategoryCount = 9,
};

struct Range {
    uint32_t first;
    uint32_t last;
    Category category;
};

// Later entries win over earlier ones.
const Range kRanges[] = {
    {0x0009, 0x000D, kSpace},
    {0x0020, 0x0020, kSpace},
    {0x2000, 0x200B, kSpace},
    {0x3000, 0x3000, kSpace},
    {0x002D, 0x002D, kHyphen},
    {0x00AD, 0x00AD, kHyphen},
    {0x2010, 0x2010, kHyphen},
    {0x2012, 0x2014, kHyphen},
    {0x002F, 0x002F, kHyphen},
    {0x3040, 0x30FF, kIdeograph},
    {0x31F0, 0x31FF, kIdeograph},
    {0x3400, 0x4DBF, kIdeograph},
    {0x4E00, 0x9FFF, kIdeograph},
    {0xAC00, 0xD7AF, kIdeograph},
    {0xF900, 0xFAFF, kIdeograph},
    {0xFF66, 0xFF9F, kIdeograph},
    {0x20000, 0x3FFFF, kIdeograph},
    {0x0021, 0x0021, kClose},
    {0x0029, 0x0029, kClose},
    {0x002C, 0x002C, kClose},
    {0x002E, 0x002E, kClose},
    {0x003A, 0x003B, kClose},
    {0x003F, 0x003F, kClose},
    {0x005D, 0x005D, kClose},
    {0x007D, 0x007D, kClose},
    {0x00BB, 0x00BB, kClose},
    {0x2019, 0x2019, kClose},
    {0x201D, 0x201D, kClose},
    {0x2025, 0x2026, kClose},
    {0x203A, 0x203A, kClose},
    {0x3001, 0x3002, kClose},
    {0x3009, 0x3009, kClose},
    {0x300B, 0x300B, kClose},
    {0x300D, 0x300D, kClose},
    {0x300F, 0x300F, kClose},
    {0x3011, 0x3011, kClose},
    {0x3015, 0x3015, kClose},
    {0x3017, 0x3017, kClose},
    {0x3019, 0x3019, kClose},
    {0x301B, 0x301B, kClose},
    {0x3005, 0x3005, kClose},
    {0x309D, 0x309E, kClose},
    {0x30FB, 0x30FE, kClose},
    {0xFF01, 0xFF01, kClose},
    {0xFF09, 0xFF09, kClose},
    {0xFF0C, 0xFF0C, kClose},
    {0xFF0E, 0xFF0E, kClose},
    {0xFF1A, 0xFF1B, kClose},
    {0xFF1F, 0xFF1F, kClose},
    {0xFF3D, 0xFF3D, kClose},
    {0xFF5D, 0xFF5D, kClose},
    {0xFF61, 0xFF61, kClose},
    {0xFF63, 0xFF65, kClose},
    // Small kana and the prolonged sound mark do not start a line either.
    {0x3041, 0x3041, kClose},
    {0x3043, 0x3043, kClose},
    {0x3045, 0x3045, kClose},
    {0x3047, 0x3047, kClose},
    {0x3049, 0x3049, kClose},
    {0x3063, 0x3063, kClose},
    {0x3083, 0x3083, kClose},
    {0x3085, 0x3085, kClose},
    {0x3087, 0x3087, kClose},
    {0x308E, 0x308E, kClose},
    {0x30A1, 0x30A1, kClose},
    {0x30A3, 0x30A3, kClose},
    {0x30A5, 0x30A5, kClose},
    {0x30A7, 0x30A7, kClose},
    {0x30A9, 0x30A9, kClose},
    {0x30C3, 0x30C3, kClose},
    {0x30E3, 0x30E3, kClose},
    {0x30E5, 0x30E5, kClose},
    {0x30E7, 0x30E7, kClose},
    {0x30EE, 0x30EE, kClose},
    {0x30F5, 0x30F6, kClose},
    {0x0028, 0x0028, kOpen},
    {0x005B, 0x005B, kOpen},
    {0x007B, 0x007B, kOpen},
    {0x00A1, 0x00A1, kOpen},
    {0x00AB, 0x00AB, kOpen},
    {0x00BF, 0x00BF, kOpen},
    {0x2018, 0x2018, kOpen},
    {0x201C, 0x201C, kOpen},
    {0x201E, 0x201E, kOpen},
    {0x2039, 0x2039, kOpen},
    {0x3008, 0x3008, kOpen},
    {0x300A, 0x300A, kOpen},
    {0x300C, 0x300C, kOpen},
    {0x300E, 0x300E, kOpen},
    {0x3010, 0x3010, kOpen},
    {0x3014, 0x3014, kOpen},
    {0x3016, 0x3016, kOpen},
    {0x3018, 0x3018, kOpen},
    {0x301A, 0x301A, kOpen},
    {0xFF08, 0xFF08, kOpen},
    {0xFF3B, 0xFF3B, kOpen},
    {0xFF5B, 0xFF5B, kOpen},
    {0xFF62, 0xFF62, kOpen},
};

// The rule source kept in the file for reference; the iterator never reads it.
const char kRuleSource[] =
    "# A line may begin after spaces, hyphens and slashes, and before and after ideographs.\n"
    "# No line begins with closing punctuation; no line ends with opening punctuation.\n"
    "$Segment = ($Open* ($Letter | $Close)+ $Close* | $Open* $Ideograph $Close*) ($Hyphen+ $Close*)? "
    "$Space*;\n";

// States of the forward machine. 0 stops, 1 starts; the others accept: the text read so far
// may be followed by a break.
enum State : int16_t {
    kStop = 0,
    kStart = 1,
    kWord = 2,
    kAfterHyphen = 3,
    kAfterSpace = 4,
    kAfterIdeograph = 5,
    kAfterClose = 6,
    kAfterOpen = 7,
    kStateCount = 8,
};

struct Transition {
    State from;
    Category category;
    State to;
};

// Every transition not listed goes to kStop, i.e. a break before that character.
const Transition kTransitions[] = {
    {kStart, kLetter, kWord},
    {kStart, kSpace, kAfterSpace},
    {kStart, kHyphen, kAfterHyphen},
    {kStart, kIdeograph, kAfterIdeograph},
    {kStart, kClose, kAfterClose},
    {kStart, kOpen, kAfterOpen},

    {kWord, kLetter, kWord},
    {kWord, kClose, kAfterClose},
    {kWord, kHyphen, kAfterHyphen},
    {kWord, kSpace, kAfterSpace},
    {kWord, kOpen, kAfterOpen},

    {kAfterHyphen, kHyphen, kAfterHyphen},
    {kAfterHyphen, kClose, kAfterClose},
    {kAfterHyphen, kSpace, kAfterSpace},

    {kAfterSpace, kSpace, kAfterSpace},
    {kAfterSpace, kClose, kAfterClose},

    {kAfterIdeograph, kClose, kAfterClose},
    {kAfterIdeograph, kSpace, kAfterSpace},

    {kAfterClose, kClose, kAfterClose},
    {kAfterClose, kSpace, kAfterSpace},
    {kAfterClose, kHyphen, kAfterHyphen},
    {kAfterClose, kLetter, kWord},

    {kAfterOpen, kLetter, kWord},
    {kAfterOpen, kIdeograph, kAfterIdeograph},
    {kAfterOpen, kOpen, kAfterOpen},
    {kAfterOpen, kClose, kAfterClose},
    {kAfterOpen, kSpace, kAfterSpace},
    {kAfterOpen, kHyphen, kAfterHyphen},
};

// Code points from here on all share one category (the trie's high value).
constexpr uint32_t kHighStart = 0x40000;

Category categoryOf(uint32_t c)
{
    Category result = kLetter;
    for (const Range& r : kRanges) {
        if (c >= r.first && c <= r.last) {
            result = r.category;
        }
    }
    return result;
}

class ByteWriter {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void align(size_t to)
    {
        while (bytes.size() % to != 0) {
            u8(0);
        }
    }
    void append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    void patch32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = uint8_t(v >> (8 * i));
        }
    }

    std::vector<uint8_t> bytes;
};

// A serialized UTrie2 with 16-bit values: index (BMP index-2, lead-surrogate index-2, an unused
// UTF-8 block, index-1 for the supplementary planes, supplementary index-2 blocks), then data
// (ASCII linear, the error block at 128, then shared 32-value blocks, then the high value).
std::vector<uint8_t> buildTrie()
{
    constexpr int kBlock = 32;
    constexpr int kIndex2Block = 64;
    constexpr int kBmpIndex = 2048;
    constexpr int kLeadIndex = 32;
    constexpr int kUtf8Index = 32;
    constexpr int kIndex1Start = kBmpIndex + kLeadIndex + kUtf8Index; // 2112
    constexpr int kIndex1Count = int(kHighStart >> 11) - (0x10000 >> 11);
    const uint16_t errorValue = kLetter;
    const uint16_t highValue = kLetter;

    std::vector<uint16_t> data;
    std::map<std::vector<uint16_t>, uint32_t> blocks;
    auto addBlock = [&](const std::vector<uint16_t>& values) -> uint32_t {
        auto found = blocks.find(values);
        if (found != blocks.end()) {
            return found->second;
        }
        const uint32_t offset = uint32_t(data.size());
        data.insert(data.end(), values.begin(), values.end());
        blocks.emplace(values, offset);
        return offset;
    };
    auto blockOf = [&](uint32_t first) {
        std::vector<uint16_t> values(kBlock);
        for (int i = 0; i < kBlock; ++i) {
            values[i] = categoryOf(first + i);
        }
        return values;
    };

    // Data offsets per index-2 entry, before the index length is known.
    std::vector<uint32_t> bmp(kBmpIndex);
    for (int b = 0; b < 4; ++b) {
        std::vector<uint16_t> values = blockOf(uint32_t(b) * kBlock);
        bmp[b] = uint32_t(data.size());
        data.insert(data.end(), values.begin(), values.end());
    }
    const uint32_t errorBlock = addBlock(std::vector<uint16_t>(kBlock, errorValue));
    if (errorBlock != 128) {
        return {};
    }
    for (int b = 4; b < kBmpIndex; ++b) {
        bmp[b] = addBlock(blockOf(uint32_t(b) * kBlock));
    }
    const uint32_t letterBlock = addBlock(std::vector<uint16_t>(kBlock, kLetter));

    std::vector<std::vector<uint32_t>> index2Blocks;
    std::map<std::vector<uint32_t>, int> index2Lookup;
    std::vector<int> index1(kIndex1Count);
    for (int i = 0; i < kIndex1Count; ++i) {
        const uint32_t base = 0x10000 + uint32_t(i) * 2048;
        std::vector<uint32_t> entries(kIndex2Block);
        for (int j = 0; j < kIndex2Block; ++j) {
            entries[j] = addBlock(blockOf(base + uint32_t(j) * kBlock));
        }
        auto found = index2Lookup.find(entries);
        if (found == index2Lookup.end()) {
            found = index2Lookup.emplace(entries, int(index2Blocks.size())).first;
            index2Blocks.push_back(entries);
        }
        index1[i] = found->second;
    }
    for (int i = 0; i < 4; ++i) {
        data.push_back(highValue);
    }

    size_t indexLength = kIndex1Start + kIndex1Count + index2Blocks.size() * kIndex2Block;
    indexLength = (indexLength + 3) & ~size_t(3); // data offsets are stored divided by 4
    auto shifted = [&](uint32_t dataOffset) { return uint16_t((indexLength + dataOffset) >> 2); };

    std::vector<uint16_t> index(indexLength, 0);
    for (int b = 0; b < kBmpIndex; ++b) {
        index[b] = shifted(bmp[b]);
    }
    for (int b = 0; b < kLeadIndex + kUtf8Index; ++b) {
        index[kBmpIndex + b] = shifted(letterBlock);
    }
    const size_t index2Start = kIndex1Start + kIndex1Count;
    for (int i = 0; i < kIndex1Count; ++i) {
        index[kIndex1Start + i] = uint16_t(index2Start + size_t(index1[i]) * kIndex2Block);
    }
    for (size_t k = 0; k < index2Blocks.size(); ++k) {
        for (int j = 0; j < kIndex2Block; ++j) {
            index[index2Start + k * kIndex2Block + j] = shifted(index2Blocks[k][j]);
        }
    }

    ByteWriter w;
    w.u32(0x54726932); // "Tri2"
    w.u16(0);          // 16-bit values
    w.u16(uint16_t(indexLength));
    w.u16(uint16_t(data.size() >> 2));
    w.u16(0xFFFF); // no null index-2 block
    w.u16(0);
    w.u16(uint16_t(kHighStart >> 11));
    for (uint16_t v : index) {
        w.u16(v);
    }
    for (uint16_t v : data) {
        w.u16(v);
    }
    return w.bytes;
}

// A state table: 16-byte header (states, row length, flags, reserved), then one row per state.
std::vector<uint8_t> buildStateTable(bool forward)
{
    const int rowLength = kCategoryCount + 4;
    const int states = forward ? kStateCount : 2;
    std::vector<int16_t> rows(size_t(states) * rowLength, 0);
    if (forward) {
        for (int s = kWord; s < kStateCount; ++s) {
            rows[size_t(s) * rowLength] = -1; // accepting
        }
        for (const Transition& t : kTransitions) {
            rows[size_t(t.from) * rowLength + 4 + t.category] = t.to;
        }
    }
    ByteWriter w;
    w.u32(uint32_t(states));
    w.u32(uint32_t(rowLength * 2));
    w.u32(0); // flags: the start of the text is not a category of its own
    w.u32(0);
    for (int16_t v : rows) {
        w.u16(uint16_t(v));
    }
    return w.bytes;
}

std::vector<uint8_t> compileRules()
{
    ByteWriter out;
    // Common data header: its length, the magic bytes and a data information block.
    const uint16_t dataHeaderLength = 32;
    out.u16(dataHeaderLength);
    out.u8(0xDA);
    out.u8(0x27);
    out.u16(20); // size of the information block
    out.u16(0);
    out.u8(0); // little-endian
    out.u8(0); // ASCII family
    out.u8(2); // size of a UTF-16 unit
    out.u8(0);
    for (char ch : std::string("Brk ")) {
        out.u8(uint8_t(ch));
    }
    for (uint8_t v : {4, 0, 0, 0, 1, 0, 0, 0}) {
        out.u8(v);
    }
    out.align(dataHeaderLength);

    const std::vector<uint8_t> forward = buildStateTable(true);
    const std::vector<uint8_t> reverse = buildStateTable(false);
    const std::vector<uint8_t> trie = buildTrie();
    if (trie.empty()) {
        return {};
    }
    const std::vector<uint8_t> source(kRuleSource, kRuleSource + std::strlen(kRuleSource));
    std::vector<uint8_t> status(4, 0);

    ByteWriter header;
    header.bytes.assign(96, 0);
    size_t cursor = 96;
    auto place = [&](size_t fieldOffset, const std::vector<uint8_t>& section, ByteWriter& body) {
        while (cursor % 8 != 0) {
            body.u8(0);
            ++cursor;
        }
        header.patch32(fieldOffset, uint32_t(section.empty() ? 0 : cursor));
        header.patch32(fieldOffset + 4, uint32_t(section.size()));
        body.append(section);
        cursor += section.size();
    };
    ByteWriter body;
    place(16, forward, body);
    place(24, reverse, body);
    place(32, {}, body);
    place(40, {}, body);
    place(48, trie, body);
    place(56, source, body);
    place(64, status, body);

    header.patch32(0, 0xB1A0);
    header.bytes[4] = 4;
    header.patch32(8, uint32_t(cursor));
    header.patch32(12, kCategoryCount);
    out.append(header.bytes);
    out.append(body.bytes);
    return out.bytes;
}

bool generateLineBreakRules(assetgen::Context& ctx)
{
    const std::vector<uint8_t> bytes = compileRules();
    return !bytes.empty() && ctx.writeFile("framework/l10n/line.brk", bytes);
}

} // namespace

ASSETGEN_REGISTER("line_break_rules", generateLineBreakRules);
