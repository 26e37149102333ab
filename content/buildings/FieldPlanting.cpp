/*
 * Finds room for a 3 x 3 block of fields beside a farm and fills it. One FieldBlock is carried
 * through the searches A to D, so each starts from the best result so far. plantFields later walks
 * the block from its corner and directions and tests every tile again.
 */
#include "content/buildings/FieldPlanting.h"

#include "content/buildings/Hopsfarm.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"

namespace varnholt {

using game::map::Building;
using game::map::BuildingClass;
using game::map::TileMap;

bool isFreeFieldTile(const TileMap* map, int x, int y)
{
    const game::map::Tile* tile = map ? map->getTile(x, y) : nullptr;
    if (!tile || !tile->isBuildable()) {
        return false;
    }
    if (tile->building && !tile->building->getBuildingClass()->hasFlag(BuildingClass::Volatile)) {
        return false;
    }
    if (tile->street && tile->streetConnections != 0) {
        return false;
    }
    return tile->border.buildingAllowed;
}

// With steps of -1 and -1 from (10, 5), the block covers x 8 to 10 and y 3 to 5. Tiles off the map
// count as taken, so the answer runs from 0 to 9.
int countFreeFieldTiles(const TileMap* map, int x, int y, int dx, int dy)
{
    int count = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            count += isFreeFieldTile(map, x + i * dx, y + j * dy) ? 1 : 0;
        }
    }
    return count;
}

bool searchFieldBlocks(const TileMap* map, char search, int x, int y, int hw, int hh, FieldBlock& best)
{
    // Start tile, the number of origins along x and y, the block directions and the origin steps.
    struct Search {
        int startX, startY, countX, countY, dx, dy, sx, sy;
    };
    Search s{};
    switch (search) {
    case 'A':
        // For a 5 x 5 farm at (10, 10), A starts at (15, 15) and moves x down to 10, while its
        // blocks reach away from the farm over rows 15 to 17.
        s = {x + 2 * hw + 1, y + 2 * hh + 1, 6, 1, 1, 1, -1, 0};
        break;
    case 'B':
        s = {x + 2 * hw + 1, y + 2 * hh, 1, 6, 1, -1, 0, -1};
        break;
    case 'C':
        s = {x - 1, y + 2 * hh, 1, 6, -1, -1, 0, -1};
        break;
    case 'D':
        s = {x + 2 * hw, y - 1, 6, 1, 1, -1, -1, 0};
        break;
    default:
        return false;
    }
    if (!map || !map->getTile(s.startX, s.startY)) {
        return false;
    }
    // A changed count is the sign that this search supplied a new block; otherwise the directions
    // of the earlier one must stay.
    const int before = best.count;
    const bool full = Hopsfarm::findBlock(map, s.startX, s.startY, s.countX, s.countY, best.count, best.x,
                                          best.y, s.dx, s.dy, s.sx, s.sy);
    if (best.count != before) {
        best.dx = s.dx;
        best.dy = s.dy;
    }
    return full;
}

bool findBestFieldBlock(const TileMap* map, int x, int y, int hw, int hh, FieldBlock& best)
{
    for (char search : {'A', 'B', 'C', 'D'}) {
        if (searchFieldBlocks(map, search, x, y, hw, hh, best)) {
            return true;
        }
    }
    // No search found nine free tiles, but a partly free block is still good enough.
    return best.count > 0;
}

int plantFields(TileMap* map, BuildingClass* fieldClass, const FieldBlock& block)
{
    if (!map || !fieldClass) {
        return 0;
    }
    int planted = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const int tx = block.x + i * block.dx;
            const int ty = block.y + j * block.dy;
            if (!isFreeFieldTile(map, tx, ty)) {
                continue;
            }
            Building* field = fieldClass->createBuilding(map->getGame());
            // A field that could not be placed still belongs to this function and is deleted; only
            // a placed one is started and counted.
            if (!map->placeBuilding(tx, ty, field)) {
                delete field;
                continue;
            }
            fieldClass->onGameStarted(field);
            ++planted;
        }
    }
    return planted;
}

} // namespace varnholt
