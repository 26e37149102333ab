#include "platform/text/Utf8.h"

#include <cstdint>

namespace qvutil {

bool decodeUtf8Char(const std::string& text, size_t& pos, char32_t& codePoint)
{
    const size_t n = text.size();
    const uint8_t lead = uint8_t(text[pos]);
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    int extra = 0;
    uint32_t c = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    bool ok = pos + size_t(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
        const uint8_t cont = uint8_t(text[pos + size_t(k)]);
        if ((cont & 0xC0) != 0x80) {
            ok = false;
        } else {
            c = (c << 6) | (cont & 0x3F);
        }
    }
    if (!ok || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return false;
    }
    codePoint = c;
    pos += size_t(extra) + 1;
    return true;
}

std::u32string decodeUtf8(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        out.push_back(decodeUtf8Char(text, pos, c) ? c : char32_t(0xFFFD));
    }
    return out;
}

void appendUtf8(unsigned int codePoint, std::string& out)
{
    codePoint &= 0xFFFF;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace qvutil
