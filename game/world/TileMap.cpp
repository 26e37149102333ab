/*
 * Owns the tile grid and the objects on it, and keeps the lists, tile claims, borders and step
 * costs in agreement. An object enters through addObject, or placeBuilding for buildings that
 * claim tiles, and leaves through removeObject, which only detaches it. Deletion is separate:
 * releaseLater announces and queues an object, and deleteReleased deletes the queue later.
 * Additions, removals and placements hold the map lock. Callbacks may change the lists at nearly
 * any point, so loops run over copies or check their index again.
 */
#include "game/world/TileMap.h"

#include "game/instance/GameInstance.h"
#include "game/world/AmbientObject.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/GroundType.h"
#include "game/world/MapObject.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/Unit.h"
#include "game/world/pathfinding/StepCostCache.h"

#include <algorithm>
#include <cmath>

namespace game::map {

// Gives every tile of the area the same verdict, from the far corner back to (x, y). A null
// receiver is allowed and gets nothing.
void reportPlacementArea(IPlacementFeedbackReceiver* receiver, int x, int y, int w, int h, bool ok)
{
    if (!receiver) {
        return;
    }
    for (int i = w - 1; i >= 0; --i) {
        for (int j = h - 1; j >= 0; --j) {
            receiver->report(x + i, y + j, ok);
        }
    }
}

// The order of this list is the order of precedence when several rules are broken. With none of
// them set the answer is still ClassRule, so callers must find out elsewhere whether the placement
// was refused.
PlacementRule PlacementRules::first() const
{
    for (PlacementRule rule : {PlacementRule::ClassRule, PlacementRule::Ground, PlacementRule::OutsideMap,
                               PlacementRule::TooClose, PlacementRule::TilesTaken}) {
        if (has(rule)) {
            return rule;
        }
    }
    return PlacementRule::ClassRule;
}

// Without a given mutex the deferred queue gets a new one, and negative sizes count as 0.
TileMap::TileMap(std::int32_t width, std::int32_t height, std::shared_ptr<glimmerix::Mutex> mapMutex)
    : m_deferred(std::make_unique<glimmerix::ActionQueue>(mapMutex ? std::move(mapMutex)
                                                                   : std::make_shared<glimmerix::Mutex>())),
      m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_stepCosts(std::make_unique<pathfinding::StepCostCache>(*this)), m_ground(this)
{
    buildGrid();
    m_buildingsPerClass = std::make_unique<BuildingsPerClassCache>(this);
}

TileMap::~TileMap()
{
    if (!m_cleared) {
        clear();
    }
    m_buildingsPerClass.reset();
    m_deferred.reset();
    // The loop runs over a copy, and each listener is looked up again before its call, since an
    // earlier one may have taken it off the list.
    const std::vector<TileMapListener*> listeners = m_listeners;
    for (TileMapListener* listener : listeners) {
        if (hasListener(listener)) {
            listener->onMapDestroyed(this);
        }
    }
    m_listeners.clear();
}

// Vertices are one more than tiles each way: a map of 3 x 2 tiles has 4 x 3 = 12 vertices, with a
// stride of 4. Both vectors get their full size before the loop, because the tiles keep raw
// pointers into them; resizing either later would leave those pointers dangling.
void TileMap::buildGrid()
{
    m_tiles.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Tile());
    m_vertices.assign(static_cast<size_t>(m_width + 1) * static_cast<size_t>(m_height + 1), TileVertex());
    m_originX = 0;
    m_originY = 0;
    const size_t stride = static_cast<size_t>(m_width) + 1;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            Tile& tile = m_tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * m_width];
            tile.x = x;
            tile.y = y;
            tile.corners[Tile::CornerTopLeft] = &m_vertices[x + y * stride];
            tile.corners[Tile::CornerTopRight] = &m_vertices[x + 1 + y * stride];
            tile.corners[Tile::CornerBottomRight] = &m_vertices[x + 1 + (y + 1) * stride];
            tile.corners[Tile::CornerBottomLeft] = &m_vertices[x + (y + 1) * stride];
            tile.building = nullptr;
            tile.neighbours[Tile::NeighbourUp] = getTile(x, y - 1);
            tile.neighbours[Tile::NeighbourRight] = getTile(x + 1, y);
            tile.neighbours[Tile::NeighbourDown] = getTile(x, y + 1);
            tile.neighbours[Tile::NeighbourLeft] = getTile(x - 1, y);
        }
    }
    // A new grid: the step-cost records of the old one are dropped (with their size).
    m_stepCosts->invalidate();
}

