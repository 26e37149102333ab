// What must hold in a town that runs for hours, checked while it runs (the long run of the
// generated town and its tests):
// - no stock, slot amount, carried amount, reservation, durability or fire progress is below 0
//   or not a number, and no slot holding its own stock is above its capacity beyond rounding;
// - no unit is stuck: the same task, state and tile for 15 game minutes (the merchant's unit,
//   which never moves, and a tax collector pausing between its searches for a residence
//   excepted; a unit queued for a visitor slot is stuck when the slot's visitor stayed the same
//   too), or waiting for a path for more than a game minute;
// - no unit's home or workplace is a building that left the map;
// - what the map queues for removal and its deferred actions are gone one frame later;
// - the ticket centre holds no more tickets than its senders could raise.
// A fault is reported once (per unit, for the unit checks) and kept in the list of faults.
#pragma once

#include "game/world/Unit.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {
class GameInstance;
}
namespace game::map {
class MapObject;
class UnitTask;
} // namespace game::map

namespace vhtown {

// It listens to the units it checks, to tell a task that runs on from a new one made where an
// old one was: a checker that goes before the game's units calls stopListening first.
class TownInvariants : public game::map::UnitListener {
public:
    struct Limits {
        // Game seconds a unit may keep one task, state and tile.
        double stuckSeconds = 900.0;
        // Game seconds a unit may wait for its path.
        double pathWaitSeconds = 60.0;
        // Tickets allowed per building and unit on the map, and beyond them.
        int ticketsPerObject = 2;
        int ticketsBeyond = 64;
    };

    TownInvariants();
    explicit TownInvariants(const Limits& limits);

    // After every frame, with the game time in seconds: the units waiting for a path, and whether
    // the queues the last check saw drained in this frame.
    void afterFrame(game::GameInstance& game, double time);
    // Once per game minute (or whenever wanted): every other check.
    void check(game::GameInstance& game, double time);
    // Forgets what it knew of the units and queues: for a game that replaced the checked one.
    void forgetGame();
    // Leaves the listeners of the game's units.
    void stopListening(game::GameInstance& game);

    void onTaskStarted(game::map::Unit* unit, game::map::UnitTask* task) override { ++m_taskStarts[unit]; }

    const std::vector<std::string>& getFaults() const { return m_faults; }
    // The number of checks run, and the most tickets seen at once.
    long getChecks() const { return m_checks; }
    std::size_t getMostTickets() const { return m_mostTickets; }

private:
    struct UnitRecord {
        // The unit's task and how many tasks it had started by then.
        const game::map::UnitTask* task = nullptr;
        long starts = 0;
        std::string taskName;
        int state = 0;
        int tileX = 0;
        int tileY = 0;
        // The visitor of the slot that the unit queues for, when it queues.
        const game::map::Unit* servedBy = nullptr;
        double since = 0.0;
        bool reported = false;
    };

    void fault(std::string text);
    void checkAmounts(game::GameInstance& game);
    void checkUnits(game::GameInstance& game, double time);
    void checkTickets(game::GameInstance& game);

    Limits m_limits;
    std::vector<std::string> m_faults;
    std::map<const game::map::Unit*, UnitRecord> m_units;
    std::map<const game::map::Unit*, long> m_taskStarts;
    // Since when each unit waits for its path (and whether that was reported).
    std::map<const game::map::Unit*, std::pair<double, bool>> m_pathWaits;
    // What the last check left in the removal queue, and the marker it posted as a deferred action.
    std::set<const game::map::MapObject*> m_released;
    std::shared_ptr<bool> m_deferredMarker;
    bool m_queuesPending = false;
    long m_checks = 0;
    std::size_t m_mostTickets = 0;
};

} // namespace vhtown
