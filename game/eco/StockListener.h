// The listener interfaces of stocks and stockyards, and the interface of whatever adds storage
// room to a stockyard (storage buildings, resource slots).
#pragma once

namespace game::eco {

class Stock;
class Stockyard;

class StockListener {
public:
    virtual ~StockListener() = default;
    // The whole-unit value of the amount moved, or only a reservation changed (old == new).
    virtual void stockChanged(Stock* stock, float oldAmount, float newAmount) {}
};

class StockyardListener {
public:
    virtual ~StockyardListener() = default;
    virtual void capacityChanged(Stockyard* stockyard, float oldCapacity, float newCapacity) {}
};

class IStockyardProvider {
public:
    virtual ~IStockyardProvider() = default;
    virtual float getCapacity() = 0;
};

// A planned transport as a stock sees it: the transport manager's reservations implement this.
// A reservation is listed in the stock it takes goods from (outgoing there) and in the stock it
// brings them to (incoming there).
class StockReservation {
public:
    virtual ~StockReservation() = default;
    virtual float getReservedAmount() const = 0;
    // True when the goods are taken out of this stock.
    virtual bool isOutgoingFrom(const Stock* stock) const = 0;
    // Asks the reservation's owner to release it: it leaves every stock's list.
    virtual void releaseFromOwner() = 0;
};

} // namespace game::eco
