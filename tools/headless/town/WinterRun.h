// The winter of the farming and mining run: the theme turns to winter for a stretch of the run
// (the season stays), which withers the fields, then back to the season's theme, after which they
// regrow. The run counts the fields at the thaw and at the end.
#pragma once

#include <map>

namespace game {
class GameInstance;
}
namespace game::map {
class Building;
}

namespace vhtown {

struct WinterCounts {
    // The corn, hop and vine fields on the map.
    int fields = 0;
    // Withered when the winter ended.
    int withered = 0;
    // Not withered when the winter ended because a harvester was taking its goods out then or
    // within the last game minute: a field withers only once nobody is about to take from it, and
    // then at a draw with a chance of a tenth each second.
    int beingHarvested = 0;
    // At the end: growing again or grown, and holding a harvest again.
    int regrowing = 0;
    int harvestable = 0;
};

class WinterRun {
public:
    // Winter from frame winterStart to frame thaw (exclusive).
    WinterRun(game::GameInstance& game, long winterStart, long thaw);
    // After each frame (numbered from 0).
    void afterFrame(long frame);
    // The counts so far; regrowing and harvestable are taken now.
    WinterCounts finish() const;
    void print() const;

private:
    game::GameInstance& m_game;
    long m_winterStart;
    long m_thaw;
    WinterCounts m_counts;
    // The last winter frame in which someone was about to take goods from each field.
    std::map<const game::map::Building*, long> m_lastTaken;
};

} // namespace vhtown
