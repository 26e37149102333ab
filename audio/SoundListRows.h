// The rows of the game's sound lists (the sound catalogue and the environment list, both
// semicolon-separated text): a line ends at LF, at CR or at the pair CR LF; empty lines and lines
// that begin with '#' are left out; a row's fields are split at every ';' with empty fields kept
// and each one trimmed, and missing trailing fields are empty up to the list's count of fields.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace audio {

std::vector<std::vector<std::string>> soundListRows(const std::string& text, std::size_t fieldCount);

} // namespace audio
