/*
 * Defines the tailor's three levels as one table of costs, stocks and workers plus a recipe they
 * share. The constructor sets up what is common to all levels, then passes the matching table row
 * and the visitor places to addLevelData.
 */
#include "content/buildings/Tailor.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

namespace {

// The level must be 1 to 3, as the row is picked by level - 1 without a check; the constructor
// tests the range first.
LevelData levelData(int level)
{
    struct Row {
        LevelCosts construction;
        float lifetime;
        LevelCosts repair;
        float fabric, cloths;
        std::int32_t workers;
    };
    static const Row rows[] = {
        {{{&Resources::wood, 12},
          {&Resources::planks, 20},
          {&Resources::stone, 20},
          {&Resources::tools, 10},
          {&Resources::coins, 550}},
         3600,
         {{&Resources::coins, 183}},
         40,
         20,
         1},
        {{{&Resources::wood, 24},
          {&Resources::planks, 30},
          {&Resources::stone, 30},
          {&Resources::tools, 20},
          {&Resources::coins, 650}},
         7200,
         {{&Resources::stone, 15}, {&Resources::coins, 108}},
         80,
         40,
         2},
        {{{&Resources::wood, 40}, {&Resources::stone, 30}, {&Resources::tools, 25}, {&Resources::coins, 800}},
         7200,
         {{&Resources::stone, 15}, {&Resources::tools, 10}, {&Resources::coins, 267}},
         160,
         80,
         3},
    };
    const Row& row = rows[level - 1];
    // Each level turns 2 fabric into 2 cloths and differs in slot sizes and workers. At level 1,
    // 40 fabric is enough for 20 runs, but the 20 cloths slot is full after 10, so the output has
    // to be carried off for work to go on.
    return {row.construction,
            row.lifetime,
            row.repair,
            {{&Resources::fabric, row.fabric, ResourceSlotInfo::Input},
             {&Resources::cloths, row.cloths, ResourceSlotInfo::Output}},
            {{{{&Resources::fabric, 2}}, {&Resources::cloths, 2}, 30, "townie"}},
            row.workers};
}

} // namespace

Tailor::Tailor(int level) : AbstractBuildingClass(BaseId, level, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_TAILOR");
    setInfoTextId("T_GAME_BUILDING_INFO_TAILOR");
    addRequiredKey("building_weaver_constructed");
    setEntryMask(EntrySouthEast, 0xFF);
    setEntryMask(EntrySouthWest, 0xFFFF);
    // The four places share one anchor, {1, 1}, and are added whatever the level.
    const auto tables = addVisitorPlaces(
        this, {{"tailor1", {{1, 1}}}, {"tailor2", {{1, 1}}}, {"tailor3", {{1, 1}}}, {"tailor4", {{1, 1}}}});
    setVisitorAssignment(0);
    if (level >= 1 && level <= 3) {
        addLevelData(this, level, "processing", levelData(level), tables);
    }
    // Runs after the places and level data are added. A name without a slot is skipped; otherwise
    // its whole anchor list is replaced by one entry, {1, 1} for the height of 2 given above.
    for (const char* name : {"carpenter", "bandit"}) {
        if (game::map::VisitorSlotInfo* slot = findVisitorSlotInfo(name)) {
            slot->anchors.assign(1, {1, getHeight() - 1});
        }
    }
}

game::drawables::IDrawable* Tailor::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("TailorDrawable", building);
}

} // namespace varnholt
