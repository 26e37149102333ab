/*
 * Sets up the forest class from its footprint and makes the buildings of that class. The
 * constructor fixes the cost, the entry masks and one wood slot for the whole class.
 * createBuilding then draws a variant, which is kept only in the building's object name. While the
 * game runs, tick hands the elapsed interval to the building's own harvest update.
 */
#include "content/buildings/Forest.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/BuildingHelpers.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

Forest::Forest(int width, int height)
    : TownMenuBuildingClass("forest_" + std::to_string(width) + "x" + std::to_string(height), width, height,
                            IsResourceObject | AlwaysInstantBuild | UserErasable | UseMultiPlacement |
                                IgnoreMinPrestigeCosts | WalkableWithPenalty | 0x40000)
{
    setNameTextId("T_GAME_BUILDING_FOREST");
    setInfoTextId("T_BUILDMENU_FOREST_DESC");
    setPlacementTextId("T_GAME_CONSTRUCT_DECO");
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        setEntryMask(side, 0x00FF);
    }
    // Only 2 x 2 counts as big, so 1 x 2 gets the small values too. Four 1 x 1 forests cost 500
    // coins and hold 20 wood, while one big forest on the same ground costs 250 and holds 15.
    const bool big = width == 2 && height == 2;
    addConstructionCost(&Resources::coins, big ? 250.0f : 125.0f);
    ResourceSlotInfo wood(big ? 15.0f : 5.0f, &Resources::wood,
                          ResourceSlotInfo::Harvest | ResourceSlotInfo::AutoRespawn);
    wood.regrow = 0.5f;
    addResourceSlot(wood);
    setOutputIcon("res_wood.png");
}

int Forest::getVariantCount() const
{
    if (getWidth() == 1 && getHeight() == 1) {
        return 4;
    }
    return getWidth() == 2 && getHeight() == 2 ? 2 : 1;
}

game::map::Building* Forest::createBuilding(game::GameInstance* game)
{
    // getVariantCount returns at least 1, so the draw always has a value to pick from.
    const std::size_t variant = randomIndex(static_cast<std::size_t>(getVariantCount()));
    game::map::Building* forest = TownMenuBuildingClass::createBuilding(game);
    forest->setObjectName(getId() + "_" + std::to_string(variant));
    return forest;
}

void Forest::tick(game::map::Building* building, float interval)
{
    building->updateHarvestResource(interval);
}

game::drawables::IDrawable* Forest::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("ForestDrawable", building);
}

} // namespace varnholt
