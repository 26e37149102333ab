// The bandits of the headless runner (--events bandits): the generated town plays in the bandit
// mode with a headquarters (placed near the middle when the town has none), bandit camps placed by
// the bandit event and a much shorter cooldown, so that a run of half an hour sees groups come
// from the camps and from the map's edge, raid or loot, and flee. The run follows every raid and
// duel to its end and counts the bandits that came, what they carried off and who fled.
#pragma once

#include "game/world/TileMapListener.h"

#include <map>
#include <set>
#include <string>

namespace game {
class GameInstance;
}
namespace game::map {
class Building;
class MapObject;
class Unit;
} // namespace game::map
namespace varnholt {
class BanditEvent;
class RaidAction;
} // namespace varnholt

namespace vhtown {

// Raids of one side by outcome.
struct RaidOutcomes {
    long succeeded = 0;
    long defeated = 0;
    long cancelled = 0;
};

class BanditEventRun : public game::map::TileMapListener {
public:
    // Switches the game to the bandit mode and adds the bandit event with a short cooldown. A game
    // about to load a save gets it before the load, which hands the event its saved state.
    static void addEvent(game::GameInstance& game);

    // Follows the bandit event that addEvent gave the game. A new run also places a headquarters
    // (when the town has none) and the camps; a resumed one (a loaded save) places nothing and
    // follows the camps, bandits and raids the save holds.
    explicit BanditEventRun(game::GameInstance& game, bool resumed = false);
    ~BanditEventRun() override;
    // Every frame: follows the raids; once per game second counts the bandits.
    void afterFrame();
    void print() const;

    void onObjectRemoved(game::map::MapObject* object) override;
    void onBuildingDemolished(game::map::Building* building, const std::string& cause) override;

    // Counters the guards' side of the run fills in: the quartermasters' deliveries to the guard
    // towers, and whatever else it wants in the summary's military line, by name.
    long supplies = 0;
    std::map<std::string, long> military;

private:
    struct Followed {
        game::map::Building* building = nullptr;
        std::string side;
        int kind = 0;
        int state = 0;
        bool duel = false;
    };
    void followRaids();
    void finish(const Followed& raid);
    void countBandits();

    game::GameInstance& m_game;
    varnholt::BanditEvent* m_event = nullptr;
    int m_lastSecond = -1;
    int m_campsPlaced = 0;
    std::map<varnholt::RaidAction*, Followed> m_raids;
    std::map<std::string, RaidOutcomes> m_raidOutcomes;
    std::map<int, long> m_succeededByKind;
    // The bandits on the map and those of them seen carrying goods.
    std::set<const game::map::Unit*> m_bandits;
    std::set<const game::map::Unit*> m_looters;
    long m_came = 0;
    long m_cameWithCamp = 0;
    long m_lootings = 0;
    double m_loot = 0.0;
    long m_fled = 0;
    long m_campsDestroyed = 0;
};

} // namespace vhtown
