#include "game/instance/Theme.h"

namespace game {

Theme::Theme(std::string themeId) : id(std::move(themeId))
{
    registerInstance(id, this);
}

Theme::~Theme()
{
    // Only the entry that still names this theme is erased.
    if (find(id) == this) {
        unregisterInstance(id, this);
    } else {
        Instances& all = getAll();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (*it == this) {
                all.erase(it);
                break;
            }
        }
    }
}

std::string Theme::getMapTextureKey(const std::string& variant) const
{
    std::string key = "map/" + mapTextureName;
    if (!variant.empty()) {
        key += "#" + variant;
    }
    return key;
}

} // namespace game
