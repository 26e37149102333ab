/*
 * Plans and carries out the movement of goods between resource slots. A reservation is entered
 * with the manager, its unit and the stocks at its ends; it leaves those lists through release,
 * either when it is given up or as the first step of complete, which then moves the goods and
 * deletes it. Beside this, the manager keeps a list of slots waiting for pick-up, which can be
 * sorted by urgency, and a list of idle units. These two lists are changed without taking the
 * mutex.
 */
#include "game/world/TransportManager.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"

#include <algorithm>
#include <mutex>

namespace game::map {

TransportReservation::TransportReservation(TransportManager* manager, ResourceSlot* source,
                                           ResourceSlot* target, Unit* unit, const eco::Resource* resource,
                                           float amount)
    : m_source(source), m_target(target), m_unit(unit), m_resource(resource), m_amount(amount),
      m_manager(manager)
{
}

bool TransportReservation::isOutgoingFrom(const eco::Stock* stock) const
{
    return m_source && m_source->getStock() == stock;
}

bool TransportReservation::isIncomingTo(const eco::Stock* stock) const
{
    return m_target && m_target->getStock() == stock;
}

void TransportReservation::releaseFromOwner()
{
    m_manager->release(this);
}

TransportManager::TransportManager(std::shared_ptr<glimmerix::Mutex> mutex, GameInstance* game)
    : m_mutex(std::move(mutex)), m_game(game)
{
    // Without a mutex from the caller the manager makes its own, so the methods below can lock
    // without a null check.
    if (!m_mutex) {
        m_mutex = std::make_shared<glimmerix::Mutex>();
    }
}

TransportManager::~TransportManager() = default;

// The slot must not be null, as its stock names the resource. The unit may be null; add then skips
// the unit's part.
TransportReservation* TransportManager::reserveOutgoing(float amount, ResourceSlot* source, Unit* unit)
{
    auto* reservation =
        new TransportReservation(this, source, nullptr, unit, source->getStock()->getResource(), amount);
    add(reservation);
    return reservation;
}

TransportReservation* TransportManager::reserveIncoming(float amount, ResourceSlot* target, Unit* unit)
{
    auto* reservation =
        new TransportReservation(this, nullptr, target, unit, target->getStock()->getResource(), amount);
    add(reservation);
    return reservation;
}

void TransportManager::add(TransportReservation* reservation)
{
    std::lock_guard<glimmerix::Mutex> guard(*m_mutex);
    m_reservations.push_back(reservation);
    if (Unit* unit = reservation->getUnit()) {
        // The unit's previous reservation is released and deleted.
        unit->setReservation(reservation);
    }
    if (ResourceSlot* source = reservation->getSource()) {
        source->getStock()->addReservation(reservation);
    }
    if (ResourceSlot* target = reservation->getTarget()) {
        target->getStock()->addReservation(reservation);
    }
}

// Undoes what add did and also takes the unit out of the source building's visitor queues. The
// object itself is not deleted, so complete can go on reading it.
void TransportManager::release(TransportReservation* reservation)
{
    std::lock_guard<glimmerix::Mutex> guard(*m_mutex);
    const auto end = std::remove(m_reservations.begin(), m_reservations.end(), reservation);
    if (end == m_reservations.end()) {
        return;
    }
    // Leaves the manager's list before the unit and the stocks are told. If one of them calls
    // release again for the same reservation, that call finds nothing and returns.
    m_reservations.erase(end, m_reservations.end());
    Unit* unit = reservation->getUnit();
    if (unit) {
        unit->dropReservation(reservation);
    }
    if (ResourceSlot* source = reservation->getSource()) {
        source->getStock()->removeReservation(reservation);
        if (unit) {
            source->getBuilding()->removeFromVisitorQueues(unit);
        }
    }
    if (ResourceSlot* target = reservation->getTarget()) {
        target->getStock()->removeReservation(reservation);
    }
}

// Ends the life of the reservation, which must come from new and must not be used by the caller
// afterwards. With both a source and a target, the unit picks up and delivers within this one
// call.
void TransportManager::complete(TransportReservation* reservation)
{
    std::lock_guard<glimmerix::Mutex> guard(*m_mutex);
    // Must come before take, so that the stock no longer counts these goods as reserved.
    release(reservation);
    Unit* unit = reservation->getUnit();
    if (ResourceSlot* source = reservation->getSource()) {
        // The unit carries what take returned, not the amount that was reserved.
        const eco::ResourceAmount taken = source->getStock()->take(reservation->getAmount());
        if (unit) {
            unit->setCarried(taken);
        }
    }
    if (ResourceSlot* target = reservation->getTarget()) {
        // A copy, because the unit's hands are emptied before onDelivered is told what arrived.
        // Without a unit it is empty and nothing is added to the stock.
        const eco::ResourceAmount carried = unit ? unit->getCarried() : eco::ResourceAmount();
        const eco::Resource* resource = target->getStock()->getResource();
        if (carried.resource && resource && carried.resource->getIndex() == resource->getIndex()) {
            target->getStock()->add(carried.amount);
        }
        if (unit) {
            unit->setCarried({});
        }
        Building* building = target->getBuilding();
        building->getBuildingClass()->onDelivered(building, unit, carried);
    }
    if (reservation->countsAsProduction() && m_game) {
        // Reports the reserved amount, not the amount that was actually moved.
        m_game->notifyResourceProduced(unit, reservation->getResource(), reservation->getAmount());
    }
    delete reservation;
}

void TransportManager::requestPickup(ResourceSlot* slot)
{
    // A slot is listed at most once, which lets cancelPickup stop after a single removal. The
    // search starts at the back, where the newest requests are.
    if (std::find(m_pickupRequests.rbegin(), m_pickupRequests.rend(), slot) == m_pickupRequests.rend()) {
        m_pickupRequests.push_back(slot);
    }
}

bool TransportManager::cancelPickup(ResourceSlot* slot)
{
    auto it = std::find(m_pickupRequests.rbegin(), m_pickupRequests.rend(), slot);
    if (it == m_pickupRequests.rend()) {
        return false;
    }
    // Turns the reverse iterator into a forward one for the same element: for index 2 of 4, it is
    // rbegin + 1, and the base of the next one is begin + 2.
    m_pickupRequests.erase(std::next(it).base());
    return true;
}

void TransportManager::cancelPickups(Building* building)
{
    for (ResourceSlot* slot : building->getResourceSlots()) {
        cancelPickup(slot);
    }
}

bool TransportManager::setIdle(Unit* unit, bool idle)
{
    auto it = std::find(m_idleUnits.begin(), m_idleUnits.end(), unit);
    if (idle) {
        if (it == m_idleUnits.end()) {
            m_idleUnits.push_back(unit);
        }
        return true;
    }
    if (it != m_idleUnits.end()) {
        m_idleUnits.erase(it);
    }
    return false;
}

// sortPickupRequests works out the same key on its own, so a change to the rule has to be made in
// both places.
bool TransportManager::hasHigherPickupPriority(const ResourceSlot* a, const ResourceSlot* b)
{
    auto fill = [](const ResourceSlot* slot) {
        return slot->getDefinition()->hasFlag(ResourceSlotInfo::HasTransportPriority)
                   ? 0.9f
                   : slot->getStock()->getFillLevel();
    };
    return fill(a) > fill(b);
}

void TransportManager::sortPickupRequests()
{
    // Each slot's priority once, not once per comparison: carriers sort the whole list for
    // every search.
    std::vector<std::pair<float, ResourceSlot*>> keyed;
    keyed.reserve(m_pickupRequests.size());
    for (ResourceSlot* slot : m_pickupRequests) {
        const float key = slot->getDefinition()->hasFlag(ResourceSlotInfo::HasTransportPriority)
                              ? 0.9f
                              : slot->getStock()->getFillLevel();
        keyed.emplace_back(key, slot);
    }
    // Fill levels of 0.5 and 0.95 and a slot with transport priority come out as 0.95, 0.9 and
    // 0.5.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        m_pickupRequests[i] = keyed[i].second;
    }
}

} // namespace game::map
