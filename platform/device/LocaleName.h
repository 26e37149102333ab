// The user's locale name as the system gives it.
#pragma once

#include <string>

namespace qvplatform {

// The user's locale as language and region joined by "-" (from LC_ALL, LC_MESSAGES or LANG);
// "en_US" when none is set.
std::string getUserLocaleName();

} // namespace qvplatform
