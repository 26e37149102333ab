// "key = value" property texts: parsed, every value expanded, and written back.
#include "framework/core/Properties.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    glimmerix::Properties properties;
    properties.parse(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : properties.values()) {
        (void)properties.expandVariables("{" + entry.first + "}");
        (void)properties.get<int>(entry.first, 0);
        (void)properties.get<float>(entry.first, 0.0f);
    }
    std::ostringstream out;
    properties.write(out);
    return 0;
}
