// Tile frame lists: the XML that names the ground, street and bridge frames of a theme's sheet,
// and the frame-name grammar behind it. Every named frame exists, so that every name reaches the
// grammar; the table then lays out and streets a small map.
#include "engine/2d/SpriteFrame.h"
#include "engine/base/AutoreleasePool.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapGround.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static cocos2d::SpriteFrame* frame = new cocos2d::SpriteFrame();
    static game::map::TileMap* map = [] {
        auto* made = new game::map::TileMap(8, 8, nullptr);
        made->setCornerHeights(8, 8, 0.0f);
        made->resetGroundArea(8, 8);
        made->getGround().setVertexGround(0, 0, 9, 9, game::map::GroundType::getBuiltIn('g'), 0);
        made->getGround().setVertexGround(4, 0, 5, 9, game::map::GroundType::getBuiltIn('w'), 0);
        made->getVertex(2, 2)->height = 0.5f;
        return made;
    }();
    game::scenes::mapscene::TileFrameList table;
    table.loadFromBytes(reinterpret_cast<const char*>(data), size, [](const std::string&) { return frame; });
    table.createTileLayout(*map, false, 1);
    std::vector<game::scenes::mapscene::TileFrame*> pieces;
    for (const game::map::StreetType* type : game::map::StreetType::getAll()) {
        table.chooseStreetFrames(3, 3, map->getTile(3, 3), type, 0xAA, *map, pieces, nullptr, true);
    }
    for (game::scenes::mapscene::TileFrame* group : table.getTiles()) {
        group->getAnimation();
    }
    // The animations were made autoreleased; the game drains the pool every frame.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