// Made on first use, so the other methods test the pointer before they use it.
PathFinderQueueThreaded* TileMap::getPathFinderQueue()
{
    if (!m_pathFinderQueue) {
        m_pathFinderQueue = std::make_unique<PathFinderQueueThreaded>(*this);
    }
    return m_pathFinderQueue.get();
}

// Takes the map down in a fixed order: path finder, release notices, tile references, lists,
// objects, grid. The notices go out while all objects still exist, and the tiles let go of
// buildings and border owners before any of those is deleted.
void TileMap::clear()
{
    if (m_pathFinderQueue) {
        m_pathFinderQueue->shutdown();
    }
    for (size_t i = m_objects.size(); i-- > 0;) {
        // A notice may have shortened the list, so the index is checked again before use.
        if (i < m_objects.size()) {
            notifyReleased(m_objects[i]);
        }
    }
    for (size_t i = m_tiles.size(); i-- > 0;) {
        Tile& tile = m_tiles[i];
        tile.building = nullptr;
        tile.border.reset();
    }
    // An object may sit in both lists; it is deleted once, from the object list.
    std::vector<MapObject*> objects = std::move(m_objects);
    // A moved-from vector is not guaranteed to be empty, so it is cleared outright. The hearer
    // lists go with it, so that a notice sent during the deletions below finds no deleted object
    // there.
    m_objects.clear();
    m_addedAndRemovedHearers.clear();
    m_releasedHearers.clear();
    m_buildings.clear();
    m_buildingCounts.clear();
    m_units.clear();
    m_frameList.clear();
    m_secondList.clear();
    // Takes out of the queue what the loop below deletes; deleteReleased then handles only objects
    // that were already off the map.
    m_releaseQueue.erase(std::remove_if(m_releaseQueue.begin(), m_releaseQueue.end(),
                                        [&](MapObject* queued) {
                                            return std::find(objects.begin(), objects.end(), queued) !=
                                                   objects.end();
                                        }),
                         m_releaseQueue.end());
    for (size_t i = objects.size(); i-- > 0;) {
        MapObject* object = objects[i];
        if (m_game) {
            m_game->getTicketCenter()->removeTicketsOf(object);
        }
        object->setMap(nullptr);
        delete object;
    }
    deleteReleased();
    m_streetTiles.clear();
    m_tiles.clear();
    m_tiles.shrink_to_fit();
    m_vertices.clear();
    m_vertices.shrink_to_fit();
    m_width = 0;
    m_height = 0;
    m_stepCosts->invalidate();
    m_cleared = true;
}

void TileMap::invalidateStepCosts()
{
    // Taken here so that callers need not hold the lock, though some, such as
    // ResourceSlot::refreshCachedFill, already do.
    auto guard = lock();
    m_stepCosts->invalidate();
}

void TileMap::invalidateStepCosts(int x, int y, int w, int h)
{
    auto guard = lock();
    m_stepCosts->invalidate(x, y, w, h);
}

TileVertex* TileMap::getVertex(int x, int y)
{
    // The upper bounds are inclusive, unlike those of tiles: a map 10 tiles wide has vertices at x
    // = 0 to 10.
    if (x < 0 || y < 0 || x > m_width || y > m_height) {
        return nullptr;
    }
    return &m_vertices[static_cast<size_t>(x) + static_cast<size_t>(y) * (static_cast<size_t>(m_width) + 1)];
}

