// The town events of the headless runner (--events fire,plague,bandits): the fire and plague
// events run in the generated town with their timeouts shortened and their chances raised, so that
// a run of half an hour sees fires start, spread, be fought or collapse, and residences fall ill;
// the bandits come as BanditEventRun.h says. The run counts what happened and prints it.
#pragma once

#include "game/world/TileMapListener.h"

#include <map>
#include <memory>
#include <set>
#include <string>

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
    bool bandits = false;
};

// Reads "fire", "plague", "bandits" or several, comma-separated; false for anything else.
bool parseTownEvents(const std::string& list, TownEventOptions& out);

class TownEventRun : public game::map::TileMapListener {
public:
    // Adds the events to the started game.
    TownEventRun(game::GameInstance& game, const TownEventOptions& options);
    ~TownEventRun() override;
    // Once per frame: counts once per whole game second.
    void afterFrame();
    void print() const;
    // The bandits' part of the run; null without "bandits".
    BanditEventRun* getBanditRun() const { return m_bandits.get(); }

    void onBuildingDemolished(game::map::Building* building, const std::string& cause) override;

private:
    void count();

    game::GameInstance& m_game;
    int m_lastSecond = -1;
    std::set<const void*> m_fires;
    std::map<const game::map::Unit*, bool> m_ill;
    long m_collapses = 0;
    long m_infections = 0;
    long m_cures = 0;
    long m_burning = 0;
    long m_repairs = 0;
    std::unique_ptr<BanditEventRun> m_bandits;
    // The guard towers and barracks that defend the town against them.
    std::unique_ptr<MilitaryRun> m_military;
};

} // namespace vhtown
