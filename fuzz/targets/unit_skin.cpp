// Unit skins ("data/units/skins/*.json"): reads the bytes as a skin file's text.
#include "game/drawables/UnitSkin.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    game::drawables::UnitSkin::parse(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
