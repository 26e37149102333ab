// Reads a tile frame list: every "sprite" element's "n" attribute names a frame (with or without
// ".png") that the table takes from the engine's sprite frame cache, or from the lookup given.
// Everything else in the document is ignored.
#pragma once

#include "engine/xml/SAXParser.h"

#include <functional>
#include <string>

namespace cocos2d {
class SpriteFrame;
}

namespace game::scenes::mapscene {

class TileFrameList;

class TileFrameListParser : public cocos2d::SAXDelegator {
public:
    using FrameLookup = std::function<cocos2d::SpriteFrame*(const std::string& nameWithPng)>;

    // Without a lookup the frames come from the engine's sprite frame cache.
    explicit TileFrameListParser(TileFrameList* table, FrameLookup lookup = {});
    ~TileFrameListParser() override = default;

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override {}
    void textHandler(void* ctx, const char* s, int len) override {}

private:
    cocos2d::SpriteFrame* findFrame(const std::string& nameWithPng) const;

    TileFrameList* table;
    FrameLookup lookup;
};

} // namespace game::scenes::mapscene
