// Key-map files ("keymap.xml" and its downloaded copy).
#include "platform/input/KeyMap.h"
#include "platform/input/KeyMapParser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<qvutil::KeyMap*> maps;
    qvinternal::KeyMapParser parser(&maps);
    parser.parseText(reinterpret_cast<const char*>(data), size);
    // The list holds plain pointers, so each map's reference is released here; otherwise maps
    // would pile up from input to input.
    for (qvutil::KeyMap* map : maps) {
        map->release();
    }
    return 0;
}
