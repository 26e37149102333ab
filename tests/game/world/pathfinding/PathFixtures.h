// Maps, classes and goals shared by the path-finder tests.
#pragma once

#include "../WorldFixtures.h"

#include "game/world/FindBuilding.h"
#include "game/world/FindPathTo.h"
#include "game/world/Path.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "game/world/pathfinding/PathFinder.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pathtest {

using namespace game::map;
using worldtest::GameMap;
using worldtest::TestClass;

// A map of grass with a class of blocking 1 x 1 rocks and helpers to place them.
struct PathWorld {
    explicit PathWorld(int size = 60) : world(size, size), map(*world.map) {}

    Building* place(BuildingClass& type, int x, int y)
    {
        Building* building = type.createBuilding(&world.game);
        if (!map.placeBuilding(x, y, building)) {
            delete building;
            return nullptr;
        }
        return building;
    }
    Building* rock(int x, int y) { return place(rockClass, x, y); }
    // Rocks on every tile of the ring around (cx, cy) at Chebyshev distance r.
    void ring(int cx, int cy, int r)
    {
        for (int x = cx - r; x <= cx + r; ++x) {
            for (int y = cy - r; y <= cy + r; ++y) {
                if (std::max(std::abs(x - cx), std::abs(y - cy)) == r) {
                    rock(x, y);
                }
            }
        }
    }

    GameMap world;
    TileMap& map;
    TestClass rockClass{"rock", 1, 1};
};

// A goal made of a set of tiles, each its own area, with a chosen extra cost; it can refuse
// every tile and records the tiles its step test starts from.
class TileSetGoal : public PathFinderCallback {
public:
    explicit TileSetGoal(std::set<Coordinate> tiles, int flags = PathFlags::Default)
        : PathFinderCallback(flags), tiles(std::move(tiles))
    {
    }
    int evaluate(const Tile* tile, pathfinding::GoalArea* area) override
    {
        if (!tiles.count(Coordinate(tile->x, tile->y))) {
            return GoalAnswer::NotGoal;
        }
        if (refuseAll) {
            return GoalAnswer::Refused;
        }
        if (area) {
            area->x = tile->x;
            area->y = tile->y;
            area->w = 1;
            area->h = 1;
            area->target = const_cast<Tile*>(tile);
            area->extraCost += extraCost;
        }
        return GoalAnswer::Goal;
    }
    bool canStep(const TileMap& map, const Tile* from, const Tile* to, const Tile* parent,
                 float* cost) override
    {
        ++stepTests;
        if (expanded.empty() || expanded.back() != Coordinate(from->x, from->y)) {
            expanded.emplace_back(from->x, from->y);
        }
        return PathFinderCallback::canStep(map, from, to, parent, cost);
    }
    std::string getDebugText() const override { return "TileSetGoal"; }

    std::set<Coordinate> tiles;
    bool refuseAll = false;
    float extraCost = 0.0f;
    int stepTests = 0;
    std::vector<Coordinate> expanded;
};

// A task that refuses the buildings the test names.
class PickyTask : public UnitTask {
public:
    int update(float dt) override { return Running; }
    bool canVisit(const Building* building) const override
    {
        return UnitTask::canVisit(building) && refused.count(building) == 0;
    }
    bool isWorkingAt(const VisitorSlot* slot) const override { return false; }
    std::set<const Building*> refused;
};

// A unit for the remembered-path tests.
class TestUnit : public Unit {
public:
    int getUpdateCategory() override { return 0; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    game::DataChunk* save(TileMapSerializingContext&) override { return nullptr; }
    bool load(game::DataChunk&, TileMapDeSerializingContext&) override { return false; }
};

inline std::vector<Coordinate> tilesOf(const Path& path)
{
    std::vector<Coordinate> tiles;
    for (int i = 0; i < path.size(); ++i) {
        tiles.push_back(path.tileAt(i));
    }
    return tiles;
}

} // namespace pathtest