// With a receiver every tile is reported singly and one refusal is added if any lies outside. The
// answer itself comes from the corners alone, which gives the same result for a rectangular play
// area.
bool TileMap::isAreaInPlayArea(int x, int y, int w, int h, IPlacementFeedbackReceiver* receiver) const
{
    if (receiver) {
        bool inside = true;
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                const bool in = isInPlayArea(x + i, y + j);
                receiver->report(x + i, y + j, in);
                inside = inside && in;
            }
        }
        if (!inside) {
            receiver->refuse(PlacementRule::OutsideMap);
        }
    }
    if (!isInPlayArea(x, y)) {
        return false;
    }
    if (w <= 1 && h <= 1) {
        return true;
    }
    return isInPlayArea(x + w - 1, y) && isInPlayArea(x, y + h - 1) && isInPlayArea(x + w - 1, y + h - 1);
}

// One corner that passes is enough here, whereas isAreaInPlayArea needs all four.
bool TileMap::isAreaNearPlayArea(int x, int y, int w, int h) const
{
    if (isInPlayArea(x, y, 13)) {
        return true;
    }
    if (w > 1 || h > 1) {
        return isInPlayArea(x + w - 1, y, 13) || isInPlayArea(x, y + h - 1, 13) ||
               isInPlayArea(x + w - 1, y + h - 1, 13);
    }
    return false;
}

// The sequence number and the map pointer must be set before updateHearing, which ignores an
// object lacking either and sorts by the number. The update category is read only after
// onAddedToMap, so the object may still settle it there. The object itself gets no notice of its
// own arrival.
void TileMap::addObject(MapObject* object)
{
    auto guard = lock();
    m_objects.push_back(object);
    object->setMapSequence(m_nextSequence++);
    object->setMap(this);
    if (auto* building = dynamic_cast<Building*>(object)) {
        m_buildings.push_back(building);
        // Counts how often the building stands in m_buildings; removeObject takes one off and
        // drops the record at zero.
        ++m_buildingCounts[building];
    } else if (auto* unit = dynamic_cast<Unit*>(object)) {
        m_units.push_back(unit);
    }
    object->onAddedToMap(this);
    objectsAdded = true;
    int category = object->getUpdateCategory();
    if (category == MapObject::EveryFrame) {
        m_frameList.push_back(object);
    } else if (category == MapObject::EverySecond || category == MapObject::EverySecondDecay) {
        m_secondList.push_back(object);
    }
    updateHearing(object);
    tellObjectAdded(object);
}

// Keeps the list sorted by sequence number, so a binary search finds the place and notices go out
// in the order of joining. With 3, 7 and 9 filed, 8 goes in before 9. Repeating a call changes
// nothing.
void TileMap::fileHearer(std::vector<MapObject*>& hearers, MapObject* object, bool hears)
{
    const auto place = std::lower_bound(
        hearers.begin(), hearers.end(), object->getMapSequence(),
        [](const MapObject* hearer, std::uint64_t sequence) { return hearer->getMapSequence() < sequence; });
    const bool filed = place != hearers.end() && *place == object;
    if (hears && !filed) {
        hearers.insert(place, object);
    } else if (!hears && filed) {
        hearers.erase(place);
    }
}

// Needed again whenever the result of the object's getHearing changes, as the notices go by these
// lists and do not ask the object.
void TileMap::updateHearing(MapObject* object)
{
    auto guard = lock();
    if (object->getMap() != this || object->getMapSequence() == 0) {
        return;
    }
    const int hearing = object->getHearing();
    fileHearer(m_addedAndRemovedHearers, object, (hearing & MapObject::HearsAddedAndRemoved) != 0);
    fileHearer(m_releasedHearers, object, (hearing & MapObject::HearsReleased) != 0);
}

void TileMap::tellObjectAdded(MapObject* object)
{
    // Only the objects that hear it: for the others the notice does nothing.
    const std::vector<MapObject*> others = m_addedAndRemovedHearers;
    for (MapObject* other : others) {
        if (other != object) {
            other->onObjectAdded(object);
        }
    }
    std::vector<TileMapListener*> listeners = m_listeners;
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onObjectAdded(object);
    }
}

