// LibGDX sprite-sheet descriptions (".atlas"); the frames go into the frame cache against a
// texture object that holds no pixels, so no page image is read.
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/textures/Texture2D.h"
#include "framework/sprites/SpriteSheetParser.h"
#include "fuzz/support/FuzzScratch.h"
#include "platform/files/FilePath.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vhfuzz::writeScratchFile("input.atlas", data, size);
    auto* texture = new cocos2d::Texture2D();
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    {
        qvutil::SpriteSheetParser_LibGDX parser(cache, texture);
        parser.parse(qvutil::FilePath("input.atlas", qvutil::Resources));
    }
    cache->removeSpriteFrames();
    texture->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
