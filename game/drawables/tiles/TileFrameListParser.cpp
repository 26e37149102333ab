/*
 * Passes the sprites of a frame list to a TileFrameList: each start tag is filtered, its name
 * completed with ".png", and the frame found for it handed to addFrame.
 */
#include "game/drawables/tiles/TileFrameListParser.h"

#include "engine/2d/SpriteFrameCache.h"
#include "game/drawables/tiles/TileFrameList.h"

#include <cstring>

namespace game::scenes::mapscene {

TileFrameListParser::TileFrameListParser(TileFrameList* table, FrameLookup lookup)
    : table(table), lookup(std::move(lookup))
{
}

void TileFrameListParser::startElement(void*, const char* name, const char** atts)
{
    if (!table || !name || std::strcmp(name, "sprite") != 0 || !atts) {
        return;
    }
    const char* frameName = nullptr;
    // Attributes come as alternating names and values ended by a null, hence the step of two.
    for (const char** att = atts; att[0] && att[1]; att += 2) {
        if (std::strcmp(att[0], "n") == 0) {
            frameName = att[1];
            break;
        }
    }
    if (!frameName || !*frameName) {
        return;
    }
    std::string full = frameName;
    // The length test comes first because size() - 4 would wrap around for shorter names.
    if (full.size() < 4 || full.compare(full.size() - 4, 4, ".png") != 0) {
        full += ".png";
    }
    cocos2d::SpriteFrame* frame = findFrame(full);
    if (frame) {
        table->addFrame(full, frame, 0.0f);
    }
}

cocos2d::SpriteFrame* TileFrameListParser::findFrame(const std::string& nameWithPng) const
{
    // A given lookup has the last word: its null is not retried in the cache.
    if (lookup) {
        return lookup(nameWithPng);
    }
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(nameWithPng)) {
        return cache->getSpriteFrameByName(nameWithPng);
    }
    // Sheets loaded without the extension keep their frames under the bare name.
    const std::string bare = nameWithPng.substr(0, nameWithPng.size() - 4);
    return cache->hasSpriteFrame(bare) ? cache->getSpriteFrameByName(bare) : nullptr;
}

} // namespace game::scenes::mapscene
