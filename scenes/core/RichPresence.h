// Sets one rich-presence key on the store platform's only connector; nothing when the
// social-gaming service has not started or has no single connector.
#pragma once

#include <string>

namespace varnholt {

void setRichPresence(const std::string& key, const std::string& value);

} // namespace varnholt
