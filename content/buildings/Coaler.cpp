/*
 * Builds the coaler's building class: the constructor sets the shared texts, masks and work
 * places, then hands the level table, the cost order and the wood-to-coal recipe to
 * applyWorkshopLevel. The work places must exist before that call, which takes them as an
 * argument.
 */
#include "content/buildings/Coaler.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/WorkshopSetup.h"
#include "game/eco/Resource.h"

namespace varnholt {

using game::eco::Resources;

namespace {

const WorkshopLevel Levels[] = {
    {{15, 10, 15, 0, 200}, 10, {0, 0, 67}, 5400, nullptr},
    {{20, 20, 20, 0, 400}, 40, {10, 0, 133}, 9000, "building_level_2_processing"},
    {{30, 0, 30, 15, 500}, 120, {10, 10, 167}, 12600, "building_level_3_processing"},
};

// Pairs the amounts in Levels with resources by position, so both must change together. Level 1
// costs 15 wood, 10 planks, 15 stone, 0 tools and 200 coins.
const WorkshopCostOrder CostOrder = {
    {&Resources::wood, &Resources::planks, &Resources::stone, &Resources::tools, &Resources::coins},
    {&Resources::planks, &Resources::stone, &Resources::coins}};

} // namespace

Coaler::Coaler(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_COALER");
    setInfoTextId("T_GAME_BUILDING_INFO_COALER");
    addRequiredKey("building_lumberjack_constructed");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x0004);
    setEntryMask(EntrySouthWest, 0x0006);
    setEntryMask(EntryNorthWest, 0);
    const auto places = addWorkPlaces(this, {{"coaler1", 2, 2}, {"coaler2", 2, 2}, {"coaler3", 2, 2}});
    setVisitorAssignment(0);
    applyWorkshopLevel(this, Levels, level, CostOrder,
                       {{{&Resources::wood, 1.0f}}, {&Resources::coal, 4.0f}, 14.0f, "townie"}, places);
}

game::drawables::IDrawable* Coaler::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("CoalerDrawable", building);
}

} // namespace varnholt
