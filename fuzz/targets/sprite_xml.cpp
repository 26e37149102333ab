// Simple XML sprite-sheet descriptions (".xml").
#include "framework/sprites/SpriteSheetParser.h"
#include "fuzz/support/FuzzScratch.h"
#include "platform/files/FilePath.h"

#include <cstddef>
#include <cstdint>

// Hands the bytes to the parser through a scratch file, since it reads by path, with callbacks
// that ignore textures and count sprites.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vhfuzz::writeScratchFile("input.xml", data, size);
    int sprites = 0;
    // The sprite callback refers to the counter, which therefore has to outlive the parser.
    qvutil::SpriteSheetParser_SimpleXml parser(
        false, [](const qvutil::SpriteSheetParser_SimpleXml::TextureData&) {},
        [&sprites](const qvutil::SpriteSheetParser_SimpleXml::SpriteData&) { ++sprites; });
    parser.parse("input.xml", qvutil::Resources);
    return 0;
}
