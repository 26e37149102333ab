/*
 * Sets up a 3 x 3 storage building by level. The constructor first gives every object the storage
 * slots, entries and carrier job, then takes costs, stockyard capacity and number of workers from
 * the level's row in levelData. The capacity sits beside LevelData in the row because it is
 * applied by a separate call.
 */
#include "content/buildings/Warehouse.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/ProductionLevel.h"
#include "content/townsfolk/TransporterUnit.h"
#include "game/eco/Resource.h"

namespace varnholt {

using game::eco::Resources;

namespace {

struct Level {
    LevelData data;
    float capacity;
};

Level levelData(int level)
{
    switch (level) {
    case 1:
        // The coins for repair are a third of those for construction: 800 / 3 rounds to 267, 600
        // gives 200 and 1000 rounds to 333.
        return {{{{&Resources::wood, 35},
                  {&Resources::planks, 20},
                  {&Resources::stone, 25},
                  {&Resources::coins, 800}},
                 5400,
                 {{&Resources::coins, 267}},
                 {},
                 {},
                 2},
                250};
    case 2:
        return {{{{&Resources::wood, 40},
                  {&Resources::planks, 30},
                  {&Resources::stone, 30},
                  {&Resources::tools, 15},
                  {&Resources::coins, 600}},
                 9000,
                 {{&Resources::planks, 15}, {&Resources::coins, 200}},
                 {},
                 {},
                 3},
                500};
    // Reached for level 3 alone, as the constructor checks the range before calling.
    default:
        return {{{{&Resources::wood, 50},
                  {&Resources::planks, 50},
                  {&Resources::stone, 40},
                  {&Resources::tools, 40},
                  {&Resources::coins, 1000}},
                 12600,
                 {{&Resources::planks, 30}, {&Resources::stone, 20}, {&Resources::coins, 333}},
                 {},
                 {},
                 4},
                1000};
    }
}

} // namespace

Warehouse::Warehouse(int level) : BasicStorageBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_WAREHOUSE");
    setInfoTextId("T_GAME_BUILDING_INFO_WAREHOUSE");
    addRequiredKey("building_market_constructed");
    addStorageSlots(this);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x00FF);
    // The building class takes ownership of the job, so it is not deleted here.
    addJob(new TransporterUnit());
    setOutputIcon("info_icon_transporting.png");
    if (level >= 1 && level <= 3) {
        const Level row = levelData(level);
        addLevelData(this, level, "infrastructure", row.data, {});
        // The capacity doubles with each level: 250, 500, 1000.
        setStockyardCapacity(row.capacity);
        // Follows addJob, which raises a count of zero to one, so that the level's own number is
        // the one that stands.
        setMaxWorkers(row.data.workers);
    }
}

game::drawables::IDrawable* Warehouse::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("WarehouseDrawable", building);
}

} // namespace varnholt
