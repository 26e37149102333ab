/*
 * Derives the locale name from the first of three environment variables that is set and not empty,
 * with a fixed name as the fallback.
 */
#include "platform/device/LocaleName.h"

#include <cstdlib>

namespace qvplatform {

std::string getUserLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) {
            continue;
        }
        std::string name = value;
        // "de_DE.UTF-8@euro" -> "de_DE"
        const auto cut = name.find_first_of(".@");
        if (cut != std::string::npos) {
            name.erase(cut);
        }
        // Ends the search instead of trying the next variable: LC_ALL=C gives "en_US" even when
        // LANG names a language.
        if (name.empty() || name == "C" || name == "POSIX") {
            break;
        }
        for (char& c : name) {
            if (c == '_') {
                c = '-';
            }
        }
        return name;
    }
    return "en_US";
}

} // namespace qvplatform
