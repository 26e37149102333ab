/*
 * Sets up one sawmill class object per level. The constructor first adds what every level shares
 * (texts, entries, visitor places), then builds the wood-to-planks job and passes it with the
 * level's row from levelData to addLevelData. The places for the saws are created earlier because
 * that call needs them.
 */
#include "content/buildings/Sawmill.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

namespace {

LevelData levelData(int level, const LevelJob& job)
{
    switch (level) {
    case 1:
        return {{{&Resources::wood, 30}, {&Resources::coins, 350}},
                7200,
                {{&Resources::coins, 117}},
                {{&Resources::wood, 10, ResourceSlotInfo::Input, "wood"},
                 {&Resources::planks, 20, ResourceSlotInfo::Output, "planks"}},
                {job},
                1};
    case 2:
        return {{{&Resources::wood, 50}, {&Resources::planks, 20}, {&Resources::coins, 500}},
                10800,
                {{&Resources::stone, 10}, {&Resources::coins, 167}},
                {{&Resources::wood, 40, ResourceSlotInfo::Input, "wood"},
                 {&Resources::planks, 80, ResourceSlotInfo::Output, "planks"}},
                {job},
                2};
    // Serves level 3. The constructor lets only 1 to 3 through; without that check, level 0 or 4
    // would silently get this row.
    default:
        return {{{&Resources::wood, 60},
                 {&Resources::planks, 30},
                 {&Resources::tools, 10},
                 {&Resources::coins, 600}},
                14400,
                {{&Resources::stone, 15}, {&Resources::tools, 5}, {&Resources::coins, 200}},
                {{&Resources::wood, 120, ResourceSlotInfo::Input, "wood"},
                 {&Resources::planks, 240, ResourceSlotInfo::Output, "planks"}},
                {job},
                3};
    }
}

} // namespace

Sawmill::Sawmill(int level) : AbstractBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_SAWMILL");
    setInfoTextId("T_GAME_BUILDING_INFO_SAWMILL");
    addRequiredKey("building_lumberjack_constructed");
    setEntryMask(EntrySouthEast, 0b1100);
    setEntryMask(EntrySouthWest, 0b1100);
    // The slots in the level rows carry these same two names, "wood" and "planks", so a rename has
    // to be made in both places.
    addVisitorPlaces(this, {{"wood", {{2, 3}}}, {"planks", {{3, 2}}}});
    const auto saws = addVisitorPlaces(this, {{"saw", {}}, {"saw1", {}}, {"saw2", {}}});
    setVisitorAssignment(0);
    if (level >= 1 && level <= 3) {
        // One wood gives two planks, and each level's plank store is twice its wood store: at
        // level 1, 10 wood become 20 planks, which just fills an empty output slot.
        const LevelJob job{{{&Resources::wood, 1}}, {&Resources::planks, 2}, 20, "craftsman"};
        addLevelData(this, level, "processing", levelData(level, job), saws);
    }
    // The carpenter and the bandit go inside.
    for (const char* name : {"carpenter", "bandit"}) {
        // These slots are not created by name in this constructor, so a lookup that finds nothing
        // is skipped.
        if (game::map::VisitorSlotInfo* slot = findVisitorSlotInfo(name)) {
            slot->anchors.clear();
        }
    }
}

game::drawables::IDrawable* Sawmill::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("SawmillDrawable", building);
}

} // namespace varnholt
