// Goods on the move. A TransportReservation is one planned transport: a unit will take an amount
// out of a source slot, or bring it into a target slot. The game's TransportManager lists every
// reservation, keeps the output slots whose goods wait to be carried away (pick-up requests) and
// the units without a job. A reservation is listed in the manager and in the reservation lists
// of its stocks, which is what makes reserved goods unavailable to others.
//
// Locking: add, release and complete hold the game's recursive map mutex and call one another
// while holding it. The pick-up requests and the idle list belong to the game thread.
#pragma once

#include "framework/core/ActionQueue.h"
#include "game/eco/StockListener.h"

#include <memory>
#include <vector>

namespace game {
class GameInstance;
}

namespace game::eco {
class Resource;
}

namespace game::map {

class Building;
class ResourceSlot;
class TransportManager;
class Unit;

class TransportReservation : public eco::StockReservation {
public:
    TransportReservation(TransportManager* manager, ResourceSlot* source, ResourceSlot* target, Unit* unit,
                         const eco::Resource* resource, float amount);

    ResourceSlot* getSource() const { return m_source; }
    ResourceSlot* getTarget() const { return m_target; }
    Unit* getUnit() const { return m_unit; }
    const eco::Resource* getResource() const { return m_resource; }
    float getAmount() const { return m_amount; }
    void setAmount(float amount) { m_amount = amount; }
    // When set, completing the transport is reported to the game as production.
    bool countsAsProduction() const { return m_countsAsProduction; }
    void setCountsAsProduction(bool counts) { m_countsAsProduction = counts; }
    TransportManager* getManager() const { return m_manager; }

    float getReservedAmount() const override { return m_amount; }
    bool isOutgoingFrom(const eco::Stock* stock) const override;
    bool isIncomingTo(const eco::Stock* stock) const;
    // The stock is going away: the manager releases the reservation (the stock deletes it).
    void releaseFromOwner() override;

private:
    ResourceSlot* m_source;
    ResourceSlot* m_target;
    Unit* m_unit;
    const eco::Resource* m_resource;
    float m_amount;
    bool m_countsAsProduction = false;
    TransportManager* m_manager;
};

class TransportManager {
public:
    // `game` receives the production notices of completed transports; it may be null.
    explicit TransportManager(std::shared_ptr<glimmerix::Mutex> mutex, GameInstance* game = nullptr);
    // Deletes no reservation: they belong to their units.
    ~TransportManager();
    TransportManager(const TransportManager&) = delete;
    TransportManager& operator=(const TransportManager&) = delete;

    // A reservation naming only the source (or only the target) slot, with the resource of that
    // slot's stock; added and returned.
    TransportReservation* reserveOutgoing(float amount, ResourceSlot* source, Unit* unit);
    TransportReservation* reserveIncoming(float amount, ResourceSlot* target, Unit* unit);

    // Lists the reservation in the manager and its stocks; a unit holds one reservation, so an
    // older one of the unit is released and deleted.
    void add(TransportReservation* reservation);
    // Takes the reservation out of every list; the caller deletes it.
    void release(TransportReservation* reservation);
    // Performs the transport and deletes the reservation.
    void complete(TransportReservation* reservation);

    void requestPickup(ResourceSlot* slot);
    bool cancelPickup(ResourceSlot* slot);
    void cancelPickups(Building* building);
    // Idle true lists the unit (once) and answers true; false takes it out and answers false.
    bool setIdle(Unit* unit, bool idle);

    // The order of pick-up candidates: fuller slots first; a slot with transport priority counts
    // as 90 % full.
    static bool hasHigherPickupPriority(const ResourceSlot* a, const ResourceSlot* b);
    // Orders the pick-up requests in place by that priority, equal ones keeping their order.
    void sortPickupRequests();

    const std::vector<TransportReservation*>& getReservations() const { return m_reservations; }
    const std::vector<ResourceSlot*>& getPickupRequests() const { return m_pickupRequests; }
    const std::vector<Unit*>& getIdleUnits() const { return m_idleUnits; }
    std::shared_ptr<glimmerix::Mutex> getMutex() const { return m_mutex; }

private:
    std::vector<TransportReservation*> m_reservations;
    std::shared_ptr<glimmerix::Mutex> m_mutex;
    std::vector<ResourceSlot*> m_pickupRequests;
    std::vector<Unit*> m_idleUnits;
    GameInstance* m_game;
};

} // namespace game::map
