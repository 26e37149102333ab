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
class Theme;
class TypesList;

namespace map {
class TileMap;
}

class GameInstance : public ITicketSender,
                     public glimmerix::ListenerSupport<StreetConstructionListener>,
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

    TypesList* getTypes() const { return m_types.get(); }
    TicketCenter* getTicketCenter() const { return m_tickets.get(); }
    ModifierSet* getModifiers() const { return m_modifiers.get(); }
    // Null while no map is loaded.
    map::TileMap* getMap() const { return m_map.get(); }
    // Takes the map over and points it back at this game.
    void setMap(std::unique_ptr<map::TileMap> map);
    std::shared_ptr<glimmerix::Mutex> getMutex() const { return m_mutex; }
    // The current theme (not owned); null until one is set.
    const Theme* getTheme() const { return m_theme; }
    void setTheme(const Theme* theme) { m_theme = theme; }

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

private:
    std::unique_ptr<TypesList> m_types;
    std::shared_ptr<glimmerix::Mutex> m_mutex;
    std::unique_ptr<TicketCenter> m_tickets;
    std::unique_ptr<ModifierSet> m_modifiers;
    std::unique_ptr<map::TileMap> m_map;
    const Theme* m_theme = nullptr;
    std::set<std::string> m_unlockedKeys;
    std::map<std::string, bool> m_allowedKeys;
};

} // namespace game
