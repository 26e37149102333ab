/*
 * Sets up one level of the bakery: a part common to all levels, then the costs, slots, repair
 * prices and bread job read from that level's table row. The job is added last because it needs
 * the work places made earlier in the constructor. Higher levels hold more and bake faster, the
 * production time falling from 15 to 10 to 5.
 */
#include "content/buildings/Bakery.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/eco/Resource.h"

namespace varnholt {

using game::eco::Resources;

namespace {

struct Level {
    float wood, planks, stone, tools, coins;
    float capacity;
    float productionTime;
    float repairCoins, repairPlanks, repairStone;
    float lifetime;
    // Null for level 1, which then needs no key beyond the windmill's.
    const char* categoryKey;
};

const Level Levels[] = {
    {20, 13, 18, 0, 550, 10, 15, 183, 0, 0, 5400, nullptr},
    {40, 10, 30, 10, 950, 40, 10, 317, 15, 0, 9000, "building_level_2_food"},
    {80, 40, 60, 40, 1800, 80, 5, 600, 30, 20, 12600, "building_level_3_food"},
};

} // namespace

Bakery::Bakery(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_BAKERY");
    setInfoTextId("T_GAME_BUILDING_INFO_BAKERY");
    addRequiredKey("building_windmill_constructed");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x00FF);
    setEntryMask(EntryNorthWest, 0);
    const auto stoves = addWorkPlaces(this, {{"stove", 2, 0}, {"stove_2", 2, 0}, {"stove_3", 2, 0}});
    setVisitorAssignment(0);
    // Guards the table index below; a level outside 1 to 3 stops here, without costs, slots, decay
    // rate or job.
    if (level < 1 || level > 3) {
        return;
    }

    const Level& row = Levels[level - 1];
    addConstructionCost(&Resources::wood, row.wood);
    addConstructionCost(&Resources::planks, row.planks);
    addConstructionCost(&Resources::stone, row.stone);
    if (row.tools > 0) {
        addConstructionCost(&Resources::tools, row.tools);
    }
    addConstructionCost(&Resources::coins, row.coins);
    addInputSlot(this, &Resources::wood, row.capacity);
    addInputSlot(this, &Resources::flour, row.capacity);
    // Twice the input capacity, because one wood and one flour give two breads: at level 1, 10 of
    // each input become 20 breads, which is the size of this slot.
    addOutputSlot(this, &Resources::bread, 2 * row.capacity);
    addRepairCost(&Resources::coins, row.repairCoins);
    if (row.repairPlanks > 0) {
        addRepairCost(&Resources::planks, row.repairPlanks);
    }
    if (row.repairStone > 0) {
        addRepairCost(&Resources::stone, row.repairStone);
    }
    // The rate is the inverse of the lifetime, so level 3 with 12600 decays more slowly than level
    // 1 with 5400.
    setDecayRate(1.0f / row.lifetime);
    if (row.categoryKey) {
        addRequiredKey(row.categoryKey);
    }
    auto* job =
        new ProductionUnit(game::eco::ResourceList{{&Resources::wood, 1.0f}, {&Resources::flour, 1.0f}},
                           game::eco::ResourceAmount{&Resources::bread, 2.0f});
    job->setProductionTime(row.productionTime);
    job->setAttributes("miller", "");
    addLevelJob(this, job, stoves);
}

game::drawables::IDrawable* Bakery::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("BakeryDrawable", building);
}

} // namespace varnholt
