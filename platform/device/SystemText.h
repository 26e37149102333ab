// Small operating-system text services of the platform layer: the user's locale name, key
// display names, local time stamps, and two text conversions and the strict integer parser.
#pragma once

#include <cstdint>
#include <string>

namespace qvplatform {

// The user's locale as language and region joined by "-" (from LC_ALL, LC_MESSAGES or LANG);
// "en_US" when none is set.
std::string getUserLocaleName();
// The display name of a key given by its Windows virtual-key code (the codes the key bindings
// store); an empty text for a code without a name.
std::string getKeyName(int virtualKey);
// Local date and time ("%F %EX") of a time in 100-nanosecond units since 1970.
std::string formatTimestamp(int64_t time100ns);

std::string toForwardSlashes(const std::string& text);
// UTF-16 of the whole text, also past zero bytes.
std::u16string utf8ToWideN(const std::string& text);

} // namespace qvplatform

namespace qvutil {

// One int from the text (leading white space allowed); true only when the whole text was used.
bool parseInt(const std::string& text, int& out);

} // namespace qvutil
