/*
 * Walks the map row by row and gives each tile at most one sprite frame, built from the ground
 * keys around it. A key without any loaded frame yields no placement, so the result can be shorter
 * than width times height.
 */
#include "content/buildings/drawables/TileLayout.h"

#include "engine/2d/SpriteFrameCache.h"
#include "game/world/GroundType.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"

#include <cstdio>

namespace varnholt {

std::vector<TilePlacement> createTileLayout(game::map::TileMap& map)
{
    std::vector<TilePlacement> placements;
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    for (int y = 0; y < map.getHeight(); ++y) {
        for (int x = 0; x < map.getWidth(); ++x) {
            const game::map::Tile* tile = map.getTile(x, y);
            std::string keys;
            for (const game::map::TileVertex* corner : tile->corners) {
                // A missing corner or ground counts as 'g', so the key keeps one part per corner.
                keys += corner && corner->ground ? corner->ground->getKey() : 'g';
            }
            const std::string base = "tile_1x1_" + keys + "_1_0_";
            std::vector<std::string> variants;
            for (int v = 0; v < 10; ++v) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02d", v);
                if (cache->hasSpriteFrame(base + digits + ".png")) {
                    variants.push_back(base + digits);
                }
            }
            if (!variants.empty()) {
                // Position alone picks the variant: x 2, y 1 gives 79, and with three variants 79
                // % 3 takes index 1.
                placements.push_back(
                    {x, y, variants[static_cast<std::size_t>(x * 31 + y * 17) % variants.size()]});
            }
        }
    }
    return placements;
}

} // namespace varnholt
