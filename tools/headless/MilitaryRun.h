// The town's defence in the headless runner's bandit mode (--events bandits): barracks and guard
// towers near the middle of the town, each with its full staff of quartermasters and guards, and
// military supplies in the town's stock. The guards hunt bandits into duels and defend raids in
// their towers' range, the quartermasters carry the supplies to the towers, and every two minutes
// of game time the available guards are sent against a bandit camp. The run counts the supplies
// that reached the towers (the whole units by which a tower slot grew in a second) and the guards
// sent, and the duels by who won them, into the bandit run's summary.
#pragma once

#include "game/world/TileMapListener.h"

#include <map>

namespace game {
class GameInstance;
}
namespace game::map {
class Building;
class ResourceSlot;
class UnitClass;
} // namespace game::map

namespace vhtown {

class BanditEventRun;

class MilitaryRun : public game::map::TileMapListener {
public:
    static constexpr int Barracks = 2;
    static constexpr int Guardtowers = 4;
    // Goods of each military supply put into the town's stock.
    static constexpr float Supplies = 200.0f;
    // Game seconds between the attacks on camps, and the guards sent each time.
    static constexpr int AttackInterval = 120;
    static constexpr int AttackGuards = 4;

    // A new run places and staffs the barracks and towers and stocks the supplies; a resumed one
    // (a loaded save) finds them as saved and only follows the run.
    MilitaryRun(game::GameInstance& game, BanditEventRun& bandits, bool resumed = false);
    ~MilitaryRun() override;
    // Every frame: once per game second counts the supplies and perhaps attacks a camp.
    void afterFrame();
    // Counts a duel's outcome as its battleground goes.
    void onObjectRemoved(game::map::MapObject* object) override;

private:
    void staff(game::map::Building* building, game::map::UnitClass* job);
    void countSupplies();
    void attackCamp();

    game::GameInstance& m_game;
    BanditEventRun& m_bandits;
    // The supply slots of the towers standing at the last count, with what they held.
    std::map<const game::map::ResourceSlot*, float> m_held;
    int m_lastSecond = -1;
};

} // namespace vhtown
