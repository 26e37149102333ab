// The game map: a W x H grid of tiles over a (W + 1) x (H + 1) grid of corner vertices, the
// lists of map objects by update category, the street network, the listeners, the map mutex
// shared with the game instance, a queue of deferred actions and the release queue of objects
// waiting for deletion. The map owns its objects, tiles and vertices; not its listeners, ground
// or street types.
//
// Locking: placeBuilding, addObject, removeObject, buildStreet, removeStreet, clearPathCaches and
// the run of deferred actions take the recursive map mutex (and call one another while holding
// it); the path-finder worker holds it while it searches. The release queue, the list updates
// and the counting, flood-fill and pattern operations take no lock of their own: the game runs
// its per-frame and per-second work under one lock taken around it, so that nothing the worker
// reads changes while it searches.
#pragma once

#include "framework/core/ActionQueue.h"
#include "framework/core/ListenerSupport.h"
#include "game/world/Coordinate.h"
#include "game/world/PathCache.h"
#include "game/world/Tile.h"
#include "game/world/TileMapGround.h"
#include "game/world/TileMapListener.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {
class DataChunk;
class GameInstance;
} // namespace game

namespace game::map {

class AmbientObject;
class Building;
class BuildingsPerClassCache;
class MapObject;
class PathFinderQueueThreaded;
namespace pathfinding {
class StepCostCache;
}
class StreetType;
class Unit;
class UnitClass;

// Path flags of the step test and the path finder.
namespace PathFlags {
constexpr int Diagonal = 0x01;
constexpr int UseStreets = 0x02;
constexpr int StreetBuilding = 0x04;
constexpr int NoCacheLookup = 0x08;
constexpr int NoCacheStore = 0x10;
constexpr int IgnorePlayAreaAtDestination = 0x20;
constexpr int CrossBlockedBuildings = 0x40;
constexpr int Default = Diagonal | UseStreets;
} // namespace PathFlags

class TileMap : public glimmerix::ListenerSupport<TileMapListener> {
public:
    // A map without a mutex (a stand-alone ground patch) gets one of its own.
    TileMap(std::int32_t width, std::int32_t height, std::shared_ptr<glimmerix::Mutex> mapMutex);
    ~TileMap() override;
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

    // Stops the path finder, releases and deletes every object and frees the grids. The game
    // calls it on tear-down, never with the map mutex held.
    void clear();
    bool isCleared() const { return m_cleared; }

