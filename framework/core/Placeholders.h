// The "{name}" placeholders of texts, replaced by the values of a map of names: the property
// store's variables (Properties::expandVariables) and the drawables' variables share it.
#pragma once

#include <map>
#include <string>

namespace glimmerix {

// Replaces every "{name}" by the value stored under name (removed when missing), expanding
// placeholders inside values in turn. A value that refers back to a name being expanded is
// dropped instead of expanding without end. Chained values can grow exponentially, so the work
// is bounded: once the result would exceed Properties::kMaxExpandedLength bytes or
// Properties::kMaxExpansions placeholders have been replaced, the rest of the text is left as it
// stands and `truncated` (when given) is set; otherwise it is cleared. Text from an unterminated
// "{" on is kept as it stands.
std::string expandPlaceholders(const std::string& text, const std::map<std::string, std::string>& values,
                               bool* truncated = nullptr);

} // namespace glimmerix
