#include "content/buildings/Blacksmith.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/eco/Resource.h"

namespace varnholt {

using game::eco::Resources;

namespace {

struct Level {
    float wood, stone, planks, tools, coins;
    float capacity;
    float repairCoins, repairPlanks, repairStone;
    float lifetime;
    const char* categoryKey;
};

const Level Levels[] = {
    {12, 25, 15, 0, 375, 10, 125, 0, 0, 5400, nullptr},
    {24, 30, 30, 10, 750, 40, 250, 20, 0, 9000, "building_level_2_processing"},
    {28, 40, 30, 20, 1200, 120, 400, 20, 20, 12600, "building_level_3_processing"},
};

} // namespace

Blacksmith::Blacksmith(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_TOOLMAKER");
    setInfoTextId("T_GAME_BUILDING_INFO_TOOLMAKER");
    addRequiredKey("building_mint_constructed");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x00FF);
    setEntryMask(EntryNorthWest, 0);
    // Four work places for at most three workers.
    const auto stoves =
        addWorkPlaces(this, {{"stove", 2, 2}, {"stove2", 1, 2}, {"stove3", 1, 2}, {"stove4", 2, 2}});
    setVisitorAssignment(0);
    if (level < 1 || level > 3) {
        return;
    }

    const Level& row = Levels[level - 1];
    applyLevelCosts(this, {{{&Resources::wood, row.wood},
                            {&Resources::stone, row.stone},
                            {&Resources::planks, row.planks},
                            {&Resources::tools, row.tools},
                            {&Resources::coins, row.coins}},
                           {{&Resources::coins, row.repairCoins},
                            {&Resources::planks, row.repairPlanks},
                            {&Resources::stone, row.repairStone}},
                           row.lifetime,
                           row.categoryKey});
    addInputSlot(this, &Resources::wood, row.capacity);
    addInputSlot(this, &Resources::iron, row.capacity);
    addOutputSlot(this, &Resources::tools, 2 * row.capacity);
    auto* job =
        new ProductionUnit(game::eco::ResourceList{{&Resources::wood, 1.0f}, {&Resources::iron, 1.0f}},
                           game::eco::ResourceAmount{&Resources::tools, 2.0f});
    job->setProductionTime(24.0f);
    job->setAttributes("craftsman", "");
    addLevelJob(this, job, stoves);
}

game::drawables::IDrawable* Blacksmith::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("BlacksmithDrawable", building);
}

} // namespace varnholt
