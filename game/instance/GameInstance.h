// The running game: one object per map being played. It owns the model services (tile map, type
// catalogue, quest handler, research handler, ticket centre, modifier set and the economy's
// services), creates and destroys them in a fixed order, advances them every frame and once per
// game second, and is the subject of the game-wide listener interfaces. It also keeps the game's
// property store, the unlock keys, the town level and experience, the current season and theme,
// and the game mutex that the tile map shares as its map mutex.
//
// The class is abstract: the product's game instance wires the economy and the random events
// (setupGame), supplies the player's profile and the town-level table, and overrides the ticks.
#pragma once

#include "framework/core/ActionQueue.h"
#include "framework/core/ListenerSupport.h"
#include "framework/core/Properties.h"
#include "framework/format/TextFormatter.h"
#include "game/instance/GameListeners.h"
#include "game/instance/LevelendInfo.h"
#include "game/instance/TicketCenter.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qvutil {
class Directory;
}

namespace game {

class Context;
class DataChunk;
class FrameProfile;
class GameEvent;
class IGameUi;
class ModifierSet;
class QuestHandler;
class ResearchHandler;
class SaveGame;
class Season;
class SoundComponent;
class Theme;
class TypesList;
struct TownLevel;

namespace eco {
class AutoTrade;
class Economy;
class GlobalStock;
class Merchant;
class PriceList;
class Resource;
class Satisfaction;
class Trader;
} // namespace eco

namespace map {
class Building;
class BuildingClass;
class TileMap;
class TransportManager;
class Unit;
} // namespace map

class GameInstance : public ITicketSender,
                     public glimmerix::ListenerSupport<ConstructionListener>,
                     public glimmerix::ListenerSupport<StreetConstructionListener>,
                     public glimmerix::ListenerSupport<BuildingRepairedListener>,
                     public glimmerix::ListenerSupport<BuildingAssignListener>,
                     public glimmerix::ListenerSupport<ProductionListener>,
                     public glimmerix::ListenerSupport<ScenarioListener>,
                     public glimmerix::ListenerSupport<UnlockListener>,
                     public glimmerix::ListenerSupport<TradeListener>,
                     public glimmerix::ListenerSupport<GameListener>,
                     public glimmerix::ListenerSupport<GameRewardListener>,
                     public glimmerix::ListenerSupport<QuestFlagListener> {
public:
    GameInstance();
    ~GameInstance() override;
    GameInstance(const GameInstance&) = delete;
    GameInstance& operator=(const GameInstance&) = delete;

    // ---- Life cycle and ticks (virtual, in slot order) ----

    // Deletes the game events, the quest handler, the economy, the tile map and the type list, in
    // that order. Withdraws every ticket first, while the senders and listeners still live.
    virtual void destroySubsystems();
    // Creates the transport manager, the global stock, the quest handler, the ticket centre and
    // the modifier set, sets town level 1 and runs setupGame. The product creates its economy, merchant and
    // research handler first.
    virtual void createSubsystems();
    virtual void setupGame() = 0;
    // True when the scenario id contains "tutorial".
    virtual bool isTutorial() const;
    virtual void start(bool newGame);
    // Once per frame with the frame's game time; the base ignores the real time.
    virtual void update(float gameDt, float realDt);
    virtual void realtimeUpdate(float realDt);
    virtual void secondTick();
    virtual void tenSecondTick();
    virtual void minuteTick();
    virtual Context* getProfile() = 0;
    virtual Context* getContext() = 0;
    // ---- Units ----
    // The sound interface: plays a named sound for a map object; null for a silent game.
    virtual SoundComponent* getSoundComponent() { return nullptr; }
    // ---- end of units ----
    virtual int getMaxTownLevel() const = 0;
    virtual const TownLevel* getTownLevelInfo(int level) const = 0;
    // Stores the season timer as "season.timeout".
    virtual void prepareSave();

    // ---- Saving and loading (GameInstanceSaving.cpp) ----
    // The full pass: the import list, the tile map built from the save's map chunk (replacing the
    // current one), the quest database, then the map chunk and the data chunk. False, with the
    // reason in getLoadError, when any of them fails.
    virtual bool loadMap(SaveGame& saveGame);
    // The pre-load pass before the world exists: the map name, the properties (a scenario's map
    // settings, or the saved properties), the season, its timer and the theme.
    virtual bool loadScenario(SaveGame& saveGame);
    // Tag 200: every property as key=value text.
    virtual std::shared_ptr<DataChunk> createPropertiesChunk();
    // Tag 11, version 0: the unlocked keys, then the allowed keys with their flags.
    virtual std::shared_ptr<DataChunk> createUnlocksChunk() const;
    // Tag 201: the game events' state as key=value text.
    virtual std::shared_ptr<DataChunk> createGameEventsChunk();
    // The full pass over one chunk and its children. A failing child fails its container; a tag
    // no service reads is skipped.
    virtual bool loadChunk(DataChunk* chunk);
    // The pre-load pass: the containers, the map settings and the properties; always true.
    virtual bool preloadChunk(DataChunk* chunk);
    // Tag 101 in the full pass: the start stock, clamped to what the stockyard has room for.
    virtual bool loadMapSettings(DataChunk& chunk);
    // Tag 101 in the pre-load pass: the map name, the map's modifiers, the tax rate and the map's
    // text properties.
    virtual bool preloadMapSettings(DataChunk& chunk);
    // Tag 200: the saved properties; modifier keys become map modifiers and leave the store.
    virtual bool loadProperties(DataChunk& chunk);
    // Tag 12 of older map files: production factors per building class and 14 named factors.
    virtual bool loadLegacyMapModifiers(DataChunk& chunk);
    // Tag 11, version 0: replaces both key stores; no listener is told.
    virtual bool loadUnlocks(DataChunk& chunk);
    // Tag 201: hands the saved state to every game event.
    virtual bool loadGameEvents(DataChunk& chunk);
    // The root of the data chunk (tag 2, compressed): properties, game events, quests, economy,
    // merchant, global stock, modifiers, automatic trade, dynamic prices, unlocks and research.
    std::shared_ptr<DataChunk> createSaveChunk();
    // Why the last loadScenario or loadMap failed (the file, the chunk tag and what was wrong);
    // empty after a load that succeeded.
    const std::string& getLoadError() const { return m_loadError; }
    // A key of a map modifier: "mod_" + name, or "season." + id + ".multiplier".
    static bool isModifierKey(const std::string& key);

    // ---- Services ----
    TypesList* getTypes() const { return m_types.get(); }
    // The economy's services; null until the economy is set up (setupEconomy).
    eco::Economy* getEconomy() const { return m_economy.get(); }
    eco::Merchant* getMerchant() const { return m_merchant.get(); }
    eco::PriceList* getPriceList() const { return m_priceList.get(); }
    eco::AutoTrade* getAutoTrade() const { return m_autoTrade.get(); }
    eco::Trader* getTrader() const { return m_trader.get(); }
    // Null before createSubsystems.
    eco::GlobalStock* getGlobalStock() const { return m_stock.get(); }
    // Plans and books the carriers' transports; shares the game mutex. Null before
    // createSubsystems.
    map::TransportManager* getTransportManager() const { return m_transport.get(); }
    QuestHandler* getQuestHandler() const { return m_quests.get(); }
    ResearchHandler* getResearchHandler() const { return m_research.get(); }
    TicketCenter* getTicketCenter() const { return m_tickets.get(); }
    ModifierSet* getModifiers() const { return m_modifiers.get(); }
    glimmerix::TextFormatter& getTextFormatter() { return m_textFormatter; }
    // Null while no map is loaded.
    map::TileMap* getMap() const { return m_map.get(); }
    // Takes the map over and points it back at this game.
    void setMap(std::unique_ptr<map::TileMap> map);
    std::shared_ptr<glimmerix::Mutex> getMutex() const { return m_mutex; }
    const std::vector<GameEvent*>& getGameEvents() const { return m_gameEvents; }
    // Takes the event over; it is started, ticked and deleted with the others.
    void addGameEvent(GameEvent* event) { m_gameEvents.push_back(event); }
    IGameUi* getGameUi() const { return m_gameUi; }
    // Stores the UI and shows again a stored persistent tooltip and stored map markers.
    void setGameUi(IGameUi* ui);
    const std::string& getMapName() const { return m_mapName; }
    void setMapName(std::string name) { m_mapName = std::move(name); }
    std::string getMapUuid() const { return m_mapUuid; }

    // ---- Quests ----
    // The part of the current game second that has passed (0 to 1), for countdowns that run
    // smoothly between two game seconds.
    float getSecondFraction() const { return m_tickAccumulator; }

    // The per-building values of the map file's building list: four unsigned values per building.
    std::map<map::Building*, std::array<std::uint32_t, 4>>& getBuildingValues() { return m_buildingValues; }

    // ---- Scenario ----
    // "scenario_id", else the map file name lower-cased without a trailing ".vhm".
    std::string getScenarioId() const;
    std::string getMapFileName() const;

    // ---- Seasons and themes ----
    const Season* getSeason() const { return m_season; }
    const Theme* getTheme() const { return m_theme; }
    float getSeasonTimer() const { return m_seasonTimer; }
    void setSeasonTimer(float seconds) { m_seasonTimer = seconds; }
    // A new season restarts the timer and brings its theme unless the theme had been switched
    // away from the old season's. Null stops the cycle.
    void setSeason(const Season* season);
    void setSeasonById(const std::string& id);
    void setTheme(const Theme* theme);
    void setThemeById(const std::string& id);

    // ---- Refreshing ----
    // Recomputes the economy and attaches every map object to the game again, so that they
    // re-read modifiers and settings.
    void refreshAll();

    // ---- Tooltips and map markers ----
    // False for an empty target or text, or keys with blanks; "persistent" tooltips are stored.
    bool showTooltip(const std::string& target, const std::string& title, const std::string& text,
                     const std::string& options);
    void hideTooltip();
    bool showMapMarkers(const std::string& filter);
    void hideMapMarkers();
    void setFastForward(float value);

    // ---- Workers ----
    void assignInitialWorkers();
    void trimWorkers();

    // ---- Goods ----
    // The town's unreserved stock of the resource plus what is on its way into it, plus
    // getResourceAmountInBuildings.
    float getResourceAmountInTown(const eco::Resource* resource) const;
    // The finite stocks of the resource in the buildings' slots (their own, not the town stock),
    // with what is on its way into them.
    float getResourceAmountInBuildings(const eco::Resource* resource) const;

    // ---- Economy ----
    // True when the game property "mode" is exactly "bandits".
    virtual bool isBanditMode() const;
    // Called for every sample of the desires "market", "entertainment", "religion", "tavern",
    // "juice" and "brew" that comes with a unit (the game's statistics and building-full hints).
    virtual void onDesireSample(const eco::Satisfaction* satisfaction, map::Unit* unit, float value) {}
    // Makes the economy objects and registers the needs, desires and stocks (EconomySetup.cpp).
    friend void setupEconomy(GameInstance& game);

    // ---- Properties ----
    glimmerix::Properties& getProperties() { return m_properties; }
    const glimmerix::Properties& getProperties() const { return m_properties; }
    std::string getProperty(const std::string& key, const std::string& defaultValue = {}) const;
    // Tells the game listeners only when the value changed.
    void setProperty(const std::string& key, const std::string& value);

    // ---- Unlock and allowed keys ----
    // False when the key was unlocked already; otherwise the unlock listeners hear it and the
    // quest handler starts the quests that became available.
    bool unlockKey(const std::string& key);
    // Unlocked here, or by a researched item.
    bool isKeyUnlocked(const std::string& key) const;
    // True when every key is unlocked (also for none).
    bool areAllUnlocked(const std::set<std::string>& keys) const;
    void setKeyAllowed(const std::string& key, bool allowed);
    // A key never set is neither allowed nor disallowed.
    bool isKeyAllowed(const std::string& key) const;
    bool isKeyDisallowed(const std::string& key) const;
    void allowUpgrade(const map::BuildingClass* buildingClass);
    bool isUpgradeAllowed(const map::BuildingClass* buildingClass) const;
    const std::map<std::string, bool>& getAllowedKeys() const { return m_allowedKeys; }
    const std::set<std::string>& getUnlockedKeys() const { return m_unlockedKeys; }

    // ---- Quest flags ----
    const std::map<std::string, bool>& getQuestFlags() const { return m_questFlags; }
    std::map<std::string, bool>& getQuestFlags() { return m_questFlags; }

    // ---- Modifiers ----
    // Builds the modifier and adds it to the modifier set.
    void addModifier(float value, const std::string& name, const std::string& tag);

    // ---- Town level and experience ----
    // Kinds: 0 built, 1 upgraded, 2 quest reward, 3 quest completed. Scaled by the profile's
    // factor; may raise several levels at once, told once.
    void addExperience(std::uint64_t amount, int kind, const void* source, const std::string& text);
    float getTownLevelProgress() const;
    int getTownLevel() const { return m_townLevel; }
    std::uint64_t getExperience() const { return m_experience; }
    // The product restores both from the player's profile.
    void setTownLevel(int level, std::uint64_t experience);

    // ---- Listeners ----
    using glimmerix::ListenerSupport<ConstructionListener>::addListener;
    using glimmerix::ListenerSupport<ConstructionListener>::removeListener;
    using glimmerix::ListenerSupport<StreetConstructionListener>::addListener;
    using glimmerix::ListenerSupport<StreetConstructionListener>::removeListener;
    using glimmerix::ListenerSupport<BuildingRepairedListener>::addListener;
    using glimmerix::ListenerSupport<BuildingRepairedListener>::removeListener;
    using glimmerix::ListenerSupport<BuildingAssignListener>::addListener;
    using glimmerix::ListenerSupport<BuildingAssignListener>::removeListener;
    using glimmerix::ListenerSupport<ProductionListener>::addListener;
    using glimmerix::ListenerSupport<ProductionListener>::removeListener;
    using glimmerix::ListenerSupport<ScenarioListener>::addListener;
    using glimmerix::ListenerSupport<ScenarioListener>::removeListener;
    using glimmerix::ListenerSupport<UnlockListener>::addListener;
    using glimmerix::ListenerSupport<UnlockListener>::removeListener;
    using glimmerix::ListenerSupport<TradeListener>::addListener;
    using glimmerix::ListenerSupport<TradeListener>::removeListener;
    using glimmerix::ListenerSupport<GameListener>::addListener;
    using glimmerix::ListenerSupport<GameListener>::removeListener;
    using glimmerix::ListenerSupport<GameRewardListener>::addListener;
    using glimmerix::ListenerSupport<GameRewardListener>::removeListener;
    using glimmerix::ListenerSupport<QuestFlagListener>::addListener;
    using glimmerix::ListenerSupport<QuestFlagListener>::removeListener;

    // ---- Notices (last registered listener first, over a copy of the list) ----
    void notifyBuildingConstructed(map::Building* building);
    void notifyConstructionStarted(map::Building* site, map::BuildingClass* targetClass);
    void notifyBuildingUpgraded(map::Building* building);
    void notifyBuildingRemoved(map::TileMap* map, map::Building* building, const std::string& reason);
    void notifyStreetConstructed(const std::vector<std::pair<float, float>>& positions, int streetType);
    void notifyBuildingRepaired(map::Building* building, const std::string& cause);
    void notifyUnitAssigning(map::Unit* unit, map::Building* workplace, map::UnitClass* job);
    void notifyUnitLeaving(map::Unit* unit, map::Building* workplace);
    void notifyUnitAssigned(map::Unit* unit, map::Building* workplace, map::UnitClass* job);
    void notifyUnitDeassigned(map::Unit* unit, map::Building* formerWorkplace);
    void notifyHomeChanged(map::Unit* unit, map::Building* home);
    void notifyResourceProduced(map::Unit* unit, const eco::Resource* resource, float amount);
    // Marks the scenario completed in the game's context after telling the listeners.
    void notifyScenarioFinished(const LevelendInfo& info);
    void notifyScenarioFailed();
    // The level end of the last scenario end until the player plays on past it. It stands in the
    // game's properties, so that a game saved at its level end (the autosave before the screen, a
    // save and exit from it) shows it again when loaded: the quest whose reward ended the scenario
    // does not run its rewards again.
    enum class LevelEnd { None, Won, Lost };
    LevelEnd getPendingLevelEnd(LevelendInfo* info = nullptr) const;
    void dismissLevelEnd();
    void notifyRewardGiven(Reward* reward);
    void notifyQuestFlagChanged(const std::string& key, bool value);
    void notifyResearchProgress(Research* research, float progress);
    void notifyResearchFinished(Research* research);
    void notifyTaxCollected(const eco::ResourceAmount& coins);
    void notifyTradeProfit(const eco::ResourceAmount& balance);
    void notifyResourcesTraded(const eco::ResourceList& goods);
    void notifyAutoTradeExecuted(const eco::ResourceList& goods);
    // mode: 1 sell, 2 buy.
    void notifyAutoTradeSet(const eco::ResourceList& goods, int mode);

protected:
    // Tells every listener of the interface, last registered first, over a copy of the list.
    template <typename L, typename Call> void tell(Call call)
    {
        const std::vector<L*> listeners = glimmerix::ListenerSupport<L>::getListeners();
        for (size_t i = listeners.size(); i-- > 0;) {
            call(listeners[i]);
        }
    }

    std::unique_ptr<TypesList> m_types;
    std::unique_ptr<eco::Economy> m_economy;
    std::unique_ptr<eco::Merchant> m_merchant;
    std::unique_ptr<eco::PriceList> m_priceList;
    std::unique_ptr<eco::AutoTrade> m_autoTrade;
    std::unique_ptr<eco::Trader> m_trader;
    std::unique_ptr<ResearchHandler> m_research;
    std::shared_ptr<glimmerix::Mutex> m_mutex;
    glimmerix::TextFormatter m_textFormatter;
    IGameUi* m_gameUi = nullptr;
    std::unique_ptr<QuestHandler> m_quests;
    std::unique_ptr<map::TransportManager> m_transport;
    std::unique_ptr<eco::GlobalStock> m_stock;
    std::unique_ptr<TicketCenter> m_tickets;
    std::unique_ptr<ModifierSet> m_modifiers;
    std::unique_ptr<map::TileMap> m_map;
    float m_realtimeAccumulator = 0.0f;
    float m_tickAccumulator = 0.0f;
    float m_tenSecondCounter = 0.0f;
    float m_minuteCounter = 0.0f;
    std::set<std::string> m_unlockedKeys;
    std::map<std::string, bool> m_allowedKeys;
    std::string m_mapName;
    std::uint64_t m_experience = 0;
    std::uint16_t m_townLevel = 0;
    const TownLevel* m_townLevelInfo = nullptr;
    std::vector<GameEvent*> m_gameEvents;
    glimmerix::Properties m_properties;
    const Theme* m_theme = nullptr;
    const Season* m_season = nullptr;
    float m_seasonTimer = 0.0f;
    std::map<std::string, bool> m_questFlags;
    std::string m_mapUuid;
    std::map<map::Building*, std::array<std::uint32_t, 4>> m_buildingValues;
    std::string m_loadError;
    // Set from VH_FRAME_PROFILE: the phases of frames slower than its threshold go to stderr.
    std::unique_ptr<FrameProfile> m_frameProfile;

    // Records why a load failed (the first reason sticks until the next load begins); false.
    bool failLoad(const std::string& reason);
    // Ends the running phase of a profiled frame under the name; nothing without a profile.
    void markFramePhase(const char* phase);

private:
    bool loadChunkAt(DataChunk* chunk, int depth);
    bool preloadChunkAt(DataChunk* chunk, int depth);
    void deleteGameEvents();
    // Withdraws every ticket while senders and listeners still live.
    void withdrawTickets();
};

// An unsaved save game of the running game for the folder: prepareSave, then the data chunk
// (createSaveChunk), the map chunk, the game's properties and its map name. Null when the
// folder's path is empty or no map is loaded.
std::shared_ptr<SaveGame> createSaveGame(GameInstance& game, const qvutil::Directory& folder);

// Makes the version-4 UUIDs of new maps. The game installs the platform's generator at start-up
// (it lives in a library the model does not link); without one a local generator serves.
using UuidSource = std::string (*)();
void setUuidSource(UuidSource source);
std::string makeUuid();
// True for the 36-character lower- or upper-case version-4 pattern.
bool isVersion4Uuid(const std::string& text);

// Once per game, after the global stock exists: makes the economy and the merchant unless the
// product made its own, then the price list, the trader and the automatic trade; registers the
// needs and desires in their fixed order with their sample counts, initial values and per-sample
// hooks and the composite "tavern_complete"; gives "prestige" and "coins" unlimited stocks and
// the 30 town stock resources their stocks in the shared stockyard; finally initialises the
// automatic trade.
void setupEconomy(GameInstance& game);

} // namespace game