namespace {

// Removes one occurrence only, the last, and keeps the order of the rest. The search starts at the
// back, so recently added items are found soonest.
template <typename T> bool eraseLast(std::vector<T*>& list, const void* item)
{
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == item) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

} // namespace

// Undoes the merges made by placeBuilding, using the tiles recorded then, so the borders need not
// be worked out again.
void TileMap::leaveBorders(Building* building)
{
    for (Tile* tile : building->getBorderTiles()) {
        tile->border.removeOwner(building);
    }
    building->getBorderTiles().clear();
}

// Detaches the object without deleting it; the caller still has to release or delete it. The
// answer is true when the object was listed or a building held at least one tile.
bool TileMap::removeObject(MapObject* object)
{
    auto guard = lock();
    bool found = eraseLast(m_objects, object);
    auto* building = dynamic_cast<Building*>(object);
    if (building) {
        if (eraseLast(m_buildings, building)) {
            auto counted = m_buildingCounts.find(building);
            if (counted != m_buildingCounts.end() && --counted->second == 0) {
                m_buildingCounts.erase(counted);
            }
        }
    } else if (auto* unit = dynamic_cast<Unit*>(object)) {
        eraseLast(m_units, unit);
    }
    eraseLast(m_frameList, object);
    eraseLast(m_secondList, object);
    // The hearer lists are searched by sequence number, which says nothing about this map when the
    // object belongs to another, so such an object is left alone.
    if (object->getMap() == this && object->getMapSequence() != 0) {
        fileHearer(m_addedAndRemovedHearers, object, false);
        fileHearer(m_releasedHearers, object, false);
    }

    bool streetsChanged = false;
    // The footprint left, for the street connections beside it.
    int x0 = m_width;
    int y0 = m_height;
    int x1 = -1;
    int y1 = -1;
    if (building) {
        // The tiles as placed, walked from the last placed (x and y offsets descending).
        std::vector<Tile*>& occupied = building->getOccupiedTiles();
        bool dismissed = false;
        for (size_t i = occupied.size(); i-- > 0;) {
            Tile* tile = occupied[i];
            // Another building may have claimed the tile since, and its claim must stay.
            if (tile->building != building) {
                continue;
            }
            // Occupants leave once, before the first tile is given up, and not at all if the
            // building holds no tile any more.
            if (!dismissed) {
                dismissed = true;
                building->dismissOccupants();
            }
            tile->building = nullptr;
            found = true;
            x0 = std::min(x0, tile->x);
            y0 = std::min(y0, tile->y);
            x1 = std::max(x1, tile->x);
            y1 = std::max(y1, tile->y);
            if (building->getBuildingClass()->hasFlag(BuildingClass::ConnectsToStreets)) {
                streetsChanged = true;
            }
        }
        occupied.clear();
        leaveBorders(building);
        m_stepCosts->invalidate();
    }

    // The notices go out while the object still points to this map, so hearers can ask for it. The
    // pointer is cleared afterwards, and only if no callback has moved the object elsewhere.
    object->onRemovedFromMap(this);
    const std::vector<MapObject*> others = m_addedAndRemovedHearers;
    for (MapObject* other : others) {
        other->onObjectRemoved(object);
    }
    std::vector<TileMapListener*> listeners = m_listeners;
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onObjectRemoved(object);
    }
    if (object->getMap() == this) {
        object->setMap(nullptr);
    }
    if (streetsChanged) {
        updateStreetConnections(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    }
    if (m_pathFinderQueue) {
        m_pathFinderQueue->onMapChanged();
    }
    return found;
}

// A second request for the same object is ignored, which keeps it from being announced or deleted
// twice. The object stays valid until deleteReleased runs.
void TileMap::releaseLater(MapObject* object)
{
    if (std::find(m_releaseQueue.begin(), m_releaseQueue.end(), object) != m_releaseQueue.end()) {
        return;
    }
    m_releaseQueue.push_back(object);
    notifyReleased(object);
}

