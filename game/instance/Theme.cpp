/*
 * Registers a theme for its lifetime and composes the key of its ground textures.
 */
#include "game/instance/Theme.h"

#include "game/instance/Season.h"

#include <utility>

namespace game {

Theme::Theme(std::string themeId) : id(std::move(themeId))
{
    registerInstance(id, this);
}

Theme::~Theme()
{
    unregisterSeasonalType(id, this);
}

// The default texture set gives "map/default", and with the variant "x" it gives "map/default#x".
std::string Theme::getMapTextureKey(const std::string& variant) const
{
    std::string key = "map/" + mapTextureName;
    if (!variant.empty()) {
        key += "#" + variant;
    }
    return key;
}

} // namespace game
