// The running game: one object per map being played. It owns the model services (tile map, type
// catalogue, ticket centre, modifier set), the game mutex that the tile map shares as its map
// mutex, the unlocked and allowed keys, and the game-wide listener lists.
#pragma once

#include "framework/core/ActionQueue.h"
#include "framework/core/ListenerSupport.h"
#include "framework/core/Properties.h"
#include "game/instance/GameListeners.h"
#include "game/instance/TicketCenter.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game {

class Context;
class ModifierSet;
class Theme;
class TypesList;

namespace map {
class TileMap;
class Unit;
} // namespace map

namespace eco {
class AutoTrade;
class Economy;
class GlobalStock;
class Merchant;
class PriceList;
class Satisfaction;
class Trader;
} // namespace eco

class GameInstance : public ITicketSender,
                     public glimmerix::ListenerSupport<StreetConstructionListener>,
                     public glimmerix::ListenerSupport<UnlockListener>,
                     public glimmerix::ListenerSupport<TradeListener> {
public:
    GameInstance();
    ~GameInstance() override;
    GameInstance(const GameInstance&) = delete;
    GameInstance& operator=(const GameInstance&) = delete;

    using glimmerix::ListenerSupport<StreetConstructionListener>::addListener;
    using glimmerix::ListenerSupport<StreetConstructionListener>::removeListener;
    using glimmerix::ListenerSupport<UnlockListener>::addListener;
    using glimmerix::ListenerSupport<UnlockListener>::removeListener;
    using glimmerix::ListenerSupport<TradeListener>::addListener;
    using glimmerix::ListenerSupport<TradeListener>::removeListener;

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

    // The economy objects; null until setupEconomy made them.
    eco::GlobalStock* getGlobalStock() const { return m_globalStock.get(); }
    eco::Economy* getEconomy() const { return m_economy.get(); }
    eco::Merchant* getMerchant() const { return m_merchant.get(); }
    eco::PriceList* getPriceList() const { return m_priceList.get(); }
    eco::AutoTrade* getAutoTrade() const { return m_autoTrade.get(); }
    eco::Trader* getTrader() const { return m_trader.get(); }
    // Sets the economy's recomputation flags and updates it, so that it takes up new modifier
    // values; nothing without an economy.
    void refreshEconomy();

    // The player's profile the game runs with; the product's game instance supplies it. The
    // global stock falls back to its stocks.
    virtual Context* getUserProfile() { return m_userProfile; }
    void setUserProfile(Context* profile) { m_userProfile = profile; }
    // Called for every sample of the desires "market", "entertainment", "religion", "tavern",
    // "juice" and "brew" that comes with a unit (the game's statistics and building-full hints).
    virtual void onDesireSample(const eco::Satisfaction* satisfaction, map::Unit* unit, float value) {}

    // The game's property store (the launch properties among them).
    glimmerix::Properties& getProperties() { return m_properties; }
    const glimmerix::Properties& getProperties() const { return m_properties; }
    // True when the game property "mode" is exactly "bandits".
    virtual bool isBanditMode() const;

    // Trade notices, told to the trade listeners last registered first, over a copy of the list.
    void notifyTradeProfit(const eco::ResourceAmount& balance);
    void notifyResourcesTraded(const eco::ResourceList& goods);
    void notifyAutoTradeExecuted(const eco::ResourceList& goods);
    void notifyAutoTradeSet(const eco::ResourceList& goods, int mode);

    // Makes the economy objects and registers the needs, desires and stocks (EconomySetup.cpp).
    friend void setupEconomy(GameInstance& game);

private:
    std::unique_ptr<TypesList> m_types;
    std::shared_ptr<glimmerix::Mutex> m_mutex;
    std::unique_ptr<TicketCenter> m_tickets;
    std::unique_ptr<ModifierSet> m_modifiers;
    std::unique_ptr<map::TileMap> m_map;
    const Theme* m_theme = nullptr;
    std::set<std::string> m_unlockedKeys;
    std::map<std::string, bool> m_allowedKeys;
    glimmerix::Properties m_properties;
    Context* m_userProfile = nullptr;
    std::unique_ptr<eco::GlobalStock> m_globalStock;
    std::unique_ptr<eco::Economy> m_economy;
    std::unique_ptr<eco::PriceList> m_priceList;
    std::unique_ptr<eco::Merchant> m_merchant;
    std::unique_ptr<eco::Trader> m_trader;
    std::unique_ptr<eco::AutoTrade> m_autoTrade;
};

// Once per game, after the game's services exist: makes the price list, the economy, the
// merchant, the trader, the automatic trade and the global stock; registers the needs and
// desires in their fixed order with their sample counts, initial values and per-sample hooks and
// the composite "tavern_complete"; gives "prestige" and "coins" unlimited stocks and the 30 town
// stock resources their stocks in the shared stockyard; finally initialises the automatic trade.
void setupEconomy(GameInstance& game);

} // namespace game
