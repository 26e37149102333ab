/*
 * Defines the marketplace and two helpers for public buildings, one feeding a satisfaction at the
 * start of a game and one rating a building by its durability. The constructor sets up visitor
 * places, shared goods and the values of each level. Once a market stands, its rating goes to the
 * economy as the quality of service. Demolition and fire both finish the base class's work first
 * and then let the merchant check his building again.
 */
#include "content/buildings/Marketplace.h"

#include "content/buildings/BuildingDrawables.h"
#include "game/eco/Economy.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::Building;
using game::map::ResourceSlotInfo;
using game::map::TileMap;

namespace {

// Does nothing without a map, a game or a merchant, so both removal callbacks can call it
// unconditionally.
void recheckMerchant(TileMap* map)
{
    game::GameInstance* game = map ? map->getGame() : nullptr;
    if (game && game->getMerchant()) {
        game->getMerchant()->checkBuilding();
    }
}

} // namespace

// The samples carry no unit, hence the null first argument. Without a game or an economy the call
// has no effect.
void feedSatisfactionOnNewGame(game::GameInstance* game, const std::string& satisfaction)
{
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;
    if (!economy) {
        return;
    }
    for (int i = 0; i < 10; ++i) {
        economy->satisfyNeed(nullptr, satisfaction, 1.0f);
    }
}

float serviceQuality(const Building* building)
{
    const std::vector<float>& levels = building->getBuildingClass()->getDurabilityLevels();
    const float durability = building->getDurability();
    if (levels.empty()) {
        return durability;
    }
    const float threshold = levels.back();
    // The second test keeps a zero or negative threshold away from the division below.
    if (durability >= threshold || threshold <= 0.0f) {
        return 1.0f;
    }
    return durability / threshold;
}

Marketplace::Marketplace(int level) : AbstractBuildingClass("building_market", level, 5, 5, 0)
{
    setNameTextId("T_GAME_BUILDING_MARKETSQUARE");
    setInfoTextId("T_GAME_BUILDING_INFO_MARKETSQUARE");
    setEntryMask(EntryNorthEast, 0x0000);
    // Only this side is open; the visitor anchors at (4, 3) lie in the last column of the 5 x 5
    // ground.
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x0000);
    setEntryMask(EntryNorthWest, 0x0000);
    addRequiredKey("building_sawmill_constructed");
    addUnlockKey(MerchantKey);
    // Two places with three queued visitors each make room for six in the queues.
    for (const char* name : {"market1", "market2"}) {
        auto* slot = new game::map::VisitorSlotInfo(name);
        slot->owner = this;
        slot->anchors.emplace_back(4, 3);
        slot->maxQueued = 3;
        addVisitorSlot(slot);
    }
    // These goods are drawn from the town's stock and held in the shared stockyard, so the slots
    // have no capacity of their own and pass 0. Consumable is what sets them apart from the
    // castle's slots.
    const std::uint32_t goods = ResourceSlotInfo::Input | ResourceSlotInfo::Output |
                                ResourceSlotInfo::Consumable | ResourceSlotInfo::UseGlobalStock |
                                ResourceSlotInfo::UseSharedStockyard;
    for (const game::eco::Resource* resource : {&Resources::fish, &Resources::juice, &Resources::bread,
                                                &Resources::jewelry, &Resources::cloths, &Resources::meat}) {
        addResourceSlot(ResourceSlotInfo(0.0f, resource, goods));
    }

    float capacity = 0.0f;
    float lifetime = 0.0f;
    switch (level) {
    case 1:
        addConstructionCost(&Resources::wood, 25.0f);
        addConstructionCost(&Resources::planks, 18.0f);
        addConstructionCost(&Resources::stone, 30.0f);
        addConstructionCost(&Resources::coins, 750.0f);
        addRepairCost(&Resources::coins, 250.0f);
        capacity = 100.0f;
        lifetime = 9000.0f;
        break;
    case 2:
        addConstructionCost(&Resources::wood, 20.0f);
        addConstructionCost(&Resources::planks, 25.0f);
        addConstructionCost(&Resources::stone, 40.0f);
        addConstructionCost(&Resources::tools, 15.0f);
        addConstructionCost(&Resources::coins, 950.0f);
        addRepairCost(&Resources::planks, 10.0f);
        addRepairCost(&Resources::coins, 317.0f);
        addRequiredKey("building_level_2_happiness");
        capacity = 200.0f;
        lifetime = 12600.0f;
        break;
    case 3:
        addConstructionCost(&Resources::wood, 25.0f);
        addConstructionCost(&Resources::planks, 30.0f);
        addConstructionCost(&Resources::tools, 20.0f);
        addConstructionCost(&Resources::coins, 1100.0f);
        addRepairCost(&Resources::planks, 15.0f);
        addRepairCost(&Resources::stone, 20.0f);
        addRepairCost(&Resources::coins, 367.0f);
        addRequiredKey("building_level_3_happiness");
        capacity = 400.0f;
        lifetime = 16200.0f;
        break;
    default:
        break;
    }
    // A lifetime above 0 doubles as the sign of a known level. For any other level it is still 0,
    // and skipping the block avoids dividing by it.
    if (lifetime > 0.0f) {
        setStockyardCapacity(capacity);
        // Accommodation takes the same number as the stockyard, 100, 200 or 400, but is fixed
        // here, while the stockyard figure is scaled by the modifier when queried.
        setAccommodation(static_cast<std::int32_t>(capacity));
        setDecayRate(1.0f / lifetime);
    }
    setOutputIcon("satisfaction_icon_market.png");
}

// With a modifier of 1.2, a level 1 market answers 100 * 1.2 = 120. Without a game or its modifier
// set the stored value is returned unchanged.
float Marketplace::getStockyardCapacity(game::GameInstance* game) const
{
    const float capacity = AbstractBuildingClass::getStockyardCapacity(game);
    if (!game || !game->getModifiers()) {
        return capacity;
    }
    return capacity * game->getModifiers()->getValue("mod_warehouse_capacity");
}

void Marketplace::onGameStarted(Building* building)
{
    feedSatisfactionOnNewGame(building->getGame(), SatisfactionId);
}

// The base class runs first, so the quality is read from the building as completion leaves it. A
// map without a game or an economy skips the service but not the completion.
void Marketplace::onConstructed(Building* building, TileMap* map, int x, int y)
{
    AbstractBuildingClass::onConstructed(building, map, x, y);
    game::GameInstance* game = map ? map->getGame() : nullptr;
    if (game && game->getEconomy()) {
        game->getEconomy()->consume(nullptr, building, SatisfactionId, serviceQuality(building));
    }
}

// The order matters: the base class handles the removal before the merchant's check, which would
// otherwise judge the town as it was before.
void Marketplace::onDemolished(Building* building, TileMap* map, int x, int y, const std::string& cause)
{
    AbstractBuildingClass::onDemolished(building, map, x, y, cause);
    recheckMerchant(map);
}

// Fire takes a callback of its own, so the merchant's check has to be repeated here for a market
// lost this way.
void Marketplace::onBurntDown(Building* building, TileMap* map, int tileX, int tileY)
{
    AbstractBuildingClass::onBurntDown(building, map, tileX, tileY);
    recheckMerchant(map);
}

game::drawables::IDrawable* Marketplace::createDrawable(Building* building)
{
    return createBuildingDrawable("MarketplaceDrawable", building);
}

} // namespace varnholt