    // Null outside the grid.
    Tile* getTile(int x, int y)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            return nullptr;
        }
        return &m_tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_width)];
    }
    const Tile* getTile(int x, int y) const { return const_cast<TileMap*>(this)->getTile(x, y); }
    Tile* getTileAt(const Coordinate& c) { return getTile(c.x, c.y); }
    // Null outside the vertex grid.
    TileVertex* getVertex(int x, int y);
    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    GameInstance* getGame() const { return m_game; }
    void setGame(GameInstance* game) { m_game = game; }
    std::int32_t getOriginX() const { return m_originX; }
    std::int32_t getOriginY() const { return m_originY; }
    void setOrigin(std::int32_t x, std::int32_t y)
    {
        m_originX = x;
        m_originY = y;
    }
    const std::vector<MapObject*>& getObjects() const { return m_objects; }
    const std::vector<Building*>& getBuildings() const { return m_buildings; }
    // Whether the building is in the building list, compared by address only (one that has gone
    // may have been freed); as cheap as a hash lookup, for the path-finder worker's goals.
    bool hasBuilding(const Building* building) const { return m_buildingCounts.count(building) != 0; }
    const std::vector<Unit*>& getUnits() const { return m_units; }
    const std::vector<MapObject*>& getFrameList() const { return m_frameList; }
    const std::vector<MapObject*>& getSecondList() const { return m_secondList; }
    const std::vector<MapObject*>& getReleaseQueue() const { return m_releaseQueue; }
    const std::set<Tile*>& getStreetTiles() const { return m_streetTiles; }
    BuildingsPerClassCache& getBuildingsPerClass() { return *m_buildingsPerClass; }
    TileMapGround& getGround() { return m_ground; }
    glimmerix::ActionQueue& getDeferredActions() { return *m_deferred; }
    std::shared_ptr<glimmerix::Mutex> getMutex() const { return m_deferred->getMutex(); }
    std::unique_lock<glimmerix::Mutex> lock() const { return m_deferred->lock(); }
    // The path-finder queue, created with its worker thread on first use.
    PathFinderQueueThreaded* getPathFinderQueue();
    PathFinderQueueThreaded* peekPathFinderQueue() const { return m_pathFinderQueue.get(); }
    // Recently found paths; read and changed under the map mutex.
    PathCache& getPathCache() { return m_pathCache; }
    // The path finder's records of the step test, filled by searches under the map mutex.
    pathfinding::StepCostCache& getStepCostCache() const { return *m_stepCosts; }
    // Drops those records, all of them or those of the steps that read the tiles of a rectangle:
    // the map's own building, street and ground operations do it; code that writes tile or vertex
    // fields directly (or changes what a building's isPassable answers) must do it too.
    void invalidateStepCosts();
    void invalidateStepCosts(int x, int y, int w, int h);
    // Set by every addObject; the draw order of the view reads and clears it.
    bool objectsAdded = false;

    // The play area: a diamond centred on the map, tested in single precision with a margin
    // (0 for the play area proper, 13 for the wider area of the view and previews).
    bool isInPlayArea(int x, int y, int margin = 0) const
    {
        const float w = static_cast<float>(m_width);
        const float h = static_cast<float>(m_height);
        const float limit = (w + h) * 0.25f + static_cast<float>(margin) - 4.0f;
        const float distance =
            std::fabs(static_cast<float>(x) - w * 0.5f) + std::fabs(static_cast<float>(y) - h * 0.5f);
        return limit > distance;
    }
    bool isInPlayArea(const Coordinate& c, int margin = 0) const { return isInPlayArea(c.x, c.y, margin); }
    bool isAreaInPlayArea(int x, int y, int w, int h, IPlacementFeedbackReceiver* receiver) const;
    bool isAreaNearPlayArea(int x, int y, int w, int h) const;

    // Objects.
    void addObject(MapObject* object);
    bool removeObject(MapObject* object);
    void releaseLater(MapObject* object);
    void notifyReleased(MapObject* object);
    void deleteReleased();
    // Files an object of this map again after its answer to getHearing changed.
    void updateHearing(MapObject* object);
    // The objects that hear the others' additions and removals, and their releases, in the order
    // of the object list.
    const std::vector<MapObject*>& getAddedAndRemovedHearers() const { return m_addedAndRemovedHearers; }
    const std::vector<MapObject*>& getReleasedHearers() const { return m_releasedHearers; }
    std::vector<MapObject*> findObjects(const std::function<bool(MapObject*)>& predicate) const;
    std::vector<Building*> findBuildings(const std::function<bool(Building*)>& predicate) const;
    void tickTenSeconds(float interval);
    // The per-frame and per-second passes the game runs: update on the objects of the list,
    // last first.
    void updateFrameList(float dt);
    void updateSecondList(float dt);

    // Placing.
    bool placeBuilding(int x, int y, Building* building);
    bool placeAmbientObject(int x, int y, const AmbientObject* ambient);

    // Streets.
    void buildStreet(const std::vector<std::pair<float, float>>& positions, const StreetType* streetType);
    void removeStreet(int x, int y);
    void updateStreetConnections(bool reannounce);
    // The same when only the tiles of the rectangle (inclusive, clipped to the grid) can have
    // changed their masks: those after a change of streets or buildings one tile inside it.
    // Nothing is reannounced; the tiles outside keep their masks.
    void updateStreetConnections(int x0, int y0, int x1, int y1);
    void clearPathCaches();

    // Counting and choosing units (game thread, no lock of their own).
    int countInhabitants() const;
    // The town's population as the player reads it: half the inhabitants, rounded down. The top
    // bar shows it, and the quests count it.
    int countPopulation() const { return countInhabitants() / 2; }
    int countWorkers() const;
    // Units of the controller type without a job, counting a pending assignment's job.
    int countJoblessUnits(const std::string& controllerTypeName) const;
    int countJoblessTownies() const;
    // The townsfolk who are ill, from falling ill until they are cured or die, by the sickness
    // test the townsfolk side installs; 0 while none is installed. Changes nothing.
    std::int32_t countSickTownies() const;
    // Answers whether a unit is an ill townsman: false for any unit that is not one. A later call
    // replaces the test; an empty one removes it.
    using SickTownieTest = std::function<bool(const Unit*)>;
    static void setSickTownieTest(SickTownieTest test);
    // The jobless unit to offer the job: one that wears the job's clothes already, else any
    // available one, else one that is unavailable now; the controllers' ranking decides within.
    Unit* findFreeWorker(UnitClass* unitClass) const;

    // Step costs and reachability.
    bool getStepCost(int fromX, int fromY, int toX, int toY, bool isDestination, int pathFlags,
                     float* cost = nullptr) const;
    bool canWalkLevel(int fromX, int fromY, int toX, int toY, int pathFlags) const;
    bool isLineWalkable(const Coordinate& from, const Coordinate& to, int pathFlags) const;
    std::vector<Tile*> floodFill(const Coordinate& start, std::vector<Tile*>* border, int pathFlags);

    // Vertices and ground.
    void setCornerHeights(int w, int h, float height);
    void resetGroundArea(int w, int h);
    float getMinHeight(int x, int y, int dx, int dy) const;
    float getMinEffectiveHeight(int x, int y, int dx, int dy) const;

    // Saving and loading (TileMapChunks.cpp). The map chunk is a compressed container (tag 2) of
    // the ground, the ambient objects and the objects' chunks.
    std::shared_ptr<DataChunk> saveTileMap();
    std::shared_ptr<DataChunk> createChunk() { return saveTileMap(); }
    // A new map for the game read from a map chunk (tag 2, or tag 100 of a prepared map file,
    // which may carry a building list); null when the chunk has no readable ground. Objects whose
    // chunks are damaged, and saved buildings that cannot be placed again, are left out and
    // `damaged` (when given) is set.
    static std::unique_ptr<TileMap> loadTileMap(GameInstance* game, DataChunk& mapChunk,
                                                bool* damaged = nullptr);
    // The largest width or height a loaded map may have.
    static constexpr std::int32_t MaxLoadedSize = 1024;

