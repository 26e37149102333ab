// UTF-8 encoding and decoding in one place, for the text table, the key names, the labels and the
// window's character input.
#pragma once

#include <cstddef>
#include <string>

namespace qvutil {

// Decodes the character that starts at `pos` and moves `pos` past it. A byte that cannot start a
// character, a sequence cut short or broken, an overlong form, a surrogate or a value above
// U+10FFFF gives false, and `pos` then moves past that one byte only.
bool decodeUtf8Char(const std::string& text, size_t& pos, char32_t& codePoint);

// The whole text as code points; every byte that does not decode becomes U+FFFD.
std::u32string decodeUtf8(const std::string& text);

// Appends the UTF-8 form of the low 16 bits of `codePoint` (the texts and the window's character
// input carry characters of the basic plane only).
void appendUtf8(unsigned int codePoint, std::string& out);

} // namespace qvutil
