/*
 * Builds the monastery and its single brewing job. The constructor sets the shared texts, keys and
 * entry masks, adds four stoves, and for levels 1 to 3 passes them to addLevelData with the data
 * that levelData assembles from its table. The recipe is the same at each level; costs, lifetime,
 * store sizes and worker count change.
 */
#include "content/buildings/Monastery.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

namespace {

// The level indexes the table unchecked, so callers must pass 1, 2 or 3. The result holds the
// row's values together with the fixed recipe.
LevelData levelData(int level)
{
    struct Row {
        LevelCosts construction;
        float lifetime;
        LevelCosts repair;
        float brew, input;
        std::int32_t workers;
    };
    static const Row rows[] = {
        {{{&Resources::wood, 25},
          {&Resources::planks, 15},
          {&Resources::stone, 45},
          {&Resources::tools, 15},
          {&Resources::coins, 900}},
         7200,
         {{&Resources::coins, 300}},
         30,
         30,
         2},
        {{{&Resources::wood, 30},
          {&Resources::planks, 30},
          {&Resources::stone, 60},
          {&Resources::tools, 30},
          {&Resources::coins, 1800}},
         10800,
         {{&Resources::stone, 25}, {&Resources::coins, 600}},
         80,
         60,
         3},
        {{{&Resources::wood, 50},
          {&Resources::planks, 40},
          {&Resources::stone, 80},
          {&Resources::tools, 50},
          {&Resources::coins, 2400}},
         14400,
         {{&Resources::stone, 30}, {&Resources::tools, 20}, {&Resources::coins, 800}},
         120,
         80,
         4},
    };
    const Row& row = rows[level - 1];
    constexpr std::uint32_t in = ResourceSlotInfo::Input;
    // The three inputs have equal room but water is used twice as fast, so it runs out first. At
    // level 1, 30 water last for 15 brews, which give 30 brew and exactly fill the output slot,
    // leaving 15 hops and 15 corn.
    return {row.construction,
            row.lifetime,
            row.repair,
            {{&Resources::brew, row.brew, ResourceSlotInfo::Output},
             {&Resources::hops, row.input, in},
             {&Resources::water, row.input, in},
             {&Resources::corn, row.input, in}},
            {{{{&Resources::hops, 1}, {&Resources::water, 2}, {&Resources::corn, 1}},
              {&Resources::brew, 2},
              30,
              "monk"}},
            row.workers};
}

} // namespace

Monastery::Monastery(int level) : AbstractBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_MONASTERY");
    setInfoTextId("T_GAME_BUILDING_INFO_MONASTERY");
    addRequiredKey("building_hopsfarm_constructed");
    setEntryMask(EntrySouthEast, 0b1000);
    setEntryMask(EntrySouthWest, 0xFFFF);
    const auto stoves = addVisitorPlaces(
        this, {{"stove", {{3, 3}}}, {"stove2", {{3, 3}}}, {"stove3", {{3, 3}}}, {"stove4", {{3, 3}}}});
    setVisitorAssignment(0);
    // Keeps levelData from reading outside its three rows; another level still has its stoves but
    // no job.
    if (level >= 1 && level <= 3) {
        addLevelData(this, level, "food", levelData(level), stoves);
    }
    setOutputIcon("res_brew.png");
}

game::drawables::IDrawable* Monastery::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("MonasteryDrawable", building);
}

} // namespace varnholt
