// Option look-ups that connectors apply to the option map their manager hands them
// (`getModuleOptions`). Options are plain text pairs set by the compiled-in configuration.
#pragma once

#include <map>
#include <string>

namespace qvinternal {

using ModuleOptions = std::map<std::string, std::string>;

// The value stored under `key`, else `defaultValue`.
std::string getOption(const ModuleOptions& options, const std::string& key, const std::string& defaultValue);

// True exactly when the value under `key` is the text "true".
bool getBoolOption(const ModuleOptions& options, const std::string& key);

} // namespace qvinternal