// Others hear first, so they can drop their references while the object is still intact; then the
// object itself is told. Tickets go last, which also catches those posted during the notices.
void TileMap::notifyReleased(MapObject* object)
{
    std::vector<TileMapListener*> listeners = m_listeners;
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onObjectReleased(object);
    }
    const std::vector<MapObject*> objects = m_releasedHearers;
    for (size_t i = objects.size(); i-- > 0;) {
        objects[i]->onObjectReleased(object);
    }
    object->onReleased();
    if (m_game) {
        m_game->getTicketCenter()->removeTicketsOf(object);
    }
}

void TileMap::deleteReleased()
{
    // The queue is moved out first, so an object released while these are being deleted lands in
    // the member queue and waits for the next call.
    std::vector<MapObject*> queue = std::move(m_releaseQueue);
    m_releaseQueue.clear();
    for (size_t i = queue.size(); i-- > 0;) {
        MapObject* object = queue[i];
        // Release alone does not take an object off its map. Removing it here clears the tiles,
        // borders and lists that would otherwise point to freed memory.
        if (TileMap* map = object->getMap()) {
            map->removeObject(object);
        }
        if (m_game) {
            m_game->getTicketCenter()->removeTicketsOf(object);
        }
        delete object;
    }
}

// Results come in the order of m_objects. The predicate must not add or remove objects, since the
// loop iterates over the live list.
std::vector<MapObject*> TileMap::findObjects(const std::function<bool(MapObject*)>& predicate) const
{
    std::vector<MapObject*> found;
    for (MapObject* object : m_objects) {
        if (predicate(object)) {
            found.push_back(object);
        }
    }
    return found;
}

std::vector<Building*> TileMap::findBuildings(const std::function<bool(Building*)>& predicate) const
{
    std::vector<Building*> found;
    for (MapObject* object : m_objects) {
        auto* building = dynamic_cast<Building*>(object);
        if (building && predicate(building)) {
            found.push_back(building);
        }
    }
    return found;
}

// Walks backwards with a second index check, because a tick may add or remove objects. If the tick
// at index 5 shrinks the list to three, indices 4 and 3 are skipped and the pass goes on at 2. The
// frame and second lists are walked the same way.
void TileMap::tickTenSeconds(float interval)
{
    for (size_t i = m_objects.size(); i-- > 0;) {
        if (i < m_objects.size()) {
            m_objects[i]->tick(interval);
        }
    }
}

void TileMap::updateFrameList(float dt)
{
    for (size_t i = m_frameList.size(); i-- > 0;) {
        if (i < m_frameList.size()) {
            m_frameList[i]->update(dt);
        }
    }
}

void TileMap::updateSecondList(float dt)
{
    for (size_t i = m_secondList.size(); i-- > 0;) {
        if (i < m_secondList.size()) {
            m_secondList[i]->update(dt);
        }
    }
}

