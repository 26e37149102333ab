// Where the about text takes the parts that other components of the platform layer own: the
// legal notice of the application constants and the description keys of the plugin registry.
#pragma once

#include <string>
#include <vector>

namespace qvinternal {

// The short legal notice with the year that opens the about text.
std::string legalNoticeText();
// The description keys of the registered plugins, in registration order (empty ones included).
std::vector<std::string> pluginDescriptionKeys();

} // namespace qvinternal
