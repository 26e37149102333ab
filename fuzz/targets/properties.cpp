// "key = value" property texts: parsed, every value read as a number, the first values expanded,
// and written back. A chain of values makes each expansion run to the expansion bound (4,096
// placeholders), and expanding every key of such a chain made one input cost a second: a few
// keys reach every path of the expansion.
#include "framework/core/Properties.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr int ExpandedKeys = 4;
    glimmerix::Properties properties;
    properties.parse(reinterpret_cast<const char*>(data), size);
    int expanded = 0;
    for (const auto& entry : properties.values()) {
        if (expanded++ < ExpandedKeys) {
            (void)properties.expandVariables("{" + entry.first + "}");
        }
        (void)properties.get<int>(entry.first, 0);
        (void)properties.get<float>(entry.first, 0.0f);
    }
    std::ostringstream out;
    properties.write(out);
    return 0;
}
