/*
 * Answers a path search's question whether a tile is a goal, for goals that are buildings, visitor
 * slots or resource slots. Each goal has two halves: listGoalTiles names the tiles worth testing,
 * or returns false to ask for a scan of every tile, and evaluate judges a single tile. The list
 * may be wider than the real goals, since anchors, queues, jobs, stock and permission are checked
 * in evaluate alone, but it must not leave a goal tile out. When evaluate finds a goal and is
 * given an area, it fills in the rectangle to reach and the object that was found.
 */
#include "game/world/FindBuilding.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>

namespace game::map {

namespace {

// The far edges are exclusive: a building at x 4 with width 2 covers 4 and 5, not 6.
bool footprintContains(const Building* building, const Tile* tile)
{
    const int x = building->getTileX();
    const int y = building->getTileY();
    return tile->x >= x && tile->x < x + building->getWidth() && tile->y >= y &&
           tile->y < y + building->getHeight();
}

// The answer for a goal tile of the building: refused unless the task may visit it; otherwise
// the building's footprint with the building as target.
int answerFor(const PathFinderCallback& goal, Building* building, pathfinding::GoalArea* area)
{
    if (!goal.taskCanVisit(building)) {
        return GoalAnswer::Refused;
    }
    // A null area asks for the answer alone. A refused building returns before this point and
    // leaves the caller's area untouched.
    if (area) {
        area->x = building->getTileX();
        area->y = building->getTileY();
        area->w = building->getWidth();
        area->h = building->getHeight();
        area->target = building;
    }
    return GoalAnswer::Goal;
}

std::string tileText(const Building* building)
{
    return "[" + std::to_string(building->getTileX()) + "," + std::to_string(building->getTileY()) + "]";
}

} // namespace

void listBuildingTiles(const TileMap& map, const std::function<bool(const Building*)>& predicate,
                       std::vector<Coordinate>& tiles)
{
    for (const Building* building : map.getBuildings()) {
        // Buildings that occupy no tile are dropped before the predicate is asked. Matches are
        // appended, so whatever the caller already had in the list stays.
        if (!building->getOccupiedTiles().empty() && predicate(building)) {
            for (const Tile* tile : building->getOccupiedTiles()) {
                tiles.emplace_back(tile->x, tile->y);
            }
        }
    }
}

namespace {

// Whether every one of the buildings stands on the map, compared by address only: a candidate
// may have gone since the goal was made, and only those on the map are known to be alive.
bool allOnMap(const TileMap& map, const std::vector<const Building*>& buildings)
{
    // A null entry counts as present: it can match no tile, so it must not force a scan of the
    // whole map.
    return std::all_of(buildings.begin(), buildings.end(),
                       [&](const Building* building) { return !building || map.hasBuilding(building); });
}

} // namespace

bool FindBuilding::listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const
{
    // A candidate off the map is left to the scan of every tile.
    if (!allOnMap(map, std::vector<const Building*>(m_candidates.begin(), m_candidates.end()))) {
        return false;
    }
    // The candidates' footprints, and the tiles they occupy (the same unless one moved).
    for (const Building* candidate : m_candidates) {
        if (!candidate) {
            continue;
        }
        // The footprint is computed from the building's position, so a position for which the map
        // has no tile is left out.
        for (int x = candidate->getTileX(); x < candidate->getTileX() + candidate->getWidth(); ++x) {
            for (int y = candidate->getTileY(); y < candidate->getTileY() + candidate->getHeight(); ++y) {
                if (map.getTile(x, y)) {
                    tiles.emplace_back(x, y);
                }
            }
        }
        // For a building that has not moved this repeats the footprint, so a 2 by 2 building adds
        // eight entries; users of the list must cope with duplicates.
        for (const Tile* tile : candidate->getOccupiedTiles()) {
            tiles.emplace_back(tile->x, tile->y);
        }
    }
    return true;
}

int FindBuilding::evaluate(const Tile* tile, pathfinding::GoalArea* area)
{
    // The first candidate that covers the tile decides, even when its answer is a refusal; later
    // candidates are not asked.
    for (Building* candidate : m_candidates) {
        // The occupant is compared first: a candidate on the tile is known to be alive.
        if (candidate && (tile->building == candidate || footprintContains(candidate, tile))) {
            return answerFor(*this, candidate, area);
        }
    }
    return GoalAnswer::NotGoal;
}

// A candidate at (3, 4) followed by a null one reads "FindBuilding [3,4], -".
std::string FindBuilding::getDebugText() const
{
    std::string text = "FindBuilding ";
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        text += (i ? ", " : "") + (m_candidates[i] ? tileText(m_candidates[i]) : std::string("-"));
    }
    return text;
}

