// PNG and JPEG images as the texture loader reads them.
#include "engine/textures/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto* image = new cocos2d::Image();
    image->initWithImageData(data, ssize_t(size));
    image->release();
    return 0;
}
