/*
 * Defines the armory, a workshop whose craftsmen turn iron and a second material into weapons or
 * armor. The constructor sets what the levels share, then reads costs, stock sizes, repair and
 * decay from one table row and adds two jobs that share the same workplaces.
 */
#include "content/buildings/Armory.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/eco/Resource.h"

namespace varnholt {

using game::eco::Resources;

namespace {

// One row per level. The capacity applies to each input slot, and each output slot holds twice as
// much. The lifetime is turned into a decay rate, and a null categoryKey means no further key is
// required.
struct Level {
    float planks, stone, tools, coins;
    float capacity;
    float repairCoins, repairStone, repairPlanks, repairTools;
    float lifetime;
    const char* categoryKey;
};

// The index is level - 1, so the order of the rows matters.
const Level Levels[] = {
    {10, 20, 8, 550, 10, 183, 0, 0, 0, 3600, nullptr},
    {20, 24, 18, 700, 40, 233, 12, 0, 0, 7200, "building_level_2_processing"},
    {28, 30, 25, 1000, 120, 333, 0, 14, 12, 10800, "building_level_3_processing"},
};

// The job's id names it in the worker rows' job selector and in its icons.
ProductionUnit* makeCraftsmanJob(const char* id, const game::eco::Resource* second,
                                 const game::eco::Resource* product, float seconds)
{
    // Both jobs use two iron and one unit of the second material for one product, so the 10 iron
    // that a level 1 slot holds last for five products.
    auto* job = new ProductionUnit(game::eco::ResourceList{{&Resources::iron, 2.0f}, {second, 1.0f}},
                                   game::eco::ResourceAmount{product, 1.0f});
    job->setProductionTime(seconds);
    job->setAttributes("craftsman", "");
    job->setName(id);
    return job;
}

} // namespace

Armory::Armory(int level) : AbstractBuildingClass(BaseId, level, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_ARMORY");
    setInfoTextId("T_GAME_BUILDING_INFO_ARMORY");
    // Required at each level; levels 2 and 3 add the key from their row. It has the "_constructed"
    // ending that onConstructed unlocks.
    addRequiredKey("building_mint_constructed");
    // Only the second tile of the south-east and of the south-west edge lead inside.
    setEntryMask(EntryNorthEast, 0x0000);
    setEntryMask(EntrySouthEast, 0x0002);
    setEntryMask(EntrySouthWest, 0x0002);
    setEntryMask(EntryNorthWest, 0x0000);
    // Kept for both addLevelJob calls below, so weapons and armor compete for the same three
    // workplaces.
    const auto anvils =
        addWorkPlaces(this, {{"armorerslot", 1, 1}, {"armorerslot_2", 1, 1}, {"armorerslot_3", 1, 1}});
    setVisitorAssignment(0);
    // Guards the table access. For another level the class gets no costs, slots, jobs or decay
    // rate here.
    if (level >= 1 && level <= 3) {
        const Level& row = Levels[level - 1];
        addConstructionCost(&Resources::planks, row.planks);
        addConstructionCost(&Resources::stone, row.stone);
        addConstructionCost(&Resources::tools, row.tools);
        addConstructionCost(&Resources::coins, row.coins);
        addInputSlot(this, &Resources::iron, row.capacity);
        addInputSlot(this, &Resources::leather, row.capacity);
        addInputSlot(this, &Resources::tools, row.capacity);
        addOutputSlot(this, &Resources::weapons, 2 * row.capacity);
        addOutputSlot(this, &Resources::armor, 2 * row.capacity);
        addRepairCost(&Resources::coins, row.repairCoins);
        // Coins are charged at each level, the rest only where the row has an amount: level 1
        // repairs for 183 coins alone, level 2 for 233 coins and 12 stone, level 3 for 333 coins,
        // 14 planks and 12 tools.
        if (row.repairStone > 0) {
            addRepairCost(&Resources::stone, row.repairStone);
        }
        if (row.repairPlanks > 0) {
            addRepairCost(&Resources::planks, row.repairPlanks);
        }
        if (row.repairTools > 0) {
            addRepairCost(&Resources::tools, row.repairTools);
        }
        // Level 1 gives 1/3600 and level 3 gives 1/10800, so a higher level decays more slowly.
        setDecayRate(1.0f / row.lifetime);
        if (row.categoryKey) {
            addRequiredKey(row.categoryKey);
        }
        // Weapons first: the first job that takes a workplace is the weapons job.
        addLevelJob(this, makeCraftsmanJob("weaponsmith", &Resources::tools, &Resources::weapons, 25.0f),
                    anvils);
        addLevelJob(this, makeCraftsmanJob("armorer", &Resources::leather, &Resources::armor, 20.0f), anvils);
        // One more armorer than the level.
        setMaxWorkers(level + 1);
    }
    // One icon for both products.
    setOutputIcon("res_armory.png");
}

game::drawables::IDrawable* Armory::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("ArmoryDrawable", building);
}

} // namespace varnholt
