/*
 * Describes the tool workshop through two tables and one shared setup call. The constructor sets
 * the texts, the required key, the entries and the work places for any level, then hands the level
 * table, the cost order and the recipe of one wood and one iron for two tools to
 * applyWorkshopLevel.
 */
#include "content/buildings/Blacksmith.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/WorkshopSetup.h"
#include "game/eco/Resource.h"

namespace varnholt {

using game::eco::Resources;

namespace {

const WorkshopLevel Levels[] = {
    {{12, 25, 15, 0, 375}, 10, {125, 0, 0}, 5400, nullptr},
    {{24, 30, 30, 10, 750}, 40, {250, 20, 0}, 9000, "building_level_2_processing"},
    {{28, 40, 30, 20, 1200}, 120, {400, 20, 20}, 12600, "building_level_3_processing"},
};

// The level rows hold bare amounts that are matched to these lists by position, so both must
// change together. The first row's 12, 25, 15, 0, 375 means 12 wood, 25 stone, 15 planks, no tools
// and 375 coins.
const WorkshopCostOrder CostOrder = {
    {&Resources::wood, &Resources::stone, &Resources::planks, &Resources::tools, &Resources::coins},
    {&Resources::coins, &Resources::planks, &Resources::stone}};

} // namespace

Blacksmith::Blacksmith(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_TOOLMAKER");
    setInfoTextId("T_GAME_BUILDING_INFO_TOOLMAKER");
    addRequiredKey("building_mint_constructed");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x00FF);
    setEntryMask(EntryNorthWest, 0);
    // Four work places for at most three workers.
    const auto stoves =
        addWorkPlaces(this, {{"stove", 2, 2}, {"stove2", 1, 2}, {"stove3", 1, 2}, {"stove4", 2, 2}});
    setVisitorAssignment(0);
    applyWorkshopLevel(
        this, Levels, level, CostOrder,
        {{{&Resources::wood, 1.0f}, {&Resources::iron, 1.0f}}, {&Resources::tools, 2.0f}, 24.0f, "craftsman"},
        stoves);
}

game::drawables::IDrawable* Blacksmith::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("BlacksmithDrawable", building);
}

} // namespace varnholt
