// Frame-animation scripts (".animation").
#include "framework/animation/AnimationScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    util::AnimationScript script("fuzz");
    script.parse(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
