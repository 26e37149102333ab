// Skeleton atlases (the page and region text); page images are looked up but none exist.
#include "framework/skeleton/SkeletonAtlas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spine::Atlas* atlas =
        spine::Atlas::createFromText(std::string(reinterpret_cast<const char*>(data), size), "pages");
    delete atlas;
    return 0;
}
