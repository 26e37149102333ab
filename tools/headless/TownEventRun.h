// The town events of the headless runner (--events fire,plague,fair,respawn,bandits or all): the
// fire and plague events run in the generated town with their timeouts shortened and their chances
// raised, so that a run of half an hour sees fires start, spread, be fought or collapse, and
// residences fall ill; the fair switches on and off, residents and deer respawn, and the run also
// watches the hunters, the tax collectors and the merchant; the bandits come as BanditEventRun.h
// says. It counts what happened once per game second and prints it.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/world/TileMapListener.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game {
class GameInstance;
}
namespace game::map {
class Unit;
}

namespace vhtown {

class BanditEventRun;
class MilitaryRun;

struct TownEventOptions {
    bool fire = false;
    bool plague = false;
    bool fair = false;
    bool respawn = false;
    bool bandits = false;
};

// The names --events knows, each with its switch; "all" sets every one of them.
const std::vector<std::pair<std::string, bool TownEventOptions::*>>& townEventNames();

// Reads names of townEventNames() or "all", comma-separated; false for anything else.
bool parseTownEvents(const std::string& list, TownEventOptions& out);

// What the events did, counted over a run (and carried over a reload).
struct TownEventCounts {
    long fires = 0;
    long collapses = 0;
    long infections = 0;
    long cures = 0;
    long fairs = 0;
    long respawnedDeer = 0;
    long respawnedTownsfolk = 0;
    // Meat the hunters brought to their cabins and skins they made of it.
    long meat = 0;
    long skins = 0;
    // Treasuries the tax collectors filled.
    long collections = 0;
    long merchantArrivals = 0;
    long merchantDepartures = 0;
    // Raids and duels that came to an end (won or lost); a duel's outcome is read as its
    // battleground leaves the map.
    long raids = 0;
    long duels = 0;
    // Inhabitants that left the map: homeless that left the town, plague deaths, and the rest
    // (killed in a duel or a raid, or taken off with their building).
    long departures = 0;
    long plagueDeaths = 0;
    long otherLosses = 0;
};

class TownEventRun : public game::map::TileMapListener, public game::ProductionListener {
public:
    // Adds the events to the started game. A resumed game (loaded from a save) keeps its stores
    // as saved and counts on from `counts`.
    TownEventRun(game::GameInstance& game, const TownEventOptions& options,
                 const TownEventCounts& counts = {}, bool resumed = false);
    ~TownEventRun() override;
    // Once per frame: counts once per whole game second.
    void afterFrame();
    void print() const;
    const TownEventCounts& getCounts() const { return m_counts; }

    // Adds the game events of the options to a game, with the modifiers that make them frequent.
    // A game about to load a save gets them before the load, which hands them their saved state.
    static void addEvents(game::GameInstance& game, const TownEventOptions& options);
    // The bandits' part of the run; null without "bandits".
    BanditEventRun* getBanditRun() const { return m_bandits.get(); }

    void onBuildingDemolished(game::map::Building* building, const std::string& cause) override;
    // Counts a duel as its battleground goes, and an inhabitant leaving the map by its cause.
    void onObjectRemoved(game::map::MapObject* object) override;
    void onResourceProduced(game::map::Unit* unit, const game::eco::Resource* resource,
                            float amount) override;

private:
    void count();
    // The merchant's unit beside the headquarters, when the town has one and it stands nowhere yet.
    void placeMerchant();

    game::GameInstance& m_game;
    int m_lastSecond = -1;
    // The counts carried over, and those of this game added to them.
    TownEventCounts m_carried;
    TownEventCounts m_counts;
    std::set<const void*> m_fires;
    std::set<const void*> m_finishedRaids;
    std::map<const game::map::Unit*, bool> m_ill;
    std::map<const void*, float> m_cabinMeat;
    std::map<const void*, float> m_treasuries;
    bool m_fair = false;
    int m_merchantState = -1;
    long m_burning = 0;
    long m_repairs = 0;
    std::unique_ptr<BanditEventRun> m_bandits;
    // The guard towers and barracks that defend the town against them.
    std::unique_ptr<MilitaryRun> m_military;
};

} // namespace vhtown
