#include "content/buildings/Coaler.h"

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
    float repairPlanks, repairStone, repairCoins;
    float lifetime;
    const char* categoryKey;
};

const Level Levels[] = {
    {15, 10, 15, 0, 200, 10, 0, 0, 67, 5400, nullptr},
    {20, 20, 20, 0, 400, 40, 10, 0, 133, 9000, "building_level_2_processing"},
    {30, 0, 30, 15, 500, 120, 10, 10, 167, 12600, "building_level_3_processing"},
};

} // namespace

Coaler::Coaler(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_COALER");
    setInfoTextId("T_GAME_BUILDING_INFO_COALER");
    addRequiredKey("building_lumberjack_constructed");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x0004);
    setEntryMask(EntrySouthWest, 0x0006);
    setEntryMask(EntryNorthWest, 0);
    const auto places = addWorkPlaces(this, {{"coaler1", 2, 2}, {"coaler2", 2, 2}, {"coaler3", 2, 2}});
    setVisitorAssignment(0);
    if (level < 1 || level > 3) {
        return;
    }

    const Level& row = Levels[level - 1];
    applyLevelCosts(this, {{{&Resources::wood, row.wood},
                            {&Resources::planks, row.planks},
                            {&Resources::stone, row.stone},
                            {&Resources::tools, row.tools},
                            {&Resources::coins, row.coins}},
                           {{&Resources::planks, row.repairPlanks},
                            {&Resources::stone, row.repairStone},
                            {&Resources::coins, row.repairCoins}},
                           row.lifetime,
                           row.categoryKey});
    addInputSlot(this, &Resources::wood, row.capacity);
    addOutputSlot(this, &Resources::coal, 2 * row.capacity);
    auto* job = new ProductionUnit(game::eco::ResourceList{{&Resources::wood, 1.0f}},
                                   game::eco::ResourceAmount{&Resources::coal, 4.0f});
    job->setProductionTime(14.0f);
    job->setAttributes("townie", "");
    addLevelJob(this, job, places);
}

game::drawables::IDrawable* Coaler::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("CoalerDrawable", building);
}

} // namespace varnholt
