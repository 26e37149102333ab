/*
 * Builds the mint from a table with one row per level. The constructor first sets what all levels
 * share, including four furnaces, then turns the row into a LevelData with slots and two smelting
 * jobs and hands it to addLevelData together with the furnaces. Both jobs draw on the same coal
 * slot, so iron and gold compete for it.
 */
#include "content/buildings/Mint.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

namespace {

// The rows below are filled by position, so a field added or moved here must be added or moved in
// each row as well. Many neighbours are plain numbers, and a mix-up would still compile.
struct Level {
    LevelCosts construction;
    float lifetime;
    LevelCosts repair;
    float input;
    float output;
    // Per job: coal with ore, coal with nuggets.
    float ironCoal, ore, goldCoal, nuggets;
    std::int32_t workers;
};

// The level must be 1, 2 or 3, as it is used unchecked as an index; the constructor makes sure of
// that. The table is built once, on the first call.
const Level& levelRow(int level)
{
    static const Level rows[] = {
        {{{&Resources::wood, 26}, {&Resources::planks, 6}, {&Resources::stone, 32}, {&Resources::coins, 650}},
         7200,
         {{&Resources::coins, 217}},
         20,
         10,
         2,
         2,
         2,
         3,
         2},
        {{{&Resources::wood, 30},
          {&Resources::planks, 20},
          {&Resources::stone, 45},
          {&Resources::tools, 20},
          {&Resources::coins, 1250}},
         10800,
         {{&Resources::planks, 10}, {&Resources::coins, 417}},
         80,
         40,
         4,
         4,
         4,
         6,
         3},
        {{{&Resources::wood, 45},
          {&Resources::planks, 30},
          {&Resources::stone, 60},
          {&Resources::tools, 30},
          {&Resources::coins, 1100}},
         14400,
         {{&Resources::stone, 30}, {&Resources::tools, 15}, {&Resources::coins, 367}},
         240,
         120,
         8,
         8,
         8,
         12,
         4},
    };
    return rows[level - 1];
}

} // namespace

Mint::Mint(int level) : AbstractBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_MINT");
    setInfoTextId("T_GAME_BUILDING_INFO_MINT");
    addRequiredKey("building_mine_constructed");
    setEntryMask(EntrySouthEast, 0b100);
    setEntryMask(EntrySouthWest, 0xFF);
    // The places are added for any level, so they must be kept in a variable for addLevelData
    // below.
    const auto furnaces = addVisitorPlaces(
        this, {{"gold", {{3, 3}}}, {"gold2", {{3, 3}}}, {"gold3", {{3, 3}}}, {"gold4", {{3, 3}}}});
    setVisitorAssignment(0);
    if (level >= 1 && level <= 3) {
        const Level& row = levelRow(level);
        constexpr std::uint32_t in = ResourceSlotInfo::Input;
        constexpr std::uint32_t out = ResourceSlotInfo::Output;
        // Only the job inputs, the store sizes and the worker count vary with the row. At level 1
        // the 20 nuggets in store cover six gold jobs of 3, with 2 left over, while 20 coal cover
        // ten jobs of 2.
        LevelData data{row.construction,
                       row.lifetime,
                       row.repair,
                       {{&Resources::coal, row.input, in},
                        {&Resources::ore, row.input, in},
                        {&Resources::nuggets, row.input, in},
                        {&Resources::iron, row.output, out},
                        {&Resources::gold, row.output, out}},
                       {{{{&Resources::coal, row.ironCoal}, {&Resources::ore, row.ore}},
                         {&Resources::iron, 2},
                         8,
                         "craftsman",
                         "ironsmelter"},
                        {{{&Resources::coal, row.goldCoal}, {&Resources::nuggets, row.nuggets}},
                         {&Resources::gold, 2},
                         8,
                         "craftsman",
                         "goldsmelter"}},
                       row.workers};
        addLevelData(this, level, "processing", data, furnaces);
    }
    // Replaces the icon of the first output slot.
    setOutputIcon("res_melter.png");
}

game::drawables::IDrawable* Mint::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("MintDrawable", building);
}

} // namespace varnholt
