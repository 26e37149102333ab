// Bitmap font descriptions (".fnt"), without their page images.
#include "engine-ext/text/BitmapFontData.h"
#include "fuzz/support/FuzzScratch.h"
#include "platform/files/FilePath.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vhfuzz::writeScratchFile("input.fnt", data, size);
    cocos2d::BitmapFontData font;
    // Reads through the file layer, hence the scratch file. The lookups below run whatever the
    // parse made of the input, so they also meet incomplete fonts.
    font.parse(qvutil::FilePath("input.fnt", qvutil::Resources), false);
    (void)font.findGlyph('A');
    (void)font.getKerning('A', 'V');
    return 0;
}
