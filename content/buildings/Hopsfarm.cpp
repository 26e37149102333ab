/*
 * Builds the hops farm's class object per level and gives each finished farm its fields. The
 * constructor reads costs, storage, workers and lifetime from one table row, then creates the
 * harvester job, which delivers into the farm's own output slot. When a farm is completed, the
 * search for a field block and the planting are left to the shared field helpers. findBlock is a
 * static scan that works only on its arguments.
 */
#include "content/buildings/Hopsfarm.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/FieldPlanting.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/HarvesterUnit.h"
#include "game/eco/Resource.h"

#include <vector>

namespace varnholt {

using game::eco::ResourceAmount;
using game::eco::Resources;

Hopsfarm::Hopsfarm(int level) : AbstractBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_HOPSFARM");
    setInfoTextId("T_GAME_BUILDING_INFO_HOPSFARM");
    addRequiredKey("building_tavern_constructed");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x0008);
    setEntryMask(EntrySouthWest, 0);
    setEntryMask(EntryNorthWest, 0);
    // Mode 0 fills the places in sequence, the first free one first.
    setVisitorAssignment(0);
    // Four stoves exist at every level, enough for the four workers of level 3; lower levels are
    // held back by their worker limit. All of them share tile (3, 3).
    const auto stoves =
        addWorkPlaces(this, {{"stove", 3, 3}, {"stove2", 3, 3}, {"stove3", 3, 3}, {"stove4", 3, 3}});
    // The table below is indexed with level - 1, so this check must stay ahead of it.
    if (level < 1 || level > 3) {
        return;
    }

    const struct {
        std::vector<ResourceAmount> costs;
        float capacity;
        int workers;
        std::vector<ResourceAmount> repair;
        float lifetime;
    } levels[] = {
        {{{&Resources::planks, 15},
          {&Resources::stone, 10},
          {&Resources::tools, 15},
          {&Resources::coins, 800}},
         30,
         2,
         {{&Resources::coins, 267}},
         7200},
        {{{&Resources::planks, 30},
          {&Resources::stone, 30},
          {&Resources::tools, 25},
          {&Resources::coins, 1600}},
         60,
         3,
         {{&Resources::stone, 25}, {&Resources::coins, 533}},
         10800},
        {{{&Resources::planks, 40},
          {&Resources::stone, 80},
          {&Resources::tools, 25},
          {&Resources::coins, 2200}},
         80,
         4,
         {{&Resources::stone, 30}, {&Resources::tools, 20}, {&Resources::coins, 733}},
         14400},
    };
    const auto& row = levels[level - 1];
    for (const ResourceAmount& cost : row.costs) {
        addConstructionCost(cost.resource, cost.amount);
    }
    // The output slot has to be added before the job is set up, because setDeliverySlot looks it
    // up with findOutputSlotInfo.
    addOutputSlot(this, &Resources::hops, row.capacity);
    for (const ResourceAmount& cost : row.repair) {
        addRepairCost(cost.resource, cost.amount);
    }
    // The table lists lifetimes, the class wants a rate: 7200 becomes 1 / 7200, about 0.00014.
    setDecayRate(1.0f / row.lifetime);
    if (level > 1) {
        addRequiredKey("building_level_" + std::to_string(level) + "_harvesting");
    }
    auto* job = new HarvesterUnit({&Resources::hops, 2.0f});
    job->setAttributes("monk", "");
    job->setDeliverySlot(findOutputSlotInfo(&Resources::hops));
    job->setWorkInside(true);
    addLevelJob(this, job, stoves);
    setMaxWorkers(row.workers);
    setOutputIcon("res_hops.png");
}

// Returning false means only that no full block was found; a partial one may still have been
// stored, so the caller must look at bestCount. If no count beats the incoming bestCount, the
// origin is left untouched. With start (10, 5), counts 2 and 2, sx 1 and sy -1, the origins are
// tried in the order (10, 5), (10, 4), (11, 5), (11, 4).
bool Hopsfarm::findBlock(const game::map::TileMap* map, int startX, int startY, int countX, int countY,
                         int& bestCount, int& bestX, int& bestY, int dx, int dy, int sx, int sy)
{
    for (int i = 0; i < countX; ++i) {
        for (int j = 0; j < countY; ++j) {
            const int x = startX + i * sx;
            const int y = startY + j * sy;
            const int count = countFreeFieldTiles(map, x, y, dx, dy);
            // Nine is all of a 3 x 3 block and cannot be beaten, so this also returns when the
            // incoming best was already 9, and then moves the origin here.
            if (count == 9) {
                bestCount = 9;
                bestX = x;
                bestY = y;
                return true;
            }
            if (count > bestCount) {
                bestCount = count;
                bestX = x;
                bestY = y;
            }
        }
    }
    return false;
}

void Hopsfarm::onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y)
{
    AbstractBuildingClass::onConstructed(building, map, x, y);
    FieldBlock block;
    // Half of the 4 x 4 size, 2 and 2, is passed along with the farm's position. If the search
    // finds no block, the farm is still completed, just without fields.
    if (findBestFieldBlock(map, x, y, getWidth() / 2, getHeight() / 2, block)) {
        plantFields(map, &getStaticBuildings().hopsfield, block);
    }
}

game::drawables::IDrawable* Hopsfarm::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("HopsfarmDrawable", building);
}

} // namespace varnholt