// Looks only at the tile's present occupant, so the goal holds no building pointer that could go
// stale between its making and the search.
int FindBuildingByClass::evaluate(const Tile* tile, pathfinding::GoalArea* area)
{
    Building* building = tile->building;
    if (!building || !m_class || !building->getBuildingClass()->isA(m_class)) {
        return GoalAnswer::NotGoal;
    }
    return answerFor(*this, building, area);
}

bool FindBuildingByClass::listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const
{
    // Without a class the list stays empty but still counts as complete, because evaluate turns
    // down every tile in that case.
    if (m_class) {
        listBuildingTiles(
            map, [this](const Building* building) { return building->getBuildingClass()->isA(m_class); },
            tiles);
    }
    return true;
}

std::string FindBuildingByClass::getDebugText() const
{
    return "FindBuildingByClass " + (m_class ? m_class->getId() : std::string());
}

// Ids are compared exactly, unlike the class goal's isA test: a class derived from a listed one
// matches only if its own id is listed too.
int FindBuildingByTypeId::evaluate(const Tile* tile, pathfinding::GoalArea* area)
{
    Building* building = tile->building;
    if (!building) {
        return GoalAnswer::NotGoal;
    }
    const std::string& id = building->getBuildingClass()->getId();
    if (std::find(m_typeIds.begin(), m_typeIds.end(), id) == m_typeIds.end()) {
        return GoalAnswer::NotGoal;
    }
    return answerFor(*this, building, area);
}

// The predicate repeats the id test of evaluate; the two must change together, or goal tiles could
// be missing from the list.
bool FindBuildingByTypeId::listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const
{
    listBuildingTiles(
        map,
        [this](const Building* building) {
            const std::string& id = building->getBuildingClass()->getId();
            return std::find(m_typeIds.begin(), m_typeIds.end(), id) != m_typeIds.end();
        },
        tiles);
    return true;
}

std::string FindBuildingByTypeId::getDebugText() const
{
    std::string text = "FindBuildingByTypeId ";
    for (size_t i = 0; i < m_typeIds.size(); ++i) {
        text += (i ? ", " : "") + m_typeIds[i];
    }
    return text;
}

int FindBuildingSlot::evaluate(const Tile* tile, pathfinding::GoalArea* area)
{
    for (VisitorSlot* slot : m_candidates) {
        // Matching on the occupant means that a tile within the building's footprint but held by
        // another building does not count.
        if (!slot || !tile->building || tile->building != slot->getBuilding()) {
            continue;
        }
        Building* building = slot->getBuilding();
        const VisitorSlotInfo* definition = slot->getDefinition();
        if (definition && !definition->anchors.empty()) {
            // Anchors are stored relative to the building's own tile: with the building at (10,
            // 20), the anchor (1, 0) is the map tile (11, 20).
            const int dx = tile->x - building->getTileX();
            const int dy = tile->y - building->getTileY();
            const bool anchor = std::find(definition->anchors.begin(), definition->anchors.end(),
                                          std::make_pair(dx, dy)) != definition->anchors.end();
            if (!anchor) {
                return GoalAnswer::NotGoal;
            }
        }
        if (!taskCanVisit(building)) {
            return GoalAnswer::Refused;
        }
        if (area) {
            area->x = tile->x;
            area->y = tile->y;
            area->w = 1;
            area->h = 1;
            area->target = slot;
            // A full queue does not rule the slot out here, it only makes it dearer: three queued
            // units add 60 to whatever extra cost the area already carries. Slots without a queue
            // limit cost nothing extra.
            if (definition && definition->maxQueued > 0 && !taskIsWorkingAt(slot)) {
                area->extraCost += 20.0f * static_cast<float>(slot->getQueueLength());
            }
        }
        return GoalAnswer::Goal;
    }
    return GoalAnswer::NotGoal;
}

bool FindBuildingSlot::listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const
{
    // The tiles of the candidates' buildings (a slot's building is the one it was made for); a
    // building off the map is left to the scan of every tile.
    std::vector<const Building*> buildings;
    for (const VisitorSlot* slot : m_candidates) {
        // A null slot is passed on as a null building, which allOnMap accepts.
        buildings.push_back(slot ? slot->getBuilding() : nullptr);
    }
    if (!allOnMap(map, buildings)) {
        return false;
    }
    // All tiles of the building are listed, not just the anchors, and candidates that share a
    // building list its tiles once each.
    for (const VisitorSlot* slot : m_candidates) {
        if (const Building* building = slot ? slot->getBuilding() : nullptr) {
            for (const Tile* tile : building->getOccupiedTiles()) {
                tiles.emplace_back(tile->x, tile->y);
            }
        }
    }
    return true;
}

