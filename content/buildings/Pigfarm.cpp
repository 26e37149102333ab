/*
 * Builds the pig farm in the same way for each level: the constructor sets the shared part and
 * three herd places, then levelData turns one table row into slots, costs and the farmer's job,
 * which addLevelData attaches to those places. Corn and water go in, pigs come out, and the recipe
 * does not change with the level.
 */
#include "content/buildings/Pigfarm.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

namespace {

// The level is used as an index without a check, so only 1, 2 and 3 are valid; the constructor
// tests it first.
LevelData levelData(int level)
{
    struct Row {
        LevelCosts construction;
        float lifetime;
        LevelCosts repair;
        float input, pigs;
        std::int32_t workers;
    };
    static const Row rows[] = {
        {{{&Resources::wood, 15}, {&Resources::planks, 16}, {&Resources::stone, 5}, {&Resources::coins, 380}},
         7200,
         {{&Resources::coins, 127}},
         10,
         20,
         2},
        {{{&Resources::wood, 25},
          {&Resources::planks, 25},
          {&Resources::stone, 12},
          {&Resources::tools, 10},
          {&Resources::coins, 700}},
         10800,
         {{&Resources::coins, 233}, {&Resources::planks, 15}},
         40,
         80,
         3},
        {{{&Resources::wood, 40},
          {&Resources::planks, 40},
          {&Resources::stone, 25},
          {&Resources::tools, 20},
          {&Resources::coins, 1100}},
         14400,
         {{&Resources::coins, 367}, {&Resources::planks, 20}, {&Resources::stone, 15}},
         120,
         240,
         4},
    };
    const Row& row = rows[level - 1];
    constexpr std::uint32_t in = ResourceSlotInfo::Input;
    // One corn and one water make one pig, and the pig slot has twice the room of each input. At
    // level 1 full stores of 10 and 10 give 10 pigs, half of the 20 that fit.
    return {row.construction,
            row.lifetime,
            row.repair,
            {{&Resources::corn, row.input, in},
             {&Resources::water, row.input, in},
             {&Resources::pig, row.pigs, ResourceSlotInfo::Output}},
            {{{{&Resources::corn, 1}, {&Resources::water, 1}}, {&Resources::pig, 1}, 20, "farmer"}},
            row.workers};
}

} // namespace

Pigfarm::Pigfarm(int level) : AbstractBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_PIGFARM");
    setInfoTextId("T_GAME_BUILDING_INFO_PIGFARM");
    addRequiredKey("building_farm_constructed");
    setEntryMask(EntrySouthEast, 0b1011);
    setEntryMask(EntrySouthWest, 0xFF);
    const auto herds = addVisitorPlaces(
        this, {{"swineherdslot", {{3, 3}}}, {"swineherdslot_2", {{3, 3}}}, {"swineherdslot_3", {{3, 3}}}});
    setVisitorAssignment(0);
    // Another level keeps the herd places but gets no costs, slots or job.
    if (level >= 1 && level <= 3) {
        addLevelData(this, level, "harvesting", levelData(level), herds);
    }
}

game::drawables::IDrawable* Pigfarm::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("PigfarmDrawable", building);
}

} // namespace varnholt
