/*
 * Cuts a time stamp to whole seconds and formats it in the local time zone; a failed conversion
 * gives an empty text.
 */
#include "platform/device/Timestamp.h"

#include <ctime>

namespace qvplatform {

std::string formatTimestamp(int64_t time100ns)
{
    // 10,000,000 units of 100 ns make one second.
    const std::time_t seconds = static_cast<std::time_t>(time100ns / 10000000);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) {
        return std::string();
    }
    char buffer[100];
    const size_t length = std::strftime(buffer, sizeof(buffer), "%F %EX", &local);
    return std::string(buffer, length);
}

} // namespace qvplatform
