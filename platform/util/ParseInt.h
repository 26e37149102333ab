// The one integer parser of the platform layer, for numbers that arrive as text (native
// messages, HTTP status codes, the store back end's answers).
#pragma once

#include <string>

namespace qvutil {

// One int from the text (leading white space allowed); true only when the whole text was used.
// The output is 0 when the text is not such a number.
bool parseInt(const std::string& text, int& out);

} // namespace qvutil
