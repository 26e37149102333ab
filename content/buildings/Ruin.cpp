/*
 * Defines two kinds of ruin: a one-tile pile that holds leftover resources, and a 2 x 2 mine ruin
 * that stands at a cliff. The pile starts with empty output slots that can be filled without
 * limit. The mine ruin may be placed over an ore vein: canPlaceAt accepts the vein and turns the
 * building to the cliff, and onPlaced then takes over the vein's deposits.
 */
#include "content/buildings/Ruin.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/BuildingHelpers.h"
#include "content/buildings/Mine.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"

#include <limits>

namespace varnholt {

using game::eco::Resource;
using game::map::ResourceSlotInfo;

Ruin::Ruin() : BuildingClass("ruins", 1, 1, Volatile | IsResourceObject | UserErasable)
{
    setNameTextId("T_GAME_BUILDING_MINE");
    setInfoTextId("T_GAME_BUILDING_INFO_MINE");
    const float unlimited = std::numeric_limits<float>::infinity();
    const std::uint32_t flags = ResourceSlotInfo::Output | ResourceSlotInfo::DestructWhenEmpty |
                                ResourceSlotInfo::HasTransportPriority;
    for (const Resource* resource :
         {&game::eco::Resources::wood, &game::eco::Resources::planks, &game::eco::Resources::stone,
          &game::eco::Resources::iron, &game::eco::Resources::gold, &game::eco::Resources::coins,
          &game::eco::Resources::tools}) {
        ResourceSlotInfo definition(0.0f, resource, flags);
        // The slot is made with 0 and its capacity is raised afterwards, so it starts empty yet
        // takes an amount of any size.
        definition.capacity = unlimited;
        addResourceSlot(definition);
    }
}

game::map::Building* Ruin::createBuilding(game::GameInstance* game)
{
    game::map::Building* pile = BuildingClass::createBuilding(game);
    // The base class makes the building and only its name is changed here: a draw of 3 appends
    // "_03" to the class's id.
    pile->setObjectName(getId() + "_0" + std::to_string(randomIndex(5)));
    return pile;
}

game::drawables::IDrawable* Ruin::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("RuinDrawable", building);
}

RuinMine::RuinMine() : BuildingClass(TypeId, 2, 2, Volatile | IsResourceObject)
{
    setNameTextId("T_GAME_BUILDING_MINE");
    setInfoTextId("T_GAME_BUILDING_INFO_MINE");
}

bool RuinMine::canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                          game::map::IPlacementFeedbackReceiver* feedback) const
{
    // The building's own size goes first; the class's size serves when the check is made without a
    // building.
    const int w = building ? building->getWidth() : getWidth();
    const int h = building ? building->getHeight() : getHeight();
    if (!map || !map->isAreaInPlayArea(x, y, w, h, nullptr)) {
        return false;
    }
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const game::map::Tile* tile = map->getTile(x + i, y + j);
            if (!tile) {
                return false;
            }
            const game::map::Building* occupant = tile->building;
            // A tile may be held by the building itself or by an ore vein with exactly the same
            // origin. A vein at (10, 7) allows the mine ruin at (10, 7) but not at (11, 7). Adding
            // 0.5 before the cast rounds the vein's position to its tile.
            if (occupant && occupant != building &&
                !(dynamic_cast<const OreVein*>(occupant->getBuildingClass()) &&
                  static_cast<int>(occupant->getX() + 0.5f) == x &&
                  static_cast<int>(occupant->getY() + 0.5f) == y)) {
                return false;
            }
        }
    }
    // An orientation of 0 means there is no fitting cliff, which rules the place out.
    const int orientation = findCliffOrientation(map, x, y, w, h);
    if (orientation == 0) {
        return false;
    }
    if (building) {
        // A successful check changes the building: it already faces the cliff when it is placed. A
        // failed check leaves its orientation as it was.
        building->setOrientation(orientation);
    }
    return true;
}

void RuinMine::onPlaced(game::map::Building* building, game::map::TileMap* map, int x, int y)
{
    const game::map::Tile* tile = map ? map->getTile(x, y) : nullptr;
    const game::map::Building* source = tile ? tile->building : nullptr;
    // The deposits can move only while the tile still refers to the earlier building. If it is
    // empty or already refers to the new one, nothing is moved.
    if (source && source != building) {
        moveDeposits(source, building, DepositMove::Filled);
    }
}

game::drawables::IDrawable* RuinMine::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("RuinMineDrawable", building);
}

} // namespace varnholt
