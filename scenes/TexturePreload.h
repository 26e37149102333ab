// What the loading scenes bring into the texture cache before the next scene draws: preload lists
// of image base names (found under the first texture suffix that exists) with the scale their
// sprite sheets are read at, for the main menu, for a game of each map theme, and all of them
// together for purging the caches. Also the synchronous texture loader of the logo view. Every
// entry names an atlas whose sprite sheet lies next to it.
#pragma once

#include "engine/textures/Texture2D.h"

#include <string>
#include <vector>

namespace game {
class Theme;
}

namespace util {

struct TexturePreloadEntry {
    std::string name;
    float scale = 1.0f;

    bool operator==(const TexturePreloadEntry& other) const
    {
        return name == other.name && scale == other.scale;
    }
};

using TexturePreloadList = std::vector<TexturePreloadEntry>;

// The ground's tile sets are drawn with four texels per point; interface atlases with one, and so
// are the sheets of the map's objects (buildings, townsfolk, ambient objects, effects) that the
// asset generator draws.
constexpr float ContentScale = 4.0f;
constexpr float UiScale = 1.0f;
constexpr float ObjectScale = 1.0f;

// One entry per ground texture of the theme, at the content scale.
TexturePreloadList getThemeGroundPreloadList(const game::Theme& theme);
// The theme's ground and object atlases, the interface atlases of a game, then the buildings,
// townsfolk and effect atlases.
TexturePreloadList getGamePreloadList(const game::Theme& theme);
TexturePreloadList getHudPreloadList();
TexturePreloadList getMenuUiPreloadList();
// The menu's interface atlases, then its particles and backgrounds.
TexturePreloadList getMenuPreloadList();
// The menu list, then the game list of every registered theme in registration order.
TexturePreloadList getAllPreloadLists();

// The texture of the base name under the first suffix with a file: from the cache, or loaded now
// with the pixel format (RGBA4444 is taken as RGBA8888), then switched to linear or nearest
// filtering by the antialias flag. Null when no suffix has a file. The default pixel format for
// new textures is automatic again afterwards in every case. Main thread.
cocos2d::Texture2D* loadTexture(const std::string& baseName, cocos2d::Texture2D::PixelFormat format,
                                bool antialias);

} // namespace util
