/*
 * Binds a stock to a building for as long as the slot lives. Both constructors end in
 * registerWithStock, which enters the slot as capacity provider and as listener, and the
 * destructor takes both entries back. From then on stockChanged drives everything: it refreshes
 * the cached fill level first, then tells the building's listeners, and then settles pick-up
 * requests, tickets, regrowth and demolition from the stock's current state.
 */
#include "game/world/ResourceSlot.h"

#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::map {

ResourceSlot::ResourceSlot(Building* building, const ResourceSlotInfo* definition)
    : m_definition(definition), m_building(building),
      m_stock(new eco::Stock(definition->resource, std::make_shared<eco::Stockyard>(0.0f))), m_ownsStock(true)
{
    registerWithStock();
}

ResourceSlot::ResourceSlot(Building* building, const ResourceSlotInfo* definition, eco::Stock* sharedStock)
    : m_definition(definition), m_building(building), m_stock(sharedStock), m_ownsStock(false)
{
    registerWithStock();
}

void ResourceSlot::registerWithStock()
{
    eco::Stockyard* stockyard = m_stock->getStockyard().get();
    const std::vector<eco::IStockyardProvider*>& providers = stockyard->getProviders();
    // The search keeps the slot from being listed twice, and the capacity is brought up to date
    // only when the list has changed.
    if (std::find(providers.begin(), providers.end(), this) == providers.end()) {
        stockyard->addProvider(this);
        stockyard->updateCapacity();
    }
    m_stock->addListener(this);
    // Without this the cached level would stay at 0 until the first change of a stock that may
    // already hold goods.
    refreshCachedFill();
}

ResourceSlot::~ResourceSlot()
{
    if (m_building->getMap()) {
        if (TransportManager* transports = m_building->getMap()->getGame()
                                               ? m_building->getMap()->getGame()->getTransportManager()
                                               : nullptr) {
            transports->cancelPickup(this);
        }
    }
    m_stock->removeListener(this);
    eco::Stockyard* stockyard = m_stock->getStockyard().get();
    const std::vector<eco::IStockyardProvider*>& providers = stockyard->getProviders();
    if (std::find(providers.begin(), providers.end(), this) != providers.end()) {
        stockyard->removeProvider(this);
        stockyard->updateCapacity();
    }
    // Only a stock made by the first constructor is deleted, and only now, since the steps above
    // still reach the stockyard through it.
    if (m_ownsStock) {
        delete m_stock;
    }
}

float ResourceSlot::getCapacity()
{
    // An unlimited capacity skips the factor, because infinity times a factor of 0 would give NaN.
    if (std::isinf(m_definition->capacity) && m_definition->capacity > 0.0f) {
        return std::numeric_limits<float>::infinity();
    }
    const BuildingClass* owner = m_definition->owner ? m_definition->owner : m_building->getBuildingClass();
    const float factor = owner->getCapacityFactor(m_definition, m_building);
    // Rounds to the nearest whole number, halves upwards: a capacity of 10 with a factor of 1.25
    // gives 12.5, then 13.0 after adding 0.5, so 13.
    return std::trunc(m_definition->capacity * factor + 0.5f);
}

float ResourceSlot::getUnreservedAmount() const
{
    return m_stock->getUnreservedAmount();
}

float ResourceSlot::getIncomingAmount() const
{
    float incoming = 0.0f;
    for (const eco::StockReservation* reservation : m_stock->getReservations()) {
        // Reservations of other kinds give null here and are passed over, as are transports that
        // are not incoming to this stock.
        auto* transport = dynamic_cast<const TransportReservation*>(reservation);
        if (transport && transport->isIncomingTo(m_stock)) {
            incoming += transport->getAmount();
        }
    }
    return incoming;
}

namespace {

TransportManager* transportsOf(const Building* building)
{
    TileMap* map = building->getMap();
    GameInstance* game = map ? map->getGame() : nullptr;
    return game ? game->getTransportManager() : nullptr;
}

} // namespace

TransportReservation* ResourceSlot::reserveIncoming(float amount, Unit* unit)
{
    TransportManager* transports = transportsOf(m_building);
    return transports ? transports->reserveIncoming(amount, this, unit) : nullptr;
}

void ResourceSlot::withdrawPickupRequest()
{
    if (TransportManager* transports = transportsOf(m_building)) {
        transports->cancelPickup(this);
    }
}

