#include "platform/util/PlatformText.h"

#include "platform/device/SystemText.h"

namespace qvutil {

std::string getKeyName(int virtualKey)
{
    return qvplatform::getKeyName(virtualKey);
}

std::string formatTimestamp(int64_t time100ns)
{
    return qvplatform::formatTimestamp(time100ns);
}

} // namespace qvutil