private:
    friend class TileMapChunkReader;
    void buildGrid();
    void tellObjectAdded(MapObject* object);
    void updateStreetConnectionsIn(bool reannounce, int x0, int y0, int x1, int y1);
    // Puts the object into the list or takes it out, keeping the order of the object list.
    static void fileHearer(std::vector<MapObject*>& hearers, MapObject* object, bool hears);
    // Takes a building's border entries back from the tiles it joined.
    void leaveBorders(Building* building);

    std::unique_ptr<glimmerix::ActionQueue> m_deferred;
    bool m_cleared = false;
    std::int32_t m_width;
    std::int32_t m_height;
    std::vector<Tile> m_tiles;
    std::set<Tile*> m_streetTiles;
    std::vector<TileVertex> m_vertices;
    std::int32_t m_originX = 0;
    std::int32_t m_originY = 0;
    GameInstance* m_game = nullptr;
    std::unique_ptr<PathFinderQueueThreaded> m_pathFinderQueue;
    PathCache m_pathCache;
    std::unique_ptr<pathfinding::StepCostCache> m_stepCosts;
    std::vector<MapObject*> m_objects;
    // The next object's place in the object list (MapObject::getMapSequence).
    std::uint64_t m_nextSequence = 1;
    std::vector<MapObject*> m_addedAndRemovedHearers;
    std::vector<MapObject*> m_releasedHearers;
    std::vector<MapObject*> m_releaseQueue;
    std::vector<MapObject*> m_frameList;
    std::vector<MapObject*> m_secondList;
    std::vector<Building*> m_buildings;
    // How often each building stands in m_buildings; changes with it, under the map mutex.
    std::unordered_map<const Building*, int> m_buildingCounts;
    std::vector<Unit*> m_units;
    std::unique_ptr<BuildingsPerClassCache> m_buildingsPerClass;
    TileMapGround m_ground;
};

} // namespace game::map