std::string FindBuildingSlot::getDebugText() const
{
    std::string text = "FindBuildingSlot of ";
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        const VisitorSlot* slot = m_candidates[i];
        text += (i ? ", " : "") +
                (slot && slot->getBuilding() ? tileText(slot->getBuilding()) : std::string("-"));
    }
    return text;
}

int FindBuildingSlotClass::evaluate(const Tile* tile, pathfinding::GoalArea* area)
{
    Building* building = tile->building;
    if (!building || !m_class || !building->getBuildingClass()->isA(m_class)) {
        return GoalAnswer::NotGoal;
    }
    // The building picks one slot and only that one is tested against the tile. Where slots are
    // assigned at random, two calls for the same tile can therefore differ.
    VisitorSlot* slot = m_predicate ? building->chooseVisitorSlot(m_predicate, &m_random)
                                    : building->chooseVisitorSlot(m_slotName, &m_random);
    if (!slot || !slot->isAnchorTile(tile->x, tile->y)) {
        return GoalAnswer::NotGoal;
    }
    const VisitorSlotInfo* definition = slot->getDefinition();
    const bool working = taskIsWorkingAt(slot);
    // A limit of zero or less means no limit. With a limit of 2, a queue of 2 is already full and
    // the tile is no goal, except for a task that already works at the slot.
    if (!working && definition->maxQueued > 0 &&
        static_cast<std::int32_t>(slot->getQueueLength()) >= definition->maxQueued) {
        return GoalAnswer::NotGoal;
    }
    // An empty job list admits every unit, and a goal without a task or unit skips the test
    // altogether.
    if (!definition->unitClasses.empty() && task && task->getUnit()) {
        const std::vector<UnitClass*>& jobs = definition->unitClasses;
        if (std::find(jobs.begin(), jobs.end(), task->getUnit()->getJob()) == jobs.end()) {
            return GoalAnswer::NotGoal;
        }
    }
    // Asked last, so that a refusal means a slot that fits in every other respect but that the
    // task may not visit.
    if (!taskCanVisit(building)) {
        return GoalAnswer::Refused;
    }
    if (area) {
        area->x = tile->x;
        area->y = tile->y;
        area->w = 1;
        area->h = 1;
        area->target = slot;
        // Unlike in FindBuildingSlot, the queue is charged even when it has no limit: two waiting
        // units add 40.
        if (!working) {
            area->extraCost += 20.0f * static_cast<float>(slot->getQueueLength());
        }
    }
    return GoalAnswer::Goal;
}

bool FindBuildingSlotClass::listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const
{
    // Only the class is tested here; slot choice, anchors, queue and job are left to evaluate.
    if (m_class) {
        listBuildingTiles(
            map, [this](const Building* building) { return building->getBuildingClass()->isA(m_class); },
            tiles);
    }
    return true;
}

std::string FindBuildingSlotClass::getDebugText() const
{
    return "FindBuildingSlotClass class: " + (m_class ? m_class->getId() : std::string()) +
           ", slot: " + m_slotName;
}

// Both listGoalTiles and evaluate decide through this method, so an override changes the two
// together. A slot without a stock, or whose stock has no resource, is turned down.
bool FindResourceSlot::acceptsSlot(const ResourceSlot* slot) const
{
    const eco::Resource* resource = slot->getStock() ? slot->getStock()->getResource() : nullptr;
    // One shared bit is enough: a filter of 0x03 takes a slot with flags 0x02 but not one with
    // 0x10, and a filter of 0 takes none.
    return resource && m_resource && resource->getIndex() == m_resource->getIndex() &&
           (slot->getDefinition()->flags & m_filter) != 0;
}

bool FindResourceSlot::listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const
{
    listBuildingTiles(
        map,
        [this](const Building* building) {
            // A building is listed even if its slot is empty, full or regrowing at the moment;
            // those conditions are checked in evaluate.
            const std::vector<ResourceSlot*>& slots = building->getResourceSlots();
            return std::any_of(slots.begin(), slots.end(),
                               [this](const ResourceSlot* slot) { return acceptsSlot(slot); });
        },
        tiles);
    return true;
}

