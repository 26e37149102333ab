// The goal of a path search. A goal says for any tile whether it belongs to the goal (and fills
// the goal area it belongs to), and may replace the step test. Searches run on the path-finder
// worker while it holds the map mutex: `evaluate` and `canStep` may read the map, its buildings
// and the task, which the game thread changes only under that mutex.
#pragma once

#include "game/world/Coordinate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace game::map {

class TileMap;
class UnitTask;
struct Tile;

enum PathFinderResult : std::int32_t {
    PathNone = 0,
    PathNoGoal = 1,
    PathRefused = 2,
    PathSearching = 3,
    PathCancelled = 4,
    PathFound = 7,
    PathPartial = 8,
};

// The answers of PathFinderCallback::evaluate.
namespace GoalAnswer {
constexpr int NotGoal = 1;
constexpr int Refused = 2;
constexpr int Goal = 7;
constexpr int GoalToo = 8;
inline bool isGoal(int answer)
{
    return answer == Goal || answer == GoalToo;
}
} // namespace GoalAnswer

namespace pathfinding {

// One connected part of a goal: a rectangle of tiles, the goal's object it stands for and a
// cost added to the steps that enter it.
struct GoalArea {
    float extraCost = 0.0f;
    float distance = 3.4028235e38f;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    void* target = nullptr;

    bool sameRectangle(const GoalArea& other) const
    {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};

} // namespace pathfinding

class PathFinderCallback {
public:
    explicit PathFinderCallback(int pathFlags) : pathFlags(pathFlags) {}
    virtual ~PathFinderCallback() = default;
    PathFinderCallback(const PathFinderCallback&) = delete;
    PathFinderCallback& operator=(const PathFinderCallback&) = delete;

    // Called once before the goal areas are collected.
    virtual void prepare() {}
    // The step test of the search: the map's step cost, entering the destination when the goal
    // accepts the tile. parent is the tile before `from`, or null. Read from the map's step-cost
    // records; the goal is asked about the destination only where its answer changes the step.
    // Runs under the map mutex.
    virtual bool canStep(const TileMap& map, const Tile* from, const Tile* to, const Tile* parent,
                         float* cost);
    // 1 not part of the goal, 2 part of the goal but refused, 7 (or 8) part of the goal. With an
    // area, a goal answer fills its rectangle and target and may add to its extra cost.
    virtual int evaluate(const Tile* tile, pathfinding::GoalArea* area) = 0;
    // The Manhattan distance from the coordinate to the nearest tile of the area.
    // Both run for every neighbour the search looks at; they are inline and not overridden.
    float getHeuristic(const pathfinding::GoalArea& area, const Coordinate& c) const
    {
        const int cx = std::max(area.x, std::min(c.x, area.x + area.w - 1));
        const int cy = std::max(area.y, std::min(c.y, area.y + area.h - 1));
        return static_cast<float>(std::abs(c.x - cx) + std::abs(c.y - cy));
    }
    bool isInArea(const pathfinding::GoalArea& area, const Coordinate& c) const
    {
        return c.x >= area.x && c.x < area.x + area.w && c.y >= area.y && c.y < area.y + area.h;
    }
    // Whether the search may end on the coordinate for the area: by default inside it. A goal
    // that is reached from a distance (a hunter's shot) widens it.
    virtual bool isGoalReached(const pathfinding::GoalArea& area, const Coordinate& c) const
    {
        return isInArea(area, c);
    }
    virtual std::string getDebugText() const = 0;
    // Spares the search its scan of every tile: a goal that knows every tile of the map for which
    // evaluate can answer anything but 1 lists them (in any order, repeats allowed) and answers
    // true; the search then evaluates only those, in the order of the whole scan. A goal that
    // replaces evaluate must replace this too, unless it answers 1 wherever the goal it builds on
    // does. Runs under the map mutex.
    virtual bool listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const { return false; }

    // Whether the goal's task may visit the building (always without a task).
    bool taskCanVisit(const class Building* building) const;
    // Whether the goal's task works at the visitor slot (never without a task).
    bool taskIsWorkingAt(const class VisitorSlot* slot) const;

    UnitTask* task = nullptr;
    std::int32_t pathFlags;
    std::int32_t priorityClass = 2;
    std::int32_t maxAreas = 20;
    std::int32_t maxSteps = 0;
    std::int32_t minDistance = 0;
    void* target = nullptr;
};

} // namespace game::map
