#include "game/instance/GameInstance.h"

#include "game/eco/GlobalStock.h"
#include "game/instance/ModifierSet.h"
#include "game/world/BuildingTickets.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"
#include "game/world/TypesList.h"

namespace game {

GameInstance::GameInstance()
    : m_types(std::make_unique<TypesList>()), m_mutex(std::make_shared<glimmerix::Mutex>()),
      m_tickets(std::make_unique<TicketCenter>(this)), m_modifiers(std::make_unique<ModifierSet>()),
      m_transports(std::make_unique<map::TransportManager>(m_mutex, this))
{
}

GameInstance::~GameInstance()
{
    // The map goes first: deleting its objects withdraws their tickets from the centre.
    m_map.reset();
    map::GlobalStockFullTicket::forgetGame(this);
    m_transports.reset();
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

// --- Goods in buildings ---

void GameInstance::setGlobalStock(std::unique_ptr<eco::GlobalStock> stock)
{
    m_globalStock = std::move(stock);
}

void GameInstance::notifyResourceProduced(map::Unit* unit, const eco::Resource* resource, float amount)
{
    auto listeners = ListenerSupport<ProductionListener>::getListeners();
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onResourceProduced(unit, resource, amount);
    }
}

void GameInstance::notifyBuildingRepaired(map::Building* building, const std::string& cause)
{
    auto listeners = ListenerSupport<BuildingRepairedListener>::getListeners();
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onBuildingRepaired(building, cause);
    }
}

} // namespace game
