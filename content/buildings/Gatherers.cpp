/*
 * Builds the level classes of the lumberjack and the hunter's cabin from tables with one row per
 * level. Each constructor first sets what all levels share and stops there for a level outside 1
 * to 3. Otherwise it turns its row into output slots, costs, repair costs, decay and a level key,
 * and adds the job last. moveServiceSlots also serves the harvest fields.
 */
#include "content/buildings/Gatherers.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/HarvesterUnit.h"
#include "content/townsfolk/HunterUnit.h"
#include "game/eco/Resource.h"
#include "game/world/VisitorSlot.h"

#include <vector>

namespace varnholt {

using game::eco::ResourceAmount;
using game::eco::Resources;

namespace {

// The tables fill these fields by position, so a new or moved field means changing each row. The
// lifetime is used as a divisor and must not be zero.
struct Level {
    std::vector<ResourceAmount> costs;
    float capacity;
    std::vector<ResourceAmount> repair;
    float lifetime;
};

// Applies the parts of a row that both buildings treat alike. The capacity is left to the caller,
// because the hunter's cabin uses it for two slots and the lumberjack for one.
void addLevelData(game::map::BuildingClass* type, const Level& row, const char* categoryGroup)
{
    for (const ResourceAmount& cost : row.costs) {
        type->addConstructionCost(cost.resource, cost.amount);
    }
    for (const ResourceAmount& cost : row.repair) {
        type->addRepairCost(cost.resource, cost.amount);
    }
    // A longer lifetime gives a slower decay: 9000 becomes about 0.00011 and 16200 about 0.00006.
    type->setDecayRate(1.0f / row.lifetime);
    // Level 1 needs no level key. Level 2 with the group "harvesting" requires
    // "building_level_2_harvesting".
    if (type->getLevel() > 1) {
        type->addRequiredKey("building_level_" + std::to_string(type->getLevel()) + "_" + categoryGroup);
    }
}

} // namespace

void moveServiceSlots(game::map::BuildingClass* buildingClass, int x, int y)
{
    for (const char* name : {"carpenter", "bandit"}) {
        // A class that lacks the slot is skipped. assign drops the earlier anchors, so one tile is
        // left however many there were.
        if (game::map::VisitorSlotInfo* slot = buildingClass->findVisitorSlotInfo(name)) {
            slot->anchors.assign(1, {x, y});
        }
    }
}

Lumberjack::Lumberjack(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_LUMBERJACK");
    setInfoTextId("T_GAME_BUILDING_INFO_LUMBERJACK");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x0002);
    setEntryMask(EntrySouthWest, 0);
    setEntryMask(EntryNorthWest, 0);
    moveServiceSlots(this, 2, 1);
    // This check must stay ahead of the table lookup, which uses level - 1 as its index.
    if (level < 1 || level > 3) {
        return;
    }

    static const Level levels[] = {
        {{{&Resources::coins, 180}}, 20, {{&Resources::coins, 40}}, 9000},
        {{{&Resources::coins, 300}}, 80, {{&Resources::planks, 10}, {&Resources::coins, 80}}, 12600},
        {{{&Resources::coins, 700}},
         240,
         {{&Resources::planks, 10}, {&Resources::tools, 5}, {&Resources::coins, 160}},
         16200},
    };
    const Level& row = levels[level - 1];
    addOutputSlot(this, &Resources::wood, row.capacity);
    addLevelData(this, row, "harvesting");
    auto* job = new HarvesterUnit({&Resources::wood, 4.0f});
    job->setAttributes("lumberjack", "");
    addLevelJob(this, job, {});
}

game::drawables::IDrawable* Lumberjack::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("LumberjackDrawable", building);
}

HuntersHome::HuntersHome(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_HUNTER");
    setInfoTextId("T_GAME_BUILDING_INFO_HUNTER");
    addRequiredKey("building_sawmill_constructed");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0);
    setEntryMask(EntrySouthWest, 0x0002);
    setEntryMask(EntryNorthWest, 0);
    moveServiceSlots(this, 1, 2);
    // The place is added before the level check, so a class of any level has it. The pointer is
    // kept for addLevelJob below.
    auto* hunting = new game::map::VisitorSlotInfo("hunter");
    hunting->owner = this;
    addVisitorSlot(hunting);
    if (level < 1 || level > 3) {
        return;
    }

    static const Level levels[] = {
        {{{&Resources::wood, 16},
          {&Resources::planks, 14},
          {&Resources::stone, 10},
          {&Resources::coins, 150}},
         40,
         {{&Resources::coins, 50}},
         5400},
        {{{&Resources::wood, 20},
          {&Resources::planks, 30},
          {&Resources::stone, 20},
          {&Resources::coins, 300}},
         80,
         {{&Resources::planks, 15}, {&Resources::coins, 100}},
         9000},
        {{{&Resources::wood, 30},
          {&Resources::planks, 40},
          {&Resources::stone, 30},
          {&Resources::tools, 20},
          {&Resources::coins, 450}},
         120,
         {{&Resources::planks, 20}, {&Resources::stone, 15}, {&Resources::coins, 150}},
         12600},
    };
    const Level& row = levels[level - 1];
    // Meat and skins each get the full capacity: level 1 holds 40 of both, 80 goods in all.
    addOutputSlot(this, &Resources::meat, row.capacity);
    addOutputSlot(this, &Resources::skins, row.capacity);
    addLevelData(this, row, "food");
    addLevelJob(this, new HunterUnit({&Resources::meat, 4.0f}), {hunting});
    setOutputIcon("res_hunter.png");
}

game::drawables::IDrawable* HuntersHome::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("HuntersHomeDrawable", building);
}

} // namespace varnholt
