/*
 * Trades run in a fixed order: the goods move and their notice goes out, then the coins are
 * settled and the profit notice follows. The traded units reach the dynamic prices last, so the
 * balance is worked out before this trade is recorded. A missing game, stock or price list skips
 * its own step only.
 */
#include "game/eco/Trader.h"

#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/TradeUnits.h"
#include "game/instance/GameInstance.h"

namespace game::eco {

namespace {

void move(Stock* stock, float amount)
{
    if (!stock) {
        return;
    }
    if (amount > 0.0f) {
        stock->addUnclamped(amount);
    } else if (amount < 0.0f) {
        stock->take(-amount);
    }
}

} // namespace

Trader::Trader(const Resource* currency, GameInstance* instance, PriceList* prices)
    : m_currency(currency), m_instance(instance), m_prices(prices)
{
}

void Trader::trade(const ResourceList& goods)
{
    if (goods.empty()) {
        return;
    }
    GlobalStock* global = m_instance ? m_instance->getGlobalStock() : nullptr;
    for (const ResourceAmount& entry : goods) {
        move(global ? global->getStock(entry.resource) : nullptr, entry.amount);
    }
    if (m_instance) {
        m_instance->notifyResourcesTraded(goods);
    }
    const float balance = getBalance(goods);
    // A net purchase has a negative balance, so the same helper that adds sold goods' coins takes
    // the price out.
    move(global ? global->getStock(m_currency) : nullptr, balance);
    if (m_instance) {
        m_instance->notifyTradeProfit({m_currency, balance});
    }
    if (m_prices && m_prices->getDynamicPrices()) {
        for (const ResourceAmount& entry : goods) {
            m_prices->getDynamicPrices()->recordTrade(entry.resource, toUnits(entry.amount));
        }
    }
}

float Trader::getBalance(const ResourceList& goods) const
{
    if (!m_prices) {
        return 0.0f;
    }
    // Prices are asked for whole units while the stocks get the float amount: selling 10.7 moves
    // 10.7 but is priced as 10.
    float balance = 0.0f;
    for (const ResourceAmount& entry : goods) {
        if (entry.amount < 0.0f) {
            balance += m_prices->getSellPrice(entry.resource, toUnits(-entry.amount));
        } else if (entry.amount > 0.0f) {
            balance -= m_prices->getBuyPrice(entry.resource, toUnits(entry.amount));
        }
    }
    return balance;
}

} // namespace game::eco
