// Bitmap font descriptions (".fnt"), without their page images.
#include "engine-ext/text/BitmapFontData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cocos2d::BitmapFontData font;
    font.parseText(std::string(reinterpret_cast<const char*>(data), size), "input.fnt", false);
    (void)font.findGlyph('A');
    (void)font.getKerning('A', 'V');
    return 0;
}
