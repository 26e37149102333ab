// The running game: one object per map being played. It owns the model services (tile map, type
// catalogue, ticket centre, modifier set), the game mutex that the tile map shares as its map
// mutex, the unlocked and allowed keys, and the game-wide listener lists.
#pragma once

#include "framework/core/ActionQueue.h"
#include "framework/core/ListenerSupport.h"
#include "game/instance/GameListeners.h"
#include "game/instance/TicketCenter.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game {

class ModifierSet;
class TypesList;

namespace eco {
class GlobalStock;
class Resource;
} // namespace eco

namespace map {
class Building;
class TileMap;
class TransportManager;
class Unit;
} // namespace map

class GameInstance : public ITicketSender,
                     public glimmerix::ListenerSupport<StreetConstructionListener>,
                     public glimmerix::ListenerSupport<BuildingRepairedListener>,
                     public glimmerix::ListenerSupport<ProductionListener>,
                     public glimmerix::ListenerSupport<UnlockListener> {
public:
    GameInstance();
    ~GameInstance() override;
    GameInstance(const GameInstance&) = delete;
    GameInstance& operator=(const GameInstance&) = delete;

    using glimmerix::ListenerSupport<StreetConstructionListener>::addListener;
    using glimmerix::ListenerSupport<StreetConstructionListener>::removeListener;
    using glimmerix::ListenerSupport<UnlockListener>::addListener;
    using glimmerix::ListenerSupport<UnlockListener>::removeListener;
    using glimmerix::ListenerSupport<BuildingRepairedListener>::addListener;
    using glimmerix::ListenerSupport<BuildingRepairedListener>::removeListener;
    using glimmerix::ListenerSupport<ProductionListener>::addListener;
    using glimmerix::ListenerSupport<ProductionListener>::removeListener;

    TypesList* getTypes() const { return m_types.get(); }
    TicketCenter* getTicketCenter() const { return m_tickets.get(); }
    ModifierSet* getModifiers() const { return m_modifiers.get(); }
    // Null while no map is loaded.
    map::TileMap* getMap() const { return m_map.get(); }
    // Takes the map over and points it back at this game.
    void setMap(std::unique_ptr<map::TileMap> map);
    std::shared_ptr<glimmerix::Mutex> getMutex() const { return m_mutex; }

    // Unlock keys: false when the key was unlocked already; otherwise the unlock listeners hear it.
    bool unlockKey(const std::string& key);
    bool isKeyUnlocked(const std::string& key) const;
    // True when every key is unlocked (also for none).
    bool areAllUnlocked(const std::set<std::string>& keys) const;
    void setKeyAllowed(const std::string& key, bool allowed);
    // A key never set is neither allowed nor disallowed.
    bool isKeyAllowed(const std::string& key) const;
    bool isKeyDisallowed(const std::string& key) const;
    const std::map<std::string, bool>& getAllowedKeys() const { return m_allowedKeys; }
    const std::set<std::string>& getUnlockedKeys() const { return m_unlockedKeys; }

    void notifyStreetConstructed(const std::vector<std::pair<float, float>>& positions, int streetType);

    // --- Goods in buildings: transports, the town's stock, production and repair notices ---
    // The transport manager shares the game mutex.
    map::TransportManager* getTransportManager() const { return m_transports.get(); }
    // Null until the economy set-up gives the game its global stock.
    eco::GlobalStock* getGlobalStock() const { return m_globalStock.get(); }
    void setGlobalStock(std::unique_ptr<eco::GlobalStock> stock);
    // Tell the listeners last registered first, over a copy of the list.
    void notifyResourceProduced(map::Unit* unit, const eco::Resource* resource, float amount);
    void notifyBuildingRepaired(map::Building* building, const std::string& cause);
    // --- end of goods in buildings ---

private:
    std::unique_ptr<TypesList> m_types;
    std::shared_ptr<glimmerix::Mutex> m_mutex;
    std::unique_ptr<TicketCenter> m_tickets;
    std::unique_ptr<ModifierSet> m_modifiers;
    std::unique_ptr<map::TileMap> m_map;
    std::unique_ptr<map::TransportManager> m_transports;
    std::unique_ptr<eco::GlobalStock> m_globalStock;
    std::set<std::string> m_unlockedKeys;
    std::map<std::string, bool> m_allowedKeys;
};

} // namespace game
