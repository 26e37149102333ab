// Sprite-sheet loading: one texture plus a description of the frames in it, registered by name in
// an engine sprite-frame cache. The description is a LibGDX text atlas (".atlas"), a simple XML
// sheet (".xml") or the engine's property list (".plist"), tried in that order.
#pragma once

#include "platform/files/FilePath.h"

#include <string>

namespace cocos2d {
class SpriteFrameCache;
class Texture2D;
} // namespace cocos2d

namespace qvutil {

struct SpriteSheetRequest {
    SpriteSheetRequest() = default;
    SpriteSheetRequest(const FilePath& file, cocos2d::Texture2D* texture) : file(file), texture(texture) {}

    // The sheet's path without extension.
    FilePath file;
    // The sheet's texture when the caller already has it; else "<file>.png" is loaded.
    cocos2d::Texture2D* texture = nullptr;
    // Where the frames go; the engine's shared cache when null.
    cocos2d::SpriteFrameCache* frameCache = nullptr;
    // Simple XML sheets: frame names keep (gain) ".png" when set, lose it when clear.
    int keepPngExtension = 0;
    // The sheet's pixel scale: a sheet drawn at scale 2 gives frames of half the size in points.
    float scale = 1.0f;
};

// Loads the sheet and registers its frames; false when its texture cannot be loaded.
bool loadSpriteSheet(SpriteSheetRequest request);

// The text the engine's file delegate reads as this path ("savedata:" in front of save data).
std::string engineFileName(const FilePath& path);

} // namespace qvutil
