// The planting of a block of fields next to a finished farm: four searches along the farm's sides
// look for the 3 x 3 block with the most tiles a field can go on; a full block ends the search at
// once. The farm and the hops farm (and the wine farm) plant this way.
#pragma once

namespace game {
class GameInstance;
}

namespace game::map {
class BuildingClass;
class TileMap;
} // namespace game::map

namespace varnholt {

// A tile a field can be planted on: on the map, buildable ground, no building but a volatile one,
// no street that connects to anything, and the tile open for buildings. Whether it lies in the
// play area does not matter.
bool isFreeFieldTile(const game::map::TileMap* map, int x, int y);

// The free tiles of the 3 x 3 block from (x, y) extending in the directions (dx, dy).
int countFreeFieldTiles(const game::map::TileMap* map, int x, int y, int dx, int dy);

// The best block so far over several searches, with the directions it extends in.
struct FieldBlock {
    int count = 0;
    int x = 0;
    int y = 0;
    int dx = 1;
    int dy = 1;
};

// One search of a farm with the origin (x, y) and the footprint halves hw and hh: A beyond the
// south-west edge, B the south-east, C the north-west, D the north-east. A search whose start
// tile lies off the map is skipped. Answers true when it found a full block (then in best).
bool searchFieldBlocks(const game::map::TileMap* map, char search, int x, int y, int hw, int hh,
                       FieldBlock& best);

// Runs the four searches in order; false when no block has a free tile.
bool findBestFieldBlock(const game::map::TileMap* map, int x, int y, int hw, int hh, FieldBlock& best);

// Creates a field of the class on every tile of the block that is still free, row by row, places
// it and starts it grown. Answers the number of fields planted.
int plantFields(game::map::TileMap* map, game::map::BuildingClass* fieldClass, const FieldBlock& block);

} // namespace varnholt
