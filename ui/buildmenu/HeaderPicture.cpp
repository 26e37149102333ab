/*
 * Looks up a building's preview image by a full scan of the build-menu definition on each call.
 */
#include "ui/buildmenu/HeaderPicture.h"

#include "game/buildmenu/BuildMenuConfig.h"

namespace vhui {

std::string findHeaderPicture(const std::string& baseId)
{
    std::string picture;
    for (const game::BuildMenuCategory& category : game::BuildMenuConfig::getInstance().getCategories()) {
        for (const game::BuildMenuEntry& entry : category.entries) {
            if (entry.id == baseId) {
                // No early exit: a later entry with the same id overwrites the picture, even with
                // an empty one.
                picture = entry.imagePreview;
            }
        }
    }
    return picture;
}

} // namespace vhui
