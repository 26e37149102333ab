// The game instance the program creates: the product's economy, merchant and research handler,
// the wiring of needs, desires, stocks and the five random town events, the homeless ticket, the
// decoration desire and the capacity and tavern-supply hints, the player's town level and
// experience in the profile, and the product form of the unlocks chunk (with the quest flags).
#pragma once

#include "game/instance/GameInstance.h"
#include "game/instance/VarnholtGameEventListener.h"
#include "game/world/TileMapListener.h"
#include "game/world/TypesList.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace game {
class DataChunk;
class SaveGame;
namespace eco {
class BuildingFullTicket;
}
} // namespace game

namespace varnholt {

class BasicTownieController;

class VarnholtGameInstance : public game::GameInstance,
                             public game::map::TileMapListener,
                             public game::BuildingAssignListener,
                             public glimmerix::ListenerSupport<VarnholtGameEventListener>,
                             public glimmerix::ListenerSupport<RaidListener> {
public:
    // The product's save version, stored as "vh.version" before every save.
    static constexpr int SaveVersion = 5;
    // Saves below this version get their decaying buildings repaired once when loaded.
    static constexpr int RepairedDecayVersion = 2;
    static constexpr std::uint16_t UnlocksTag = 11;
    static constexpr std::uint8_t UnlocksVersion = 2;

    VarnholtGameInstance();
    ~VarnholtGameInstance() override;

    // The economy (tax rate 0.5), merchant and research handler, then the base's subsystems
    // (which run setupGame), the control-type text variables, and the listener registrations.
    void createSubsystems() override;
    void setupGame() override;
    void start(bool newGame) override;
    // The base update, then the decoration desire when the map changed this frame.
    void update(float gameDt, float realDt) override;
    game::Context* getProfile() override;
    game::Context* getContext() override;
    int getMaxTownLevel() const override;
    const game::TownLevel* getTownLevelInfo(int level) const override;
    // "vh.version" = 5, and the town level and experience into the player's profile.
    void prepareSave() override;
    // The building type list "buildings/default.list" and the package "global/buildings", then
    // the base's load. The building catalogue's static classes must have been made.
    bool loadMap(game::SaveGame& saveGame) override;
    // The base's pre-load pass, then the player's town level and experience from the profile.
    bool loadScenario(game::SaveGame& saveGame) override;
    bool isBanditMode() const override;
    // The capacity hints of "market", "entertainment", "religion" and "tavern" and the
    // tavern-supply hints of "juice" and "brew".
    void onDesireSample(const game::eco::Satisfaction* satisfaction, game::map::Unit* unit,
                        float value) override;

    // Takes town level and experience from the player's profile ("townlevel", 1 when absent;
    // "townlevel.xp", 0 when absent).
    void restorePlayerProgress();

    // Tag 11, version 2: the unlocked keys, the allowed keys, an empty legacy list and the
    // quest flags, each in key order.
    std::shared_ptr<game::DataChunk> createUnlocksChunk() const override;
    // Reads a chunk of versions 0 to 2; false (with nothing changed) for another tag or a
    // payload that ends early or carries impossible counts. Quest flags of version 2 replace the
    // stored ones, and each changed flag is told to the quest-flag listeners.
    bool loadUnlocks(game::DataChunk& chunk) override;

    // Posts the shared homeless ticket while some inhabitant has no home, else removes it.
    void updateHomelessTicket();
    // The "deco" desire from the buildings' decoration values per 15 inhabitants.
    void updateDecorationDesire();

    // TileMapListener
    void onObjectAdded(game::map::MapObject* object) override { m_mapDirty = true; }
    void onObjectRemoved(game::map::MapObject* object) override { m_mapDirty = true; }
    // BuildingAssignListener
    void onHomeChanged(game::map::Unit* unit, game::map::Building* home) override { updateHomelessTicket(); }

    // Every building of the map, in map order, that random events may strike.
    static std::vector<game::map::Building*> collectFireCandidates(game::map::TileMap* map);

    // Sets up to `count` fires on decaying, event-capable buildings without an action that the
    // building selector `filter` matches, chosen with the shared random generator; with
    // `outbreakNow` each fire breaks out at once.
    void setBuildingsOnFire(const std::string& filter, int count, bool outbreakNow);
    // Infects the townsfolk workers of up to `count` event-capable buildings (of that name when
    // `name` is not empty), chosen with the C library's rand.
    void makeWorkersSick(const std::string& name, int count);

    // The number of items of the research tree's four categories that the player has researched.
    int countResearched() const;
    // With a player logged in on the store platform, submits the town experience to the
    // town-level leaderboard.
    void submitTownLevelScore() const;

    // The townsfolk controller of a unit: its controller when that is a townsfolk controller,
    // else null.
    virtual BasicTownieController* getTownieController(game::map::Unit* unit) const;

    // The game property "mode"; empty when absent.
    std::string getGameMode() const;

    void notifyTownieInfected(game::map::Unit* unit);
    void notifyTownieCured(game::map::Unit* unit);
    void notifyBuildingOnFire(game::map::Building* building);
    void notifyFireExtinguished(game::map::Building* building);
    void notifyRaidSucceeded(RaidParty* party, game::map::Building* building);
    void notifyRaidDefeated(RaidParty* party, game::map::Building* building);

    // The unowned type package "global/buildings" of the static building classes, the two
    // decorative forests and the ambient objects; built on the first request from the installed
    // source and the same object on every later one. Asked before a source is installed, it
    // answers an empty package that it does not keep.
    static std::shared_ptr<game::TypesList::Package> getGlobalBuildingsPackage();
    // Drops the kept package and the installed source, before the static classes are destroyed.
    static void releaseGlobalBuildingsPackage();
    // Installed once by the building catalogue when its static objects are made.
    using GlobalBuildingTypes = std::vector<game::Type*> (*)();
    static void setGlobalBuildingTypes(GlobalBuildingTypes source);

    bool isMapDirty() const { return m_mapDirty; }
    std::int32_t getInhabitantCount() const { return m_inhabitantCount; }
    // Written by the townsfolk's leisure choice.
    std::int32_t usableTaverns = 0;
    std::int32_t usableChurches = 0;
    std::int32_t usableEntertainment = 0;
    std::int32_t marketCapacity = 0;
    std::int32_t churchCapacity = 0;
    std::int32_t tavernCapacity = 0;
    std::int32_t entertainmentCapacity = 0;

    using game::GameInstance::addListener;
    using game::GameInstance::removeListener;
    using glimmerix::ListenerSupport<VarnholtGameEventListener>::addListener;
    using glimmerix::ListenerSupport<VarnholtGameEventListener>::removeListener;
    using glimmerix::ListenerSupport<RaidListener>::addListener;
    using glimmerix::ListenerSupport<RaidListener>::removeListener;

protected:
    // Whether the unit lives in the town (its controller says so), and whether it has a home.
    virtual bool isInhabitant(const game::map::Unit* unit) const;
    virtual bool hasHome(const game::map::Unit* unit) const;

private:
    // Every deer and bunny driven by the plain animal controller gets the wild animals' one.
    void bringWildAnimalsUpToDate();
    // Tells every listener of a product interface, last registered first, over a copy.
    template <typename L, typename Call> void tellProduct(Call call)
    {
        const std::vector<L*> listeners = glimmerix::ListenerSupport<L>::getListeners();
        for (std::size_t i = listeners.size(); i-- > 0;) {
            call(listeners[i]);
        }
    }

    // Posts the satisfaction's capacity ticket while 0 < capacity < inhabitants, else removes it.
    // The ticket is made at the first call, its build button offering the classes of those type
    // ids that the game's types know, in that order.
    void updateCapacityHint(std::shared_ptr<game::eco::BuildingFullTicket>& ticket,
                            const game::eco::Satisfaction* satisfaction, std::int32_t capacity,
                            std::initializer_list<const char*> classIds);

    bool m_mapDirty = false;
    std::int32_t m_inhabitantCount = 0;
    std::shared_ptr<game::eco::BuildingFullTicket> m_marketFullTicket;
    std::shared_ptr<game::eco::BuildingFullTicket> m_tavernFullTicket;
    std::shared_ptr<game::eco::BuildingFullTicket> m_churchFullTicket;
    std::shared_ptr<game::eco::BuildingFullTicket> m_entertainmentFullTicket;
};

// Creates the product's game instance with its subsystems and the player's progress, then runs
// the save's pre-load pass (loadScenario). Null when that fails; `error` (when given) then holds
// the reason. Without a save game the instance is returned without a pre-load pass.
std::unique_ptr<VarnholtGameInstance> createGameInstance(const std::shared_ptr<game::SaveGame>& saveGame,
                                                         std::string* error = nullptr);

} // namespace varnholt