void ResourceSlot::updateStockFullTicket()
{
    GameInstance* game = m_building->getGame();
    if (!game || !m_definition->hasFlag(ResourceSlotInfo::Output)) {
        return;
    }
    TicketCenter* tickets = game->getTicketCenter();
    const bool global = m_definition->hasFlag(ResourceSlotInfo::UseGlobalStock);
    const bool shared = m_definition->hasFlag(ResourceSlotInfo::UseSharedStockyard);
    // The global ticket has a gap between posting and removal, so that small withdrawals do not
    // make it flicker. With a capacity of 100 it is posted at 100, stays at 97 and goes at 94. The
    // ticket of a slot without the global flag goes as soon as the level is below 1.
    const float fill = m_stock->getFillLevel();
    if (fill >= 1.0f) {
        if (global && shared) {
            static_cast<GlobalStockFullTicket*>(GlobalStockFullTicket::getInstance().get())->setGame(game);
            tickets->postTicket(nullptr, GlobalStockFullTicket::getInstance());
        } else {
            tickets->postTicket(m_building, BuildingStockFullTicket::getInstance());
        }
    } else if (!global) {
        tickets->removeTicket(m_building, BuildingStockFullTicket::getInstance());
    } else if (shared && fill < 0.95f) {
        tickets->removeTicket(nullptr, GlobalStockFullTicket::getInstance());
    }
}

// Needs both Harvest and AutoRespawn, less than one unit in stock and no open reservation. A slot
// with RespawnAsGroup also answers true while a connected building still holds goods, but changes
// no state then; once all of them are empty, the whole group starts regrowing together.
bool ResourceSlot::checkRegrow()
{
    const std::uint32_t needed = ResourceSlotInfo::Harvest | ResourceSlotInfo::AutoRespawn;
    if ((m_definition->flags & needed) != needed || !(m_stock->getAmount() < 1.0f) ||
        !m_stock->getReservations().empty()) {
        return false;
    }
    const int state = m_building->getState();
    if (state == Building::StateRegrow || state == Building::StateDisabled ||
        !m_building->getBuildingClass()->canRegrow(m_building)) {
        return false;
    }
    if (m_definition->hasFlag(ResourceSlotInfo::RespawnAsGroup) && m_building->getMap()) {
        const std::vector<Building*> group = m_building->getConnectedBuildings();
        for (Building* member : group) {
            if (member->getAverageFill() > 0.0f) {
                return true;
            }
        }
        for (Building* member : group) {
            member->setState(Building::StateRegrow);
        }
        return true;
    }
    m_building->setState(Building::StateRegrow);
    return true;
}

void ResourceSlot::refreshCachedFill()
{
    // The path finder reads it under the map mutex.
    std::unique_lock<glimmerix::Mutex> guard;
    TileMap* map = m_building->getMap();
    if (map) {
        guard = map->lock();
    }
    const float fill = m_stock->getFillLevel();
    // Only a change between empty and not empty matters to the path finder. Going from 0.5 to 0.3
    // leaves the step costs alone, while going from 0.3 to 0 drops those under the building. The
    // map's invalidateStepCosts takes the map lock again while guard holds it, so that lock must
    // allow re-entry by the same thread.
    const bool emptied = m_cachedFill.load(std::memory_order_relaxed) == 0.0f;
    m_cachedFill.store(fill, std::memory_order_relaxed);
    if (map && emptied != (fill == 0.0f)) {
        // An emptied harvest lets units walk through its building.
        map->invalidateStepCosts(m_building->getTileX(), m_building->getTileY(), m_building->getWidth(),
                                 m_building->getHeight());
    }
}

void ResourceSlot::stockChanged(eco::Stock* stock, float oldAmount, float newAmount)
{
    refreshCachedFill();
    // A copy, so that a listener may leave or join the building's list during its call without
    // upsetting the loop.
    const std::vector<BuildingListener*> listeners = m_building->getListeners();
    for (BuildingListener* listener : listeners) {
        listener->onResourceSlotChanged(this, oldAmount, newAmount);
    }
    if (m_building->getMap() && m_definition->isOutputOnly()) {
        TransportManager* transports = transportsOf(m_building);
        // An infinite stock files no request, and one whose goods are all reserved gives up the
        // request it had.
        if (transports && getUnreservedAmount() > 0.0f && std::isfinite(m_stock->getAmount())) {
            transports->requestPickup(this);
        } else {
            withdrawPickupRequest();
        }
    }
    updateStockFullTicket();
    checkRegrow();
    // Demolition comes last because the steps above still use the building and the slot.
    if (m_definition->hasFlag(ResourceSlotInfo::DestructWhenEmpty) && m_building->getAverageFill() <= 0.0f) {
        m_building->demolish("other");
    }
}

} // namespace game::map
