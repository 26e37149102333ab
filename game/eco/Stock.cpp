/*
 * Tracks amounts of goods in stocks that share the capacity of a stockyard. Each change of an
 * amount ends in store, which writes it and then tells the listeners if the whole-unit value
 * moved. Reservations leave the amount alone and only lower what counts as unreserved. The
 * capacity is a cached sum, so a change of the base or the providers takes effect only with
 * updateCapacity.
 */
#include "game/eco/Stock.h"

#include <algorithm>
#include <cmath>

namespace game::eco {

namespace {

// Going from 2.3 to 2.9 stays at 3 and is silent; from 2.9 to 3.1 moves to 4 and is reported, as
// is 0.1 to 0.
bool wholeUnitChanged(float oldAmount, float newAmount)
{
    return std::ceil(static_cast<double>(oldAmount)) != std::ceil(static_cast<double>(newAmount));
}

} // namespace

void Stockyard::addProvider(IStockyardProvider* provider)
{
    if (std::find(m_providers.begin(), m_providers.end(), provider) == m_providers.end()) {
        m_providers.push_back(provider);
    }
}

void Stockyard::removeProvider(IStockyardProvider* provider)
{
    auto it = std::find(m_providers.rbegin(), m_providers.rend(), provider);
    if (it != m_providers.rend()) {
        // The base of a reverse iterator lies one element further on, so stepping once before
        // taking it gives the provider that was found.
        m_providers.erase(std::next(it).base());
    }
}

void Stockyard::updateCapacity()
{
    const float oldCapacity = m_capacity;
    float capacity = m_baseCapacity;
    for (IStockyardProvider* provider : m_providers) {
        capacity += provider->getCapacity();
    }
    // Set before the calls, so listeners already see the new capacity. Amounts are not trimmed
    // when it shrinks; the free room just becomes 0.
    m_capacity = capacity;
    if (capacity != oldCapacity) {
        for (std::size_t i = 0; i < m_listeners.size(); ++i) {
            m_listeners[i]->capacityChanged(this, oldCapacity, capacity);
        }
    }
}

float Stockyard::getStoredAmount() const
{
    float sum = 0.0f;
    for (const Stock* stock : m_stocks) {
        sum += stock->getUnreservedAmount();
    }
    return sum;
}

float Stockyard::getTotalAmount() const
{
    float sum = 0.0f;
    for (const Stock* stock : m_stocks) {
        sum += stock->getAmount();
    }
    return sum;
}

float Stockyard::getFreeRoom() const
{
    return std::max(m_capacity - getTotalAmount(), 0.0f);
}

Stock::Stock(const Resource* resource, float capacity)
    : Stock(resource, std::make_shared<Stockyard>(capacity))
{
}

Stock::Stock(const Resource* resource, std::shared_ptr<Stockyard> stockyard)
    : m_resource(resource), m_stockyard(std::move(stockyard))
{
    // The other methods use the stockyard without a null test, so a missing one is replaced by one
    // with no room.
    if (!m_stockyard) {
        m_stockyard = std::make_shared<Stockyard>(0.0f);
    }
    std::vector<Stock*>& stocks = m_stockyard->m_stocks;
    if (std::find(stocks.begin(), stocks.end(), this) == stocks.end()) {
        stocks.push_back(this);
    }
}

Stock::~Stock()
{
    // Releasing takes a reservation off this list (and the other stock's), so walk a copy.
    const std::vector<StockReservation*> reservations = m_reservations;
    // Release has to come before the delete: it takes the reservation out of the other stock's
    // list too, which would otherwise keep a dangling pointer.
    for (auto it = reservations.rbegin(); it != reservations.rend(); ++it) {
        (*it)->releaseFromOwner();
        delete *it;
    }
    std::vector<Stock*>& stocks = m_stockyard->m_stocks;
    stocks.erase(std::remove(stocks.begin(), stocks.end(), this), stocks.end());
}

// This is the highest amount the stock may reach, not what can still be added, since its own
// amount is not subtracted. With capacity 100 and 70 in the others it is 30, even if this stock
// already holds 20.
float Stock::getRoom() const
{
    float others = 0.0f;
    for (const Stock* stock : m_stockyard->m_stocks) {
        if (stock != this) {
            others += stock->m_amount;
        }
    }
    return std::max(m_stockyard->getCapacity() - others, 0.0f);
}

void Stock::store(float newAmount)
{
    const float oldAmount = m_amount;
    m_amount = newAmount;
    if (wholeUnitChanged(oldAmount, newAmount)) {
        notifyChanged(oldAmount, newAmount);
    }
}

void Stock::add(float delta)
{
    if (!(m_stockyard->getFreeRoom() > 0.0f)) {
        return;
    }
    // With a room of 30, an amount of 20 and a delta of 25, the sum of 45 is cut to 30.
    store(std::min(getRoom(), std::max(m_amount + delta, 0.0f)));
}

ResourceAmount Stock::take(float request)
{
    const float taken = std::min(request, m_amount);
    store(std::min(getRoom(), std::max(m_amount - taken, 0.0f)));
    return {m_resource, taken};
}

void Stock::setClamped(float amount)
{
    store(std::min(std::max(amount, 0.0f), getRoom()));
}

void Stock::addUnclamped(float amount)
{
    store(m_amount + amount);
}

float Stock::getUnreservedAmount() const
{
    float reserved = 0.0f;
    for (const StockReservation* reservation : m_reservations) {
        // Incoming reservations are skipped, as those goods are not here yet: 10 stored with 4
        // outgoing and 3 incoming leaves 6.
        if (reservation->isOutgoingFrom(this)) {
            reserved += reservation->getReservedAmount();
        }
    }
    return std::max(m_amount - reserved, 0.0f);
}

int Stock::getUnreservedAmountInt() const
{
    const float amount = getUnreservedAmount();
    if (!(amount > 0.0f)) {
        return 0;
    }
    // An unlimited stock can hold more than an int; saturate instead of overflowing.
    return amount >= 2147483647.0f ? 2147483647 : static_cast<int>(amount);
}

float Stock::getFillLevel() const
{
    const float stored = m_stockyard->getTotalAmount();
    const float capacity = m_stockyard->getCapacity();
    // Handled before the division, which would give 0 for any finite amount in an unlimited
    // stockyard.
    if (std::isinf(capacity)) {
        return stored > 0.0f ? 0.5f : 0.0f;
    }
    if (capacity == 0.0f) {
        return 0.0f;
    }
    // The clamp matters because addUnclamped can push the total above the capacity.
    return std::clamp(stored / capacity, 0.0f, 1.0f);
}

void Stock::notifyChanged(float oldAmount, float newAmount)
{
    const std::vector<StockListener*>& listeners = m_listeners.getListeners();
    // Walking backwards means a listener that removes itself shifts only entries that were already
    // called.
    for (std::size_t i = listeners.size(); i > 0; --i) {
        // A listener may remove itself (or others) during the call.
        if (i - 1 < listeners.size()) {
            listeners[i - 1]->stockChanged(this, oldAmount, newAmount);
        }
    }
}

void Stock::addListener(StockListener* listener)
{
    m_listeners.addListener(listener);
}

void Stock::removeListener(StockListener* listener)
{
    m_listeners.removeListener(listener);
}

void Stock::addReservation(StockReservation* reservation)
{
    m_reservations.push_back(reservation);
    // Calls the listeners directly because the amount is the same before and after, which store
    // would pass over in silence.
    notifyChanged(m_amount, m_amount);
}

void Stock::removeReservation(StockReservation* reservation)
{
    // Runs from the end so that an erase does not move entries still to be checked; every
    // occurrence goes.
    for (std::size_t i = m_reservations.size(); i > 0; --i) {
        if (m_reservations[i - 1] == reservation) {
            m_reservations.erase(m_reservations.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
    }
    notifyChanged(m_amount, m_amount);
}

} // namespace game::eco
