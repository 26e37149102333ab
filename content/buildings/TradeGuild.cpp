/*
 * Sets up a 4 x 4 storage building by level and keeps the automatic-trade orders in step with the
 * trade guilds still standing. When one is demolished, onDemolished finds the highest level among
 * the others on the map and passes it to trimOrders, which overwrites the surplus slots with empty
 * items. The orders are reached through the game instance, not the building, so they have to be
 * trimmed explicitly.
 */
#include "content/buildings/TradeGuild.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/AutoTrade.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/TileMap.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>

namespace varnholt {

using game::eco::Resources;

TradeGuild::TradeGuild(int level) : BasicStorageBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_TRADEGUILD");
    setInfoTextId("T_GAME_BUILDING_INFO_TRADEGUILD");
    addRequiredKey("building_market_constructed");
    addStorageSlots(this);
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0);
    setEntryMask(EntryNorthWest, 0);
    for (const char* name : {"tradeguild1", "tradeguild2"}) {
        auto* slot = new game::map::VisitorSlotInfo(name);
        slot->owner = this;
        // Both slots use the same tile, (3, 2) in the last column, but each has its own queue of
        // up to three.
        slot->anchors.emplace_back(3, 2);
        slot->maxQueued = 3;
        addVisitorSlot(slot);
    }

    switch (level) {
    case 1:
        addConstructionCost(&Resources::tools, 20.0f);
        addConstructionCost(&Resources::planks, 15.0f);
        addConstructionCost(&Resources::stone, 30.0f);
        addConstructionCost(&Resources::coins, 1175.0f);
        // The coins for repair are a third of those for construction, rounded: 1175 / 3 gives 392,
        // and the later levels follow with 550 and 667.
        addRepairCost(&Resources::coins, 392.0f);
        // The rate is the reciprocal of a lifetime in seconds: 7200 here, then 10800 and 14400, so
        // higher levels wear more slowly.
        setDecayRate(1.0f / 7200.0f);
        setStockyardCapacity(250.0f);
        setAccommodation(100);
        break;
    case 2:
        addConstructionCost(&Resources::tools, 35.0f);
        addConstructionCost(&Resources::planks, 30.0f);
        addConstructionCost(&Resources::stone, 45.0f);
        addConstructionCost(&Resources::coins, 1650.0f);
        addRepairCost(&Resources::planks, 10.0f);
        addRepairCost(&Resources::coins, 550.0f);
        setDecayRate(1.0f / 10800.0f);
        setStockyardCapacity(500.0f);
        setAccommodation(200);
        addRequiredKey("building_level_2_special");
        break;
    case 3:
        addConstructionCost(&Resources::tools, 45.0f);
        addConstructionCost(&Resources::planks, 45.0f);
        addConstructionCost(&Resources::stone, 60.0f);
        addConstructionCost(&Resources::coins, 2000.0f);
        addRepairCost(&Resources::planks, 15.0f);
        addRepairCost(&Resources::stone, 20.0f);
        addRepairCost(&Resources::coins, 667.0f);
        setDecayRate(1.0f / 14400.0f);
        setStockyardCapacity(750.0f);
        setAccommodation(400);
        addRequiredKey("building_level_3_special");
        break;
    default:
        break;
    }
}

game::drawables::IDrawable* TradeGuild::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("TradeGuildDrawable", building);
}

void TradeGuild::onDemolished(game::map::Building* building, game::map::TileMap* map, int x, int y,
                              const std::string& cause)
{
    AbstractBuildingClass::onDemolished(building, map, x, y, cause);
    game::GameInstance* game = map ? map->getGame() : nullptr;
    if (!game || !game->getAutoTrade()) {
        return;
    }
    // The cache of the level-1 object holds the trade guilds of every level.
    int bestLevel = 0;
    for (game::map::Building* guild :
         map->getBuildingsPerClass().getBuildings(getStaticBuildings().tradeGuilds[0].get())) {
        // The building being demolished may still be in the cache, so it is left out by pointer.
        // If no other is found, bestLevel stays 0 and all orders are cleared.
        if (guild != building) {
            bestLevel = std::max(bestLevel, guild->getBuildingClass()->getLevel());
        }
    }
    trimOrders(game->getAutoTrade(), bestLevel);
}

void TradeGuild::trimOrders(game::eco::AutoTrade* autoTrade, int bestLevel)
{
    const int slots = game::eco::AutoTrade::SlotCount;
    // The highest slots are lost first: level 1 starts at slots - 2 and clears two, level 2 clears
    // the last one, and level 3 starts at slots and clears none.
    const int first = bestLevel <= 0 ? 0 : bestLevel + slots - 3;
    for (int slot = std::max(first, 0); slot < slots; ++slot) {
        autoTrade->setItem(slot, std::make_shared<game::eco::AutoTradeItem>());
    }
}

} // namespace varnholt
