// Selection shapes: parses the bytes as JSON and reads the value as a shape.
#include "game/drawables/JsonFiles.h"
#include "game/drawables/SelectionShape.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Json::Value root;
    if (game::drawables::parseJson(std::string(reinterpret_cast<const char*>(data), size), root)) {
        game::drawables::readSelectionShape(root);
    }
    return 0;
}