// First decides, then acts: each refusal comes before the first change made here, and the building
// then still belongs to the caller. After that the old occupants leave, the building joins the
// map, and only then are tiles and borders claimed. Classes with NoTileClaim join the map without
// touching either.
bool TileMap::placeBuilding(int x, int y, Building* building)
{
    auto guard = lock();
    x += m_originX;
    y += m_originY;
    BuildingClass* buildingClass = building->getBuildingClass();
    if (!buildingClass->canPlaceAt(building, this, x, y, nullptr)) {
        return false;
    }
    const bool claimsTiles = !buildingClass->hasFlag(BuildingClass::NoTileClaim);
    const int w = building->getWidth();
    const int h = building->getHeight();

    // An occupant that can neither be replaced nor is volatile refuses the placement before
    // anything changes.
    std::vector<std::pair<Building*, bool>> occupants;
    if (claimsTiles) {
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                Tile* tile = getTile(x + i, y + j);
                Building* occupant = tile ? tile->building : nullptr;
                if (!occupant || occupant == building) {
                    continue;
                }
                // A building larger than one tile turns up several times in the scan but is judged
                // and listed once.
                bool known = std::any_of(occupants.begin(), occupants.end(),
                                         [&](const auto& entry) { return entry.first == occupant; });
                if (known) {
                    continue;
                }
                const BuildingClass* occupantClass = occupant->getBuildingClass();
                bool replaceable = occupantClass->canBeReplacedBy(occupant, building);
                if (!replaceable && !occupantClass->hasFlag(BuildingClass::Volatile)) {
                    return false;
                }
                occupants.emplace_back(occupant, replaceable);
            }
        }
    }

    buildingClass->onPlaced(building, this, x, y);

    for (auto& [occupant, replaceable] : occupants) {
        // The class's onPlaced or an earlier removal may already have taken this occupant off the
        // map.
        if (occupant->getMap() != this) {
            continue;
        }
        // The new building inherits the name of the one it replaces; with several, the last one's
        // name stays.
        if (replaceable) {
            building->setName(occupant->getName());
        }
        bool queued =
            std::find(m_releaseQueue.begin(), m_releaseQueue.end(), occupant) != m_releaseQueue.end();
        // Must run before the tiles are claimed below, as it gives back the occupant's tiles,
        // dismisses its occupants and tells the hearers.
        removeObject(occupant);
        if (!queued) {
            releaseLater(occupant);
        }
    }

    // Set before addObject, so that those told of the new building already see it in its place.
    building->setPosition(static_cast<float>(x), static_cast<float>(y));
    addObject(building);

    if (m_game) {
        for (const std::string& key : buildingClass->getUnlockKeys()) {
            m_game->unlockKey(key);
        }
    }

    if (claimsTiles) {
        bool streetRemoved = false;
        std::vector<Tile*>& occupied = building->getOccupiedTiles();
        // This list is what removeObject later walks to free the tiles, so it must hold exactly
        // those claimed here.
        occupied.clear();
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                Tile* tile = getTile(x + i, y + j);
                if (!tile) {
                    continue;
                }
                tile->building = building;
                occupied.push_back(tile);
                if (tile->street) {
                    // A street gives way to the building. The tile leaves m_streetTiles at the
                    // same time, so that the set lists only tiles with a street.
                    tile->street = nullptr;
                    m_streetTiles.erase(tile);
                    streetRemoved = true;
                }
            }
        }
        // Earlier borders go first, or the building would remain an owner of tiles it no longer
        // borders on.
        leaveBorders(building);
        for (const auto& [at, entry] : buildingClass->getPlacementBorders(building, this, x, y)) {
            Tile* tile = getTile(at.x, at.y);
            // Borders can reach past the footprint, so tiles off the map or outside the play area
            // are left out.
            if (tile && isInPlayArea(at.x, at.y)) {
                tile->border.merge(entry);
                building->getBorderTiles().push_back(tile);
            }
        }
        if (buildingClass->hasFlag(BuildingClass::ConnectsToStreets) || streetRemoved) {
            // Only the footprint and the tiles beside it can change.
            updateStreetConnections(x - 1, y - 1, x + w, y + h);
        }
    }
    clearPathCaches();
    return true;
}

// False only when the origin tile is missing or outside the play area. True means the ambient
// object was recorded, even if no building came of it; a null ambient clears the tile's record.
bool TileMap::placeAmbientObject(int x, int y, const AmbientObject* ambient)
{
    Tile* origin = getTile(x, y);
    if (!origin || !isInPlayArea(x, y)) {
        return false;
    }
    origin->ambient = ambient;
    BuildingClass* buildingClass = ambient ? ambient->getBuildingClass() : nullptr;
    if (!buildingClass) {
        return true;
    }
    for (int i = 0; i < ambient->getWidth(); ++i) {
        for (int j = 0; j < ambient->getHeight(); ++j) {
            const Tile* tile = getTile(x + i, y + j);
            // One missing, built-up or street tile is enough to go without the building, so an
            // ambient object does not push anything aside here.
            if (!tile || tile->building || tile->street) {
                return true;
            }
        }
    }
    Building* building = buildingClass->createBuilding(m_game, "");
    // A placed building belongs to the map, which deletes it with its other objects; a refused one
    // is still owned here and must be deleted.
    if (!placeBuilding(x, y, building)) {
        delete building;
    }
    return true;
}

} // namespace game::map
