// The amount of one resource held somewhere: in the town's global store, in a building's resource
// slot or in the player's profile. Stocks that share storage room belong to one Stockyard, whose
// capacity is a base value plus what its providers contribute; every change of a stock is
// clamped so that the stocks of a stockyard never hold more than its capacity together.
// Listeners hear of a change only when the next whole unit (the ceiling) of the amount changes,
// which keeps the user interface quiet during fractional production. Goods that a carrier is
// about to fetch are reserved and do not count as available. Main thread only.
#pragma once

#include "game/eco/ResourceList.h"
#include "game/eco/StockListener.h"

#include "framework/core/ListenerSupport.h"

#include <memory>
#include <vector>

namespace game::eco {

class Resource;

class Stockyard : public glimmerix::ListenerSupport<StockyardListener> {
public:
    explicit Stockyard(float capacity) : m_baseCapacity(capacity), m_capacity(capacity) {}
    Stockyard(const Stockyard&) = delete;
    Stockyard& operator=(const Stockyard&) = delete;

    float getBaseCapacity() const { return m_baseCapacity; }
    void setBaseCapacity(float capacity) { m_baseCapacity = capacity; }
    // The base capacity plus the providers' contributions, as of the last updateCapacity.
    float getCapacity() const { return m_capacity; }

    // Providers are added and removed by their owners, who then call updateCapacity.
    void addProvider(IStockyardProvider* provider);
    void removeProvider(IStockyardProvider* provider);
    const std::vector<IStockyardProvider*>& getProviders() const { return m_providers; }
    // Recomputes the capacity; when it changed, tells the listeners first to last.
    void updateCapacity();

    // The sum of the unreserved amounts of the stocks.
    float getStoredAmount() const;
    // The sum of the amounts of the stocks (reservations included).
    float getTotalAmount() const;
    // The room left: max(capacity - total amount, 0).
    float getFreeRoom() const;
    std::vector<Stock*> getStocks() const { return m_stocks; }

private:
    friend class Stock;

    std::vector<Stock*> m_stocks;
    std::vector<IStockyardProvider*> m_providers;
    float m_baseCapacity = 0.0f;
    float m_capacity = 0.0f;
};

class Stock {
public:
    // A stock in a stockyard of its own with that capacity (infinity allowed).
    Stock(const Resource* resource, float capacity);
    // A stock that shares the stockyard's room.
    Stock(const Resource* resource, std::shared_ptr<Stockyard> stockyard);
    // Asks every reservation's owner to release it and deletes it; leaves the stockyard.
    ~Stock();
    Stock(const Stock&) = delete;
    Stock& operator=(const Stock&) = delete;

    const Resource* getResource() const { return m_resource; }
    float getAmount() const { return m_amount; }
    const std::shared_ptr<Stockyard>& getStockyard() const { return m_stockyard; }

    // Adds a signed amount, kept between 0 and the stockyard's free room. A full stockyard
    // changes nothing, whatever the sign.
    void add(float delta);
    // Removes up to `request` and answers what was taken.
    ResourceAmount take(float request);
    // Sets the amount clamped to 0 and the room the other stocks leave (a saved amount).
    void setClamped(float amount);
    // Adds a positive amount without the capacity clamp (goods bought from the merchant).
    void addUnclamped(float amount);

    // The amount minus the outgoing reservations, not below 0.
    float getUnreservedAmount() const;
    int getUnreservedAmountInt() const;
    // How full the stockyard is: 0..1; 0.5 while an unlimited stockyard holds anything.
    float getFillLevel() const;

    // Tells the listeners, last registered first, over the live list.
    void notifyChanged(float oldAmount, float newAmount);

    // Listeners register once and unregister their last occurrence.
    void addListener(StockListener* listener);
    void removeListener(StockListener* listener);
    const std::vector<StockListener*>& getListeners() const { return m_listeners.getListeners(); }

    // Lists the reservation and tells the listeners that the available amount moved.
    void addReservation(StockReservation* reservation);
    void removeReservation(StockReservation* reservation);
    const std::vector<StockReservation*>& getReservations() const { return m_reservations; }

private:
    // Stores the new amount and notifies when its whole-unit value changed.
    void store(float newAmount);
    // The capacity minus the other stocks of the stockyard, not below 0.
    float getRoom() const;

    glimmerix::ListenerSupport<StockListener> m_listeners;
    const Resource* m_resource = nullptr;
    float m_amount = 0.0f;
    std::shared_ptr<Stockyard> m_stockyard;
    std::vector<StockReservation*> m_reservations;
};

} // namespace game::eco