int FindResourceSlot::evaluate(const Tile* tile, pathfinding::GoalArea* area)
{
    Building* building = tile->building;
    if (!building || building->getState() == Building::StateRegrow) {
        return GoalAnswer::NotGoal;
    }
    // Slots are tried in the building's order and the first that passes every test wins. A failed
    // test moves on to the next slot instead of giving up the tile.
    for (ResourceSlot* slot : building->getResourceSlots()) {
        const ResourceSlotInfo* definition = slot->getDefinition();
        if (!acceptsSlot(slot)) {
            continue;
        }
        // This test and the input test below depend on the filter's bits, not the slot's, so a
        // filter that asks for both giving and taking demands both of the same slot.
        if ((m_filter & (ResourceSlotInfo::Output | ResourceSlotInfo::Harvest)) &&
            slot->getUnreservedAmount() <= 0.0f) {
            continue;
        }
        // A harvest slot without a visitor slot has no queue to share it out, so any positive
        // reservation closes it to others, even while unreserved goods remain.
        if ((m_filter & ResourceSlotInfo::Harvest) && definition->hasFlag(ResourceSlotInfo::Harvest)) {
            float reserved = 0.0f;
            for (const eco::StockReservation* reservation : slot->getStock()->getReservations()) {
                reserved += reservation->getReservedAmount();
            }
            if (reserved > 0.0f && !definition->visitorSlot) {
                continue;
            }
        }
        // Goods on their way count as if they had arrived. With a capacity of 10 and 6 in stock, 4
        // incoming close the slot, while 3 incoming leave it open.
        if ((m_filter & ResourceSlotInfo::Input) &&
            !(slot->getIncomingAmount() + slot->getStock()->getAmount() <
              slot->getStock()->getStockyard()->getCapacity())) {
            continue;
        }
        // Stays null for a slot that is not worked at a visitor slot; the area below is chosen by
        // this.
        VisitorSlot* visitorSlot = nullptr;
        if (definition->visitorSlot) {
            visitorSlot = building->findVisitorSlot(definition->visitorSlot, &m_random);
            if (!visitorSlot || !visitorSlot->isAnchorTile(tile->x, tile->y)) {
                continue;
            }
            const VisitorSlotInfo* visitorDefinition = visitorSlot->getDefinition();
            if (!visitorDefinition->unitClasses.empty() && task && task->getUnit()) {
                const std::vector<UnitClass*>& jobs = visitorDefinition->unitClasses;
                if (std::find(jobs.begin(), jobs.end(), task->getUnit()->getJob()) == jobs.end()) {
                    continue;
                }
            }
            if (!taskIsWorkingAt(visitorSlot) && visitorDefinition->maxQueued > 0 &&
                static_cast<std::int32_t>(visitorSlot->getQueueLength()) >= visitorDefinition->maxQueued) {
                // Reached only after the resource, goods, anchor and job tests have passed, so the
                // flag stands for a source that is merely busy. Nothing resets it, so it covers
                // all evaluations of this goal object. Relaxed order is enough for a flag that
                // publishes no other data.
                m_sawFullQueue.store(true, std::memory_order_relaxed);
                continue;
            }
        }
        // Permission is asked for the building as a whole, so a refusal ends the loop: its other
        // slots would get the same answer.
        if (!taskCanVisit(building)) {
            return GoalAnswer::Refused;
        }
        if (area) {
            // A visitor slot has to be reached on this very anchor tile, whereas goods without one
            // can be fetched or delivered anywhere along the footprint.
            if (visitorSlot) {
                area->x = tile->x;
                area->y = tile->y;
                area->w = 1;
                area->h = 1;
                if (!taskIsWorkingAt(visitorSlot)) {
                    area->extraCost += 20.0f * static_cast<float>(visitorSlot->getQueueLength());
                }
            } else {
                area->x = building->getTileX();
                area->y = building->getTileY();
                area->w = building->getWidth();
                area->h = building->getHeight();
            }
            // The target is the resource slot even when a visitor slot set the area. The kind of
            // object behind the target depends on the goal class, so whoever reads it must know
            // which goal was used.
            area->target = slot;
        }
        return GoalAnswer::Goal;
    }
    return GoalAnswer::NotGoal;
}

std::string FindResourceSlot::getDebugText() const
{
    return "FindResourceSlot resource: " + (m_resource ? m_resource->getId() : std::string()) +
           ", type: " + std::to_string(m_filter);
}

} // namespace game::map
