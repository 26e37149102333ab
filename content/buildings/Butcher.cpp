/*
 * Builds the butcher's building class for one level. The constructor first sets what the levels
 * share: texts, entry masks and work places. It then takes one row of Levels for costs, slot
 * capacities, decay and worker count. Two jobs are added last; they share the same work places and
 * draw on the same pig slot, so pigs used for sausage are not there for plain meat.
 */
#include "content/buildings/Butcher.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/eco/Resource.h"

namespace varnholt {

using game::eco::ResourceList;
using game::eco::Resources;

namespace {

// The rows of Levels fill these fields by position, so a field added or moved here shifts the
// numbers of each row.
struct Level {
    float planks, stone, tools, coins;
    float capacity;
    int workers;
    float repairCoins, repairPlanks, repairStone;
    float lifetime;
    const char* categoryKey;
};

const Level Levels[] = {
    {10, 18, 8, 675, 10, 2, 225, 0, 0, 5400, nullptr},
    {16, 25, 12, 1250, 40, 3, 417, 8, 0, 9000, "building_level_2_food"},
    {25, 30, 25, 1750, 120, 4, 583, 15, 15, 12600, "building_level_3_food"},
};

// The job's id names it in the worker rows' job selector and in its icons.
ProductionUnit* makeJob(const char* id, ResourceList inputs, ResourceList outputs)
{
    auto* job = new ProductionUnit(std::move(inputs), std::move(outputs));
    job->setProductionTime(25.0f);
    job->setAttributes("miller", "");
    job->setName(id);
    return job;
}

} // namespace

Butcher::Butcher(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_BUTCHER");
    setInfoTextId("T_GAME_BUILDING_INFO_BUTCHER");
    addRequiredKey("building_pigfarm_constructed");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x00FF);
    setEntryMask(EntryNorthWest, 0);
    const auto places =
        addWorkPlaces(this, {{"butcherslot", 1, 2}, {"butcherslot_2", 1, 2}, {"butcherslot_3", 1, 2}});
    setVisitorAssignment(0);
    // Outside 1 to 3 there is no row, so this return keeps level - 1 inside the table. The shared
    // settings above remain.
    if (level < 1 || level > 3) {
        return;
    }

    const Level& row = Levels[level - 1];
    addConstructionCost(&Resources::planks, row.planks);
    addConstructionCost(&Resources::stone, row.stone);
    addConstructionCost(&Resources::tools, row.tools);
    addConstructionCost(&Resources::coins, row.coins);
    addInputSlot(this, &Resources::pig, row.capacity);
    addInputSlot(this, &Resources::herbs, row.capacity);
    // Outputs get twice the input capacity: at level 1 that is 2 * 10 = 20 meat, the yield of five
    // butcher runs of 4.
    addOutputSlot(this, &Resources::sausage, 2 * row.capacity);
    addOutputSlot(this, &Resources::skins, 2 * row.capacity);
    addOutputSlot(this, &Resources::meat, 2 * row.capacity);
    addRepairCost(&Resources::coins, row.repairCoins);
    // A zero in the row means no such repair cost: level 1 is repaired for 225 coins alone.
    if (row.repairPlanks > 0) {
        addRepairCost(&Resources::planks, row.repairPlanks);
    }
    if (row.repairStone > 0) {
        addRepairCost(&Resources::stone, row.repairStone);
    }
    // The rate is the reciprocal of the lifetime, 1/5400 at level 1 and 1/12600 at level 3, so
    // higher levels decay more slowly.
    setDecayRate(1.0f / row.lifetime);
    if (row.categoryKey) {
        addRequiredKey(row.categoryKey);
    }
    addLevelJob(this,
                makeJob("butcher", ResourceList{{&Resources::pig, 1.0f}},
                        ResourceList{{&Resources::meat, 4.0f}, {&Resources::skins, 1.0f}}),
                places);
    addLevelJob(this,
                makeJob("sausagemaker", ResourceList{{&Resources::pig, 1.0f}, {&Resources::herbs, 2.0f}},
                        ResourceList{{&Resources::sausage, 4.0f}, {&Resources::skins, 1.0f}}),
                places);
    setMaxWorkers(row.workers);
    setOutputIcon("res_butcher.png");
}

game::drawables::IDrawable* Butcher::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("ButcherDrawable", building);
}

} // namespace varnholt
