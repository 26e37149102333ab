// Platform-neutral forwarding of key names and time stamps to the platform layer.
#pragma once

#include <cstdint>
#include <string>

namespace qvutil {

// The display name of a key given by its virtual-key code.
std::string getKeyName(int virtualKey);
// Local date and time of a time in 100-nanosecond units since 1970.
std::string formatTimestamp(int64_t time100ns);

} // namespace qvutil
