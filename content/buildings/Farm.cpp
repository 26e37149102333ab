/*
 * Builds the farm's class object for one level and plants cornfields beside each finished farm.
 * The constructor sets texts and entries first, then takes costs, storage, workers and decay from
 * one table row and adds a harvesting job for each of three goods. On completion, onConstructed
 * lets scoreFieldBlocks choose a block and passes it to plantFieldBlock; both hand the work to the
 * shared field planting functions.
 */
#include "content/buildings/Farm.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/HarvesterUnit.h"
#include "game/eco/Resource.h"

namespace varnholt {

using game::eco::ResourceAmount;
using game::eco::Resources;

namespace {

struct Level {
    std::vector<ResourceAmount> costs;
    float capacity;
    int workers;
    std::vector<ResourceAmount> repair;
    float lifetime;
    const char* categoryKey;
};

// The level must be 1 to 3, since the index is not checked here; the constructor returns before
// this call for other levels. The table is static, so the returned reference stays valid.
const Level& levelRow(int level)
{
    static const Level levels[] = {
        {{{&Resources::wood, 30}, {&Resources::planks, 10}, {&Resources::coins, 250}},
         20,
         2,
         {{&Resources::coins, 83}},
         12600,
         nullptr},
        {{{&Resources::wood, 45}, {&Resources::planks, 20}, {&Resources::coins, 300}},
         80,
         3,
         {{&Resources::planks, 10}, {&Resources::coins, 100}},
         16200,
         "building_level_2_harvesting"},
        {{{&Resources::wood, 50},
          {&Resources::planks, 40},
          {&Resources::stone, 10},
          {&Resources::tools, 40},
          {&Resources::coins, 1000}},
         240,
         4,
         {{&Resources::coins, 333}, {&Resources::planks, 15}, {&Resources::stone, 5}},
         19800,
         "building_level_3_harvesting"},
    };
    return levels[level - 1];
}

} // namespace

Farm::Farm(int level) : AbstractBuildingClass(BaseId, level, 5, 5, 0)
{
    setNameTextId("T_GAME_BUILDING_FARM");
    setInfoTextId("T_GAME_BUILDING_INFO_FARM");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x0018);
    setEntryMask(EntrySouthWest, 0x0018);
    setEntryMask(EntryNorthWest, 0);
    if (level < 1 || level > 3) {
        return;
    }

    const Level& row = levelRow(level);
    for (const ResourceAmount& cost : row.costs) {
        addConstructionCost(cost.resource, cost.amount);
    }
    // Each good gets a slot with the full capacity, so level 1 stores 20 corn, 20 wool and 20
    // herbs, not 20 in total.
    for (const game::eco::Resource* resource : {&Resources::corn, &Resources::wool, &Resources::herbs}) {
        addOutputSlot(this, resource, row.capacity);
    }
    for (const ResourceAmount& cost : row.repair) {
        addRepairCost(cost.resource, cost.amount);
    }
    setDecayRate(1.0f / row.lifetime);
    // Level 1 has a null key and so adds no requirement here.
    if (row.categoryKey) {
        addRequiredKey(row.categoryKey);
    }
    // The three harvests: what one trip brings, the work at the source and whether the farmer
    // works out of view there.
    const struct {
        const char* name;
        ResourceAmount harvest;
        float workTime;
        bool inside;
    } jobs[] = {
        {"harvester_corn", {&Resources::corn, 2.0f}, 14.0f, false},
        {"harvester_wool", {&Resources::wool, 8.0f}, 10.0f, true},
        {"harvester_herbs", {&Resources::herbs, 2.0f}, 14.0f, true},
    };
    for (const auto& jobData : jobs) {
        auto* job = new HarvesterUnit(jobData.harvest);
        job->setName(jobData.name);
        job->setAttributes("farmer", "");
        job->setWorkTime(jobData.workTime);
        job->setWorkInside(jobData.inside);
        addJob(job);
    }
    // All three jobs exist at every level, while the limit comes from the row: level 1 has two
    // workers for three jobs.
    setMaxWorkers(row.workers);
    // The farm shows its farmer, not one of its goods.
    setOutputIcon("res_farmer.png");
}

void Farm::onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y)
{
    AbstractBuildingClass::onConstructed(building, map, x, y);
    // The block must start with a count of 0, because findBestFieldBlock answers by whether the
    // count ends above it. With no free tile, nothing is planted.
    FieldBlock block;
    if (scoreFieldBlocks(map, x, y, block)) {
        plantFieldBlock(map, block);
    }
}

bool Farm::scoreFieldBlocks(const game::map::TileMap* map, int x, int y, FieldBlock& best) const
{
    // Integer halves of the odd size: 5 / 2 is 2, and the search gets back x + 2 * 2 + 1 = x + 5,
    // the first column beyond the footprint.
    return findBestFieldBlock(map, x, y, getWidth() / 2, getHeight() / 2, best);
}

int Farm::plantFieldBlock(game::map::TileMap* map, const FieldBlock& block) const
{
    return plantFields(map, &getStaticBuildings().cornfield, block);
}

game::drawables::IDrawable* Farm::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("FarmDrawable", building);
}

} // namespace varnholt
