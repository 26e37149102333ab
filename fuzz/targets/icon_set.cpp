// The Game Icons set's "icons.json" that the asset generator reads; a loaded set draws its first
// icon through librsvg.
#include "tools/assetgen/IconArt.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    assetgen::IconSet set;
    std::string error;
    if (set.loadText(std::string(reinterpret_cast<const char*>(data), size), error)) {
        assetgen::Raster icon;
        for (const char* id : {"a", "square", "box"}) {
            set.render(id, 16, assetgen::rgba(10, 20, 30), icon, error);
        }
    }
    return 0;
}
