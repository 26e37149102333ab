// The guards' tasks and their path goals. A hunt (`GuardCatchBanditTask`) leads a guard to the
// nearest tile where a sneaking bandit stands or will walk, follows it and, once next to it,
// stages a duel on a battleground placed on the bandit's tile. A raid task (`GuardRaidTask`)
// walks the guard to a bandits' raid in its tower's range and joins it on the town's side.
//
// Both goals are evaluated on the path-finder worker under the map mutex. They read only what
// they stored on the game thread when they were made (the bandits' tiles, the joinable raids'
// buildings), compared by address with the tile's building; a unit or building that leaves the
// map is forgotten inside the map's removal, which holds the same mutex.
#pragma once

#include "content/townsfolk/RaidTask.h"
#include "game/world/PathFinderCallback.h"
#include "game/world/TileMapListener.h"
#include "game/world/UnitTask.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace glimmerix {
class Mutex;
}
namespace game::map {
class Path;
class TileMap;
} // namespace game::map

// The hunt's goal: a tile where one of the listed bandits stands or that lies on the rest of its
// path. The tile map of bandits is built on the game thread before the search.
class FindBanditPathIntersection : public game::map::PathFinderCallback, public game::map::TileMapListener {
public:
    FindBanditPathIntersection(game::map::TileMap* map, std::vector<game::map::Unit*> bandits, int pathFlags);
    // Leaves the map's listeners under the map mutex: the last reference may go on the worker.
    ~FindBanditPathIntersection() override;

    // Maps, in list order, the tile of every bandit that is idle, walking, queued or waiting
    // for a path, and every tile of the rest of its path; a later bandit takes over a tile.
    void build();
    int evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area) override;
    bool listGoalTiles(const game::map::TileMap& map,
                       std::vector<game::map::Coordinate>& tiles) const override;
    std::string getDebugText() const override { return "FindBanditPathIntersection"; }
    void onObjectRemoved(game::map::MapObject* object) override;

    bool isBuilt() const { return m_built; }
    const std::map<std::pair<int, int>, game::map::Unit*>& getTiles() const { return m_tiles; }

private:
    game::map::TileMap* m_map;
    std::shared_ptr<glimmerix::Mutex> m_mutex;
    std::vector<game::map::Unit*> m_bandits;
    std::map<std::pair<int, int>, game::map::Unit*> m_tiles;
    bool m_built = false;
};

// The raid task's goal: a building in range whose raid the guard can join and that the task may
// visit (one it may not visit refuses); with a preset building only that one (every other
// building refuses). The joinable raids are taken on the game thread when the goal is made; the
// found target is the building.
class FindRaid : public game::map::PathFinderCallback, public game::map::TileMapListener {
public:
    FindRaid(game::map::Unit* guard, game::map::Building* preset, game::map::UnitTask* task, int pathFlags);
    ~FindRaid() override;

    int evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area) override;
    bool listGoalTiles(const game::map::TileMap& map,
                       std::vector<game::map::Coordinate>& tiles) const override;
    std::string getDebugText() const override { return "FindRaid"; }
    void onObjectRemoved(game::map::MapObject* object) override;

    const std::set<const game::map::Building*>& getRaids() const { return m_raids; }

private:
    game::map::TileMap* m_map;
    std::shared_ptr<glimmerix::Mutex> m_mutex;
    const game::map::Building* m_preset;
    std::set<const game::map::Building*> m_raids;
    // Joinable raids on buildings the task may not visit: part of the goal, but refused.
    std::set<const game::map::Building*> m_refused;
    // The footprints of the raided buildings, for the listed goal tiles.
    std::vector<std::pair<game::map::Coordinate, game::map::Coordinate>> m_areas;
};

namespace varnholt {

// The hunt of a sneaking bandit. It charges while it runs (GuardUnit::startCharge).
class GuardCatchBanditTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "guard_catch_bandit";
    // A guard at most this many path tiles from its bandit fights at once.
    static constexpr int DuelDistance = 3;

    // For loading.
    GuardCatchBanditTask();
    explicit GuardCatchBanditTask(game::map::Unit* guard);

    int update(float dt) override;
    void onStart() override;
    void onFinished() override;
    void abort() override;
    // Stops for the guard's workplace and for the hunted bandit.
    int onObjectRemoved(game::map::MapObject* object) override;
    // The common record and a u16 reference of the bandit (0 none).
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    // A new target posts the bandit-discovered notice with the bandit as sender.
    void setTarget(game::map::Unit* bandit);
    // Looks for the target, or for any catchable bandit without one, along the bandits' paths.
    void searchBandit();
    // A path of more than 3 tiles is walked (false); a shorter one starts the duel (true).
    bool approach(game::map::Unit* bandit, const game::map::Path& path);
    // Places a battleground on the bandit's tile with a duel, and sends both fighters to it;
    // false (nothing staged) when the battleground cannot be placed there.
    bool startDuel(game::map::Unit* bandit);

    game::map::Unit* getTarget() const { return m_target; }
    bool isDone() const { return m_done; }
    std::pair<int, int> getLastTile() const { return {m_lastX, m_lastY}; }

private:
    void storeGuardTile();
    // Walks the target's route from its end back towards the bandit for the guard's tile; on a
    // hit the tiles between them, from the guard's side. False when the guard is not on it.
    bool cutRoute(game::map::Unit* bandit, game::map::Path& out) const;
    void searchIdleTarget(game::map::Unit* bandit);

    std::int32_t m_lastX = 0;
    std::int32_t m_lastY = 0;
    game::map::Unit* m_target = nullptr;
    bool m_done = false;
};

// Joins a bandits' raid in the tower's range, or the raid on the preset building; it charges while
// it runs.
class GuardRaidTask : public RaidTask {
public:
    static constexpr const char* TypeName = "guard_raid";
    static constexpr float WorkTime = 0.5f;

    // For loading.
    GuardRaidTask();
    GuardRaidTask(game::map::Unit* guard, game::map::Building* preset);

    int chooseTarget() override;
    // Only a building with a raid.
    bool canVisit(const game::map::Building* building) const override;
    void onStart() override;
    void onFinished() override;
    void abort() override;
    int onObjectRemoved(game::map::MapObject* object) override;
    // The raid task's record, then a u16 building reference that is always 0: the preset never
    // survives a save.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    // Guards join raids; they never start one.
    bool canStartRaid(game::map::Building*) const override { return false; }
    // A raid that lays fire, loots or demolishes.
    bool accepts(game::map::Building* building, RaidAction* raid) const override;
    // A lost fight knocks the guard out.
    void onLost() override;

    game::map::Building* getPreset() const { return m_preset; }

private:
    game::map::Building* m_preset = nullptr;
};

} // namespace varnholt
