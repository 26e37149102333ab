#include "game/instance/GameInstance.h"

#include "game/eco/AutoTrade.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/PriceList.h"
#include "game/eco/Trader.h"
#include "game/instance/ModifierSet.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"

namespace game {

GameInstance::GameInstance()
    : m_types(std::make_unique<TypesList>()), m_mutex(std::make_shared<glimmerix::Mutex>()),
      m_tickets(std::make_unique<TicketCenter>(this)), m_modifiers(std::make_unique<ModifierSet>())
{
    m_modifiers->setGame(this);
}

GameInstance::~GameInstance()
{
    // The map goes first: deleting its objects withdraws their tickets from the centre.
    m_map.reset();
    // The automatic trade listens to the merchant; the economy withdraws its tickets.
    m_autoTrade.reset();
    m_trader.reset();
    m_merchant.reset();
    m_economy.reset();
    m_priceList.reset();
    m_globalStock.reset();
    m_tickets.reset();
    m_modifiers.reset();
    m_types.reset();
}

void GameInstance::setMap(std::unique_ptr<map::TileMap> map)
{
    m_map = std::move(map);
    if (m_map) {
        m_map->setGame(this);
    }
}

bool GameInstance::unlockKey(const std::string& key)
{
    if (!m_unlockedKeys.insert(key).second) {
        return false;
    }
    auto listeners = ListenerSupport<UnlockListener>::getListeners();
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onKeyUnlocked(key);
    }
    return true;
}

bool GameInstance::isKeyUnlocked(const std::string& key) const
{
    return m_unlockedKeys.count(key) != 0;
}

bool GameInstance::areAllUnlocked(const std::set<std::string>& keys) const
{
    for (const std::string& key : keys) {
        if (!isKeyUnlocked(key)) {
            return false;
        }
    }
    return true;
}

void GameInstance::setKeyAllowed(const std::string& key, bool allowed)
{
    auto it = m_allowedKeys.find(key);
    if (it != m_allowedKeys.end() && it->second == allowed) {
        return;
    }
    m_allowedKeys[key] = allowed;
    auto listeners = ListenerSupport<UnlockListener>::getListeners();
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onKeyAllowedChanged(key, allowed);
    }
}

bool GameInstance::isKeyAllowed(const std::string& key) const
{
    auto it = m_allowedKeys.find(key);
    return it != m_allowedKeys.end() && it->second;
}

bool GameInstance::isKeyDisallowed(const std::string& key) const
{
    auto it = m_allowedKeys.find(key);
    return it != m_allowedKeys.end() && !it->second;
}

void GameInstance::notifyStreetConstructed(const std::vector<std::pair<float, float>>& positions,
                                           int streetType)
{
    auto listeners = ListenerSupport<StreetConstructionListener>::getListeners();
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onStreetConstructed(positions, streetType);
    }
}

void GameInstance::refreshEconomy()
{
    if (m_economy) {
        m_economy->markAllDirty();
        m_economy->update();
    }
}

bool GameInstance::isBanditMode() const
{
    return m_properties.getString("mode") == "bandits";
}

namespace {

template <typename Call> void tellTradeListeners(const std::vector<TradeListener*>& live, Call call)
{
    const std::vector<TradeListener*> listeners = live;
    for (size_t i = listeners.size(); i-- > 0;) {
        call(listeners[i]);
    }
}

} // namespace

void GameInstance::notifyTradeProfit(const eco::ResourceAmount& balance)
{
    tellTradeListeners(ListenerSupport<TradeListener>::getListeners(),
                       [&](TradeListener* listener) { listener->onTradeProfit(balance); });
}

void GameInstance::notifyResourcesTraded(const eco::ResourceList& goods)
{
    tellTradeListeners(ListenerSupport<TradeListener>::getListeners(),
                       [&](TradeListener* listener) { listener->onResourcesTraded(goods); });
}

void GameInstance::notifyAutoTradeExecuted(const eco::ResourceList& goods)
{
    tellTradeListeners(ListenerSupport<TradeListener>::getListeners(),
                       [&](TradeListener* listener) { listener->onAutoTradeExecuted(goods); });
}

void GameInstance::notifyAutoTradeSet(const eco::ResourceList& goods, int mode)
{
    tellTradeListeners(ListenerSupport<TradeListener>::getListeners(),
                       [&](TradeListener* listener) { listener->onAutoTradeSet(goods, mode); });
}

} // namespace game
