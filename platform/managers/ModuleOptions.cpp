/*
 * Looks options up with find, so a missing key gives the default or false and never adds an entry
 * to the map.
 */
#include "platform/managers/ModuleOptions.h"

namespace qvinternal {

std::string getOption(const ModuleOptions& options, const std::string& key, const std::string& defaultValue)
{
    auto it = options.find(key);
    return it != options.end() ? it->second : defaultValue;
}

bool getBoolOption(const ModuleOptions& options, const std::string& key)
{
    auto it = options.find(key);
    return it != options.end() && it->second == "true";
}

} // namespace qvinternal
