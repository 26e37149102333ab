/*
 * Describes a workshop that turns gold and tools into jewelry. The constructor sets the shared
 * part and the work places first, and returns there for a level outside 1 to 3. For the others,
 * the table row supplies costs, stock sizes, repair, decay and level key, while the recipe and its
 * production time are the same for the three levels.
 */
#include "content/buildings/Goldsmith.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/eco/Resource.h"

#include <utility>
#include <vector>

namespace varnholt {

using game::eco::Resource;
using game::eco::Resources;

namespace {

// The capacity is the stock of tools; the stocks of gold and jewelry are twice as large. A null
// categoryKey means that the level needs no key of its own.
struct Level {
    std::vector<std::pair<const Resource*, float>> costs;
    float capacity;
    std::vector<std::pair<const Resource*, float>> repairs;
    float lifetime;
    const char* categoryKey;
};

// The rows are built on the first call and shared by later ones. They are stored from level 1
// upwards, so the row of a level is at level - 1.
const std::vector<Level>& levels()
{
    static const std::vector<Level> rows = {
        {{{&Resources::wood, 30},
          {&Resources::planks, 20},
          {&Resources::stone, 15},
          {&Resources::tools, 15},
          {&Resources::coins, 670}},
         10,
         {{&Resources::coins, 223}},
         5400,
         nullptr},
        {{{&Resources::wood, 40},
          {&Resources::stone, 20},
          {&Resources::planks, 30},
          {&Resources::tools, 25},
          {&Resources::coins, 850}},
         40,
         {{&Resources::stone, 10}, {&Resources::coins, 283}},
         9000,
         "building_level_2_processing"},
        {{{&Resources::wood, 50},
          {&Resources::planks, 45},
          {&Resources::stone, 30},
          {&Resources::tools, 30},
          {&Resources::coins, 1000}},
         120,
         {{&Resources::planks, 20}, {&Resources::tools, 15}, {&Resources::coins, 333}},
         12600,
         "building_level_3_processing"},
    };
    return rows;
}

} // namespace

Goldsmith::Goldsmith(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_GOLDSMITH");
    setInfoTextId("T_GAME_BUILDING_INFO_GOLDSMITH");
    addRequiredKey("building_mint_constructed");
    setEntryMask(EntryNorthEast, 0x0000);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x00FF);
    setEntryMask(EntryNorthWest, 0x0000);
    // The three places share the coordinates 2, 2. They are made before the level check and handed
    // to the job at the end.
    const auto benches =
        addWorkPlaces(this, {{"goldsmith1", 2, 2}, {"goldsmith2", 2, 2}, {"goldsmith3", 2, 2}});
    setVisitorAssignment(0);
    if (level < 1 || level > 3) {
        return;
    }
    const Level& row = levels()[static_cast<std::size_t>(level - 1)];
    for (const auto& [resource, amount] : row.costs) {
        addConstructionCost(resource, amount);
    }
    addInputSlot(this, &Resources::tools, row.capacity);
    // The recipe uses 2 gold for each tool, so full stocks run out together: at level 1, 10 tools
    // and 20 gold last for 10 runs. Those runs yield 30 jewelry, more than the 20 the output slot
    // holds, so goods must be carried off in between.
    addInputSlot(this, &Resources::gold, 2 * row.capacity);
    // The jewelry slot gives the output icon.
    addOutputSlot(this, &Resources::jewelry, 2 * row.capacity);
    for (const auto& [resource, amount] : row.repairs) {
        addRepairCost(resource, amount);
    }
    setDecayRate(1.0f / row.lifetime);
    if (row.categoryKey) {
        addRequiredKey(row.categoryKey);
    }
    auto* job =
        new ProductionUnit(game::eco::ResourceList{{&Resources::gold, 2.0f}, {&Resources::tools, 1.0f}},
                           game::eco::ResourceAmount{&Resources::jewelry, 3.0f});
    job->setProductionTime(16.0f);
    job->setAttributes("townie", "");
    addLevelJob(this, job, benches);
}

game::drawables::IDrawable* Goldsmith::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("GoldsmithDrawable", building);
}

} // namespace varnholt
