// Two text conversions of the platform layer: path separators and UTF-8 to UTF-16.
#pragma once

#include <string>

namespace qvplatform {

// A copy with every backslash replaced by "/".
std::string toForwardSlashes(const std::string& text);
// UTF-16 of the whole text, also past zero bytes.
std::u16string utf8ToWideN(const std::string& text);

} // namespace qvplatform
