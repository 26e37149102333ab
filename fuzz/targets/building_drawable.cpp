// Dynamic building definitions: parses the bytes as their JSON and reads the definition (what
// BuildingDynamicDrawableData::get does for a file, without its per-path cache).
#include "game/drawables/BuildingDynamicDrawableData.h"
#include "game/drawables/JsonFiles.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Json::Value root;
    if (game::drawables::parseJson(std::string(reinterpret_cast<const char*>(data), size), root)) {
        game::drawables::BuildingDynamicDrawableData definition;
        definition.read(root);
    }
    return 0;
}
