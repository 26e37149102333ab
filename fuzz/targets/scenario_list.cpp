// The scenario list: reads the bytes as the list's text.
#include "game/instance/Scenario.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    game::Scenario::parseList(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
