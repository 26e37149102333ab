// Property lists: read as a dictionary and as an array, and as a sprite-frame sheet against a
// texture object that holds no pixels.
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/textures/Texture2D.h"
#include "engine/xml/PlistReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    (void)cocos2d::PlistReader::readValueVectorFromData(text, size);
    auto* texture = new cocos2d::Texture2D();
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFileContent(std::string(text, size), texture);
    cache->removeSpriteFrames();
    texture->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
