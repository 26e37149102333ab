// The installation's "framework.plist" as the start-up reads it: the bytes become the file (a
// NUL byte, when there is one, ends it and the rest becomes the previous version
// "framework.plist.bak"), the device information loads it with its fall-backs, the install id is
// taken, the file is written back through its scratch file and loaded once more.
#include "fuzz/support/FuzzScratch.h"
#include "platform/device/DeviceInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* end = data + size;
    const auto* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::string root = vhfuzz::scratchRoot();
    std::error_code ignored;
    std::filesystem::remove(root + "/framework.plist.bak", ignored);
    if (!vhfuzz::writeScratchFile("framework.plist", data,
                                  static_cast<std::size_t>((split ? split : end) - data)) ||
        (split && !vhfuzz::writeScratchFile("framework.plist.bak", split + 1,
                                            static_cast<std::size_t>(end - split - 1)))) {
        return 0;
    }
    qvplatform::initDeviceInfo();
    const std::string id = qvplatform::getOrSetFrameworkProperty("install.uuid", "fallback");
    if (qvplatform::writeFrameworkPlist()) {
        qvplatform::initDeviceInfo();
        (void)qvplatform::getOrSetFrameworkProperty("install.uuid", id);
    }
    return 0;
}
