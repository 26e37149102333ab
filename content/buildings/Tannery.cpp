/*
 * Defines the tannery's three levels: a table holds what differs between them, and levelData joins
 * a row with the common recipe. The constructor adds the shared texts, entries and visitor places
 * before handing the level's data to addLevelData.
 */
#include "content/buildings/Tannery.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

namespace {

// Valid for levels 1 to 3 only: level 2 reads rows[1], and nothing here stops an index outside the
// table.
LevelData levelData(int level)
{
    struct Row {
        LevelCosts construction;
        float lifetime;
        LevelCosts repair;
        float skins, leather;
        std::int32_t workers;
    };
    static const Row rows[] = {
        {{{&Resources::wood, 8}, {&Resources::planks, 15}, {&Resources::stone, 5}, {&Resources::coins, 425}},
         5400,
         {{&Resources::coins, 142}},
         10,
         20,
         1},
        {{{&Resources::wood, 25},
          {&Resources::planks, 30},
          {&Resources::tools, 10},
          {&Resources::coins, 850}},
         9000,
         {{&Resources::coins, 283}, {&Resources::planks, 15}},
         40,
         80,
         2},
        {{{&Resources::wood, 45},
          {&Resources::planks, 55},
          {&Resources::tools, 40},
          {&Resources::coins, 1200}},
         12600,
         {{&Resources::coins, 400}, {&Resources::planks, 30}, {&Resources::stone, 20}},
         120,
         240,
         3},
    };
    const Row& row = rows[level - 1];
    // Each run takes 4 skins and gives 2 leather. The 10 skins of level 1 cover two runs, with 2
    // skins left over and 4 leather made, so the leather slot, twice the skins slot at each level,
    // takes several refills to fill.
    return {row.construction,
            row.lifetime,
            row.repair,
            {{&Resources::skins, row.skins, ResourceSlotInfo::Input},
             {&Resources::leather, row.leather, ResourceSlotInfo::Output}},
            {{{{&Resources::skins, 4}}, {&Resources::leather, 2}, 15, "craftsman"}},
            row.workers};
}

} // namespace

Tannery::Tannery(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_TANNERY");
    setInfoTextId("T_GAME_BUILDING_INFO_TANNERY");
    addRequiredKey("building_hunters_cabin_constructed");
    setEntryMask(EntrySouthEast, 0xFF);
    setEntryMask(EntrySouthWest, 0xFF);
    // The three places share the anchor {2, 1} and exist even for a level outside the table.
    const auto tubs = addVisitorPlaces(
        this, {{"tannerslot", {{2, 1}}}, {"tannerslot_2", {{2, 1}}}, {"tannerslot_3", {{2, 1}}}});
    setVisitorAssignment(0);
    // Keeps levelData's unchecked index within its three rows.
    if (level >= 1 && level <= 3) {
        addLevelData(this, level, "processing", levelData(level), tubs);
    }
}

game::drawables::IDrawable* Tannery::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("TanneryDrawable", building);
}

} // namespace varnholt
