// The local date and time text of a time stamp, for the save and load pages.
#pragma once

#include <cstdint>
#include <string>

namespace qvplatform {

// Local date and time ("%F %EX") of a time in 100-nanosecond units since 1970.
std::string formatTimestamp(int64_t time100ns);

} // namespace qvplatform

namespace qvutil {

// The date formatter under the name the menus use: the same text as formatTimestamp.
inline std::string formatDateTime(int64_t time100ns)
{
    return qvplatform::formatTimestamp(time100ns);
}

} // namespace qvutil
