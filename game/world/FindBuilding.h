// Goals that reach a building: one of a list of candidates, any building of a class, or any
// building whose class has one of a list of type ids. The area of a goal tile is the building's
// footprint and the target is the building; the goal's task must be allowed to visit it.
#pragma once

#include "game/world/PathFinderCallback.h"
#include "game/world/RandomSource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game::eco {
class Resource;
}

namespace game::map {

class Building;
class BuildingClass;
class ResourceSlot;
class TileMap;
class VisitorSlot;
class VisitorSlotInfo;

// The tiles that the buildings of the map for which the predicate holds stand on.
void listBuildingTiles(const TileMap& map, const std::function<bool(const Building*)>& predicate,
                       std::vector<Coordinate>& tiles);

class FindBuilding : public PathFinderCallback {
public:
    FindBuilding(std::vector<Building*> candidates, int pathFlags)
        : PathFinderCallback(pathFlags), m_candidates(std::move(candidates))
    {
    }

    int evaluate(const Tile* tile, pathfinding::GoalArea* area) override;
    bool listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const override;
    std::string getDebugText() const override;
    const std::vector<Building*>& getCandidates() const { return m_candidates; }

private:
    std::vector<Building*> m_candidates;
};

class FindBuildingByClass : public PathFinderCallback {
public:
    FindBuildingByClass(const BuildingClass* buildingClass, int pathFlags)
        : PathFinderCallback(pathFlags), m_class(buildingClass)
    {
    }

    int evaluate(const Tile* tile, pathfinding::GoalArea* area) override;
    bool listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const override;
    std::string getDebugText() const override;

private:
    const BuildingClass* m_class;
};

class FindBuildingByTypeId : public PathFinderCallback {
public:
    FindBuildingByTypeId(std::vector<std::string> typeIds, int pathFlags)
        : PathFinderCallback(pathFlags), m_typeIds(std::move(typeIds))
    {
    }

    int evaluate(const Tile* tile, pathfinding::GoalArea* area) override;
    bool listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const override;
    std::string getDebugText() const override;

private:
    std::vector<std::string> m_typeIds;
};

// Reaches one of a list of visitor slots: an anchor tile of the slot, or any tile of its
// building when the slot has no anchors. A slot with a limited queue costs 20 per queued unit
// unless the task works at it.
class FindBuildingSlot : public PathFinderCallback {
public:
    FindBuildingSlot(std::vector<VisitorSlot*> candidates, int pathFlags)
        : PathFinderCallback(pathFlags), m_candidates(std::move(candidates))
    {
    }

    int evaluate(const Tile* tile, pathfinding::GoalArea* area) override;
    bool listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const override;
    std::string getDebugText() const override;
    const std::vector<VisitorSlot*>& getCandidates() const { return m_candidates; }

private:
    std::vector<VisitorSlot*> m_candidates;
};

// Reaches an anchor tile of the chosen visitor slot (by predicate, else by name) of any building
// whose class is the goal's class or derives from it. A building that assigns its slots at random
// draws from the goal's own generator, seeded where the goal is made: the worker evaluates the
// goal while the game thread may draw the shared one.
class FindBuildingSlotClass : public PathFinderCallback {
public:
    using SlotPredicate = std::function<bool(const VisitorSlotInfo*)>;

    FindBuildingSlotClass(const BuildingClass* buildingClass, std::string slotName, SlotPredicate predicate,
                          int pathFlags)
        : PathFinderCallback(pathFlags), m_class(buildingClass), m_slotName(std::move(slotName)),
          m_predicate(std::move(predicate))
    {
    }

    int evaluate(const Tile* tile, pathfinding::GoalArea* area) override;
    bool listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const override;
    std::string getDebugText() const override;

private:
    const BuildingClass* m_class;
    std::string m_slotName;
    SlotPredicate m_predicate;
    LocalRandom m_random;
};

// Reaches a building with a resource slot of the resource whose flags share a bit with the
// filter and that can give (0x02, 0x10) or take (0x01) goods now; the target is the slot. A slot
// worked at a visitor slot is reached at that slot's anchors (chosen with the goal's own
// generator, as above); one whose visitor queue is full is passed over, and the goal remembers
// that it saw one, so that a search without a goal can tell a busy source from a missing one.
class FindResourceSlot : public PathFinderCallback {
public:
    FindResourceSlot(const eco::Resource* resource, std::uint32_t filter, int pathFlags)
        : PathFinderCallback(pathFlags), m_resource(resource), m_filter(filter)
    {
    }

    int evaluate(const Tile* tile, pathfinding::GoalArea* area) override;
    // The tiles of the buildings with a slot that acceptsSlot takes.
    bool listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const override;
    std::string getDebugText() const override;
    // The slot's resource is the goal's and its flags share a bit with the filter.
    virtual bool acceptsSlot(const ResourceSlot* slot) const;
    // Whether a slot that would have done was passed over only because its visitor queue was
    // full. Set by the search's thread, read once its result has been handed over.
    bool sawFullQueue() const { return m_sawFullQueue.load(std::memory_order_relaxed); }

private:
    const eco::Resource* m_resource;
    std::uint32_t m_filter;
    LocalRandom m_random;
    std::atomic<bool> m_sawFullQueue{false};
};

} // namespace game::map
