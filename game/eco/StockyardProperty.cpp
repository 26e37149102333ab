#include "game/eco/StockyardProperty.h"

#include "game/eco/Stock.h"

#include <algorithm>

namespace game::widgets {

StockyardProperty::~StockyardProperty()
{
    detach();
}

void StockyardProperty::setStockyard(std::shared_ptr<eco::Stockyard> stockyard)
{
    if (stockyard && stockyard == m_stockyard) {
        return;
    }
    detach();
    m_stockyard = std::move(stockyard);
    if (!m_stockyard) {
        reportIfChanged(0.0f, 0.0f);
        return;
    }
    m_stockyard->addListener(this);
    m_stocks = m_stockyard->getStocks();
    for (eco::Stock* stock : m_stocks) {
        stock->addListener(this);
    }
    update();
}

void StockyardProperty::capacityChanged(eco::Stockyard*, float, float)
{
    update();
}

void StockyardProperty::stockChanged(eco::Stock*, float, float)
{
    update();
}

void StockyardProperty::detach()
{
    if (!m_stockyard) {
        return;
    }
    for (eco::Stock* stock : m_stocks) {
        stock->removeListener(this);
    }
    m_stocks.clear();
    m_stockyard->removeListener(this);
    m_stockyard.reset();
}

void StockyardProperty::update()
{
    if (!m_stockyard) {
        return;
    }
    // Goods promised to a carrier still lie in the store and take its room until they are
    // fetched: counting only the unreserved goods made the figure drop while carriers queued.
    const float capacity = m_stockyard->getCapacity();
    reportIfChanged(std::min(m_stockyard->getTotalAmount(), capacity), capacity);
}

void StockyardProperty::reportIfChanged(float stored, float capacity)
{
    if (stored == m_stored && capacity == m_capacity) {
        return;
    }
    m_stored = stored;
    m_capacity = capacity;
    onFillChanged(stored, capacity);
}

} // namespace game::widgets
