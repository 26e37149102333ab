// Small maps, classes and recorders shared by the world-model tests.
#pragma once

#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "tests/support/game/TestGame.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace worldtest {

using namespace game::map;

// A map of grass everywhere, level, owned by a game.
struct GameMap {
    // Passing the game's mutex makes the map and its game share one lock. Ownership then moves to
    // the game, and `map` stays a borrowed pointer for the fixture's users.
    explicit GameMap(int width = 40, int height = 40)
    {
        auto owned = std::make_unique<TileMap>(width, height, game.getMutex());
        owned->resetGroundArea(width, height);
        game.setMap(std::move(owned));
        // Read back from the game, because `owned` has been moved from and no longer holds the
        // map.
        map = game.getMap();
    }

    gametest::TestGameInstance game;
    TileMap* map = nullptr;

    // Sets the ground of every corner of tile (x, y).
    void setTileGround(int x, int y, const GroundType* ground)
    {
        // The tile is used unchecked, so (x, y) must lie on the map.
        for (TileVertex* corner : map->getTile(x, y)->corners) {
            corner->ground = ground;
        }
    }
};

// A class whose replacement answer the test chooses.
class TestClass : public BuildingClass {
public:
    TestClass(const std::string& id, int width, int height, std::uint32_t flags = 0)
        : BuildingClass(id, width, height, flags)
    {
    }
    TestClass(const std::string& baseId, int level, int width, int height, std::uint32_t flags)
        : BuildingClass(baseId, level, width, height, flags)
    {
    }

    // Compares class pointers, not ids. While replaceableBy is null the answer is no for whatever
    // class is asked about, a null one included.
    bool canBeReplacedBy(Building* occupant, const BuildingClass* newClass) const override
    {
        return replaceableBy != nullptr && newClass == replaceableBy;
    }
    // Only counts the call; the base hook is not run.
    void onPlaced(Building* building, TileMap* map, int x, int y) override { ++placedHooks; }
    void onDemolished(Building* building, TileMap* map, int x, int y, const std::string& cause) override
    {
        demolitions.push_back(cause);
    }
    // A negative updateCategory, the default, passes the question on to the base class. Zero is a
    // chosen answer: 0 returns 0, while -1 returns whatever BuildingClass says.
    std::int32_t getUpdateCategory(Building* building) const override
    {
        return updateCategory >= 0 ? updateCategory : BuildingClass::getUpdateCategory(building);
    }

    const BuildingClass* replaceableBy = nullptr;
    int placedHooks = 0;
    int updateCategory = -1;
    std::vector<std::string> demolitions;
};

// Everything the tile map tells its listeners, as text.
struct MapRecorder : TileMapListener {
    // The log is borrowed and must outlive the recorder. Several recorders may share one log: the
    // name in front tells them apart, and the order of the lines shows who was told first.
    explicit MapRecorder(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void onTileChanged(Tile* tile) override
    {
        log->push_back(name + " tile " + std::to_string(tile->x) + "," + std::to_string(tile->y));
    }
    void onObjectAdded(MapObject* object) override
    {
        log->push_back(name + " added " + object->getObjectName());
    }
    void onObjectRemoved(MapObject* object) override
    {
        log->push_back(name + " removed " + object->getObjectName());
    }
    void onObjectReleased(MapObject* object) override
    {
        log->push_back(name + " released " + object->getObjectName());
    }
    void onObjectMoved(MapObject* object, int ox, int oy, int nx, int ny) override
    {
        // Old tile first, then the new one, as in "a moved house 1,2->3,4".
        log->push_back(name + " moved " + object->getObjectName() + " " + std::to_string(ox) + "," +
                       std::to_string(oy) + "->" + std::to_string(nx) + "," + std::to_string(ny));
    }
    void onBuildingDemolished(Building* building, const std::string& cause) override
    {
        log->push_back(name + " demolished " + building->getObjectName() + " " + cause);
    }
    std::string name;
    std::vector<std::string>* log;
};

// Comparing field by field lets a test check a whole vector of reports against an expected one.
struct Report {
    int x;
    int y;
    bool ok;
    bool operator==(const Report& o) const { return x == o.x && y == o.y && ok == o.ok; }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Report.
// {3, 4, false} prints as (3,4,refused).
inline void PrintTo(const Report& r, std::ostream* os)
{
    *os << "(" << r.x << "," << r.y << (r.ok ? ",ok)" : ",refused)");
}

// Reports are kept in order of arrival, duplicates included, while refusals are gathered into one
// rule set.
struct FeedbackRecorder : IPlacementFeedbackReceiver {
    void report(int x, int y, bool ok) override { reports.push_back({x, y, ok}); }
    void refuse(PlacementRule rule) override { refused.add(rule); }
    std::vector<Report> reports;
    PlacementRules refused;
};

} // namespace worldtest
