/*
 * Runs the life of one placed building: builds its slots from the class, switches class and state,
 * takes on and dismisses workers, answers the path finder, and leaves the map by demolition or
 * decay. Slots are paired with the class's definitions by index, so a class change rebinds
 * existing ones and creates those lacking. setBuildingClass, setState and the slot-adding methods
 * hold the map's lock while the building is on a map and go unlocked otherwise. Listeners are
 * called over copies of their list, and behaviour that differs by kind is handed to the class.
 */
#include "game/world/Building.h"

#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/AssignToTask.h"
#include "game/world/BuildingAction.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/DrawableHooks.h"
#include "game/world/GroundType.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"
#include "game/world/VisitorSlot.h"

#include <cmath>

#include <algorithm>

namespace game::map {

// The array is indexed by the State values, so its order must follow the enum: StateRegrow is 5
// and gives "regrow". A number outside 0 to 7 gives an empty string, not null; a new state needs a
// name and a higher bound here.
const char* Building::getStateName(int state)
{
    static const char* const names[] = {"idle",    "construction", "constructed", "destroyed",
                                        "working", "regrow",       "preview",     "disabled"};
    return state >= 0 && state < 8 ? names[state] : "";
}

// The class must not be null, since its size is read first. setBuildingClass finds no old class
// here and so creates every slot; the check for an unfilled regrow slot can only come after it.
Building::Building(GameInstance* game, const std::string& objectName, BuildingClass* buildingClass)
    : MapObject(objectName, buildingClass->getWidth(), buildingClass->getHeight())
{
    setBuildingClass(game, buildingClass);
    if (hasUnfilledRegrowSlot()) {
        setState(StateRegrow);
    }
    m_orientation = DefaultOrientation;
    m_durability = 1.0f;
    m_classTimer = 0.0f;
    m_flags = 0;
}

// Each list is moved to a local and emptied before its entries are deleted, so code called back
// during the teardown finds no pointers to deleted entries in the building.
Building::~Building()
{
    std::vector<BuildingAction*> actions = std::move(m_actions);
    m_actions.clear();
    for (BuildingAction* action : actions) {
        action->stop();
        delete action;
    }
    std::vector<VisitorSlot*> visitorSlots = std::move(m_visitorSlots);
    m_visitorSlots.clear();
    for (VisitorSlot* slot : visitorSlots) {
        delete slot;
    }
    std::vector<ResourceSlot*> resourceSlots = std::move(m_resourceSlots);
    m_resourceSlots.clear();
    for (ResourceSlot* slot : resourceSlots) {
        eco::Stockyard* stockyard = slot->getStock()->getStockyard().get();
        const std::vector<eco::IStockyardProvider*>& providers = stockyard->getProviders();
        // The stockyard may be shared and outlive this building. Leaving its provider list avoids
        // a dangling pointer, and the capacity is then worked out again without this building.
        if (std::find(providers.begin(), providers.end(), this) != providers.end()) {
            stockyard->removeProvider(this);
            stockyard->updateCapacity();
        }
        delete slot;
    }
}

// The caller owns the new slot and has to store it in m_resourceSlots, from where the destructor
// deletes it. A null game is allowed.
ResourceSlot* Building::createResourceSlot(GameInstance* game, const ResourceSlotInfo* definition)
{
    if (definition->hasFlag(ResourceSlotInfo::UseGlobalStock)) {
        // The town's stock of the resource, else the profile's; a slot of a game without either
        // keeps a stock of its own.
        eco::GlobalStock* globalStock = game ? game->getGlobalStock() : nullptr;
        if (eco::Stock* shared = globalStock ? globalStock->getStock(definition->resource) : nullptr) {
            return new ResourceSlot(this, definition, shared);
        }
    }
    return new ResourceSlot(this, definition);
}

bool Building::setFootprint(std::int32_t width, std::int32_t height)
{
    // The map has recorded the tiles of a placed building for the footprint it had then, so only
    // one off the map can be resized.
    if (getMap()) {
        return false;
    }
    setSize(width, height);
    return true;
}

ResourceSlot* Building::appendResourceSlot(GameInstance* game, const ResourceSlotInfo* definition)
{
    std::unique_lock<glimmerix::Mutex> guard;
    if (TileMap* map = getMap()) {
        guard = map->lock();
    }
    ResourceSlot* slot = createResourceSlot(game, definition);
    slot->getStock()->setClamped(0.0f);
    m_resourceSlots.push_back(slot);
    const float amount = slot->getStock()->getAmount();
    // The same amount is passed as old and new: the call announces a slot, not a change of its
    // contents.
    tellListeners([&](BuildingListener* listener) { listener->onResourceSlotChanged(slot, amount, amount); });
    return slot;
}

ResourceSlot* Building::insertResourceSlot(GameInstance* game, const ResourceSlotInfo* definition)
{
    std::unique_lock<glimmerix::Mutex> guard;
    if (TileMap* map = getMap()) {
        guard = map->lock();
    }
    ResourceSlot* slot = createResourceSlot(game, definition);
    slot->getStock()->setClamped(0.0f);
    // Each slot already there moves up one index, and setBuildingClass will pair slots with
    // definitions in the new order.
    m_resourceSlots.insert(m_resourceSlots.begin(), slot);
    return slot;
}

void Building::notifyResourceSlotAdded(ResourceSlot* slot)
{
    const float amount = slot->getStock()->getAmount();
    tellListeners([&](BuildingListener* listener) { listener->onResourceSlotChanged(slot, amount, amount); });
}

namespace {

// The starting amount of a harvest slot before the stockyard's clamp.
float harvestStartAmount(const ResourceSlotInfo& definition)
{
    // An unbounded maximum means a full slot: infinity is returned, and setClamped in
    // setBuildingClass cuts it to what the stock can hold.
    if (std::isinf(definition.initialMax) && definition.initialMax > 0.0f) {
        return definition.initialMax;
    }
    // When the maximum equals the capacity, one random bit decides: about half of such slots start
    // full at once, the others go on to the rules below.
    if (definition.initialMax == definition.capacity && ((nextRandomUInt32() >> 16) & 0x2) != 0) {
        return definition.capacity;
    }
    if (definition.initialMin == definition.initialMax) {
        return definition.initialMax;
    }
    // Maps the 32-bit draw to a fraction from 0 to 1. With initialMin 20, initialMax 60 and a
    // fraction of 0.25 the result is 20 + 40 * 0.25 = 30. Rounding to float can give exactly 1, so
    // initialMax itself is possible.
    const float u = static_cast<float>(static_cast<double>(nextRandomUInt32()) / 4294967296.0);
    return definition.initialMin + (definition.initialMax - definition.initialMin) * u;
}

} // namespace

// Switches to newClass, which must not be null. The class pointer changes first, then the resource
// slots, the visitor slots and the workers' jobs follow, and last the game and the hearing.
// Existing slot objects and workers stay with the building.
bool Building::setBuildingClass(GameInstance* game, BuildingClass* newClass)
{
    if (newClass == m_class) {
        return false;
    }
    // The path finder reads the class and the slots of placed buildings.
    std::unique_lock<glimmerix::Mutex> guard;
    if (TileMap* map = getMap()) {
        guard = map->lock();
    }
    BuildingClass* oldClass = m_class;
    m_class = newClass;
    if (TileMap* map = getMap()) {
        // The class decides whether and where the building can be walked through.
        map->invalidateStepCosts();
    }

    const std::deque<ResourceSlotInfo>& definitions = newClass->getResourceSlots();
    const size_t resourceCount =
        std::max(definitions.size(), oldClass ? oldClass->getResourceSlots().size() : size_t(0));
    for (size_t i = 0; i < resourceCount; ++i) {
        if (i >= definitions.size()) {
            // A class with fewer definitions: the surplus slots keep their old ones.
            continue;
        }
        const ResourceSlotInfo* definition = &definitions[i];
        // An existing slot only gets the new definition. The provider registration and the random
        // starting amount below are for newly created slots.
        if (i < m_resourceSlots.size()) {
            m_resourceSlots[i]->setDefinition(definition);
            continue;
        }
        ResourceSlot* slot = createResourceSlot(game, definition);
        // Stored before the starting amount is set, so that the notice of that amount sees the
        // building with all its slots so far.
        m_resourceSlots.push_back(slot);
        if (definition->hasFlag(ResourceSlotInfo::UseSharedStockyard)) {
            eco::Stockyard* stockyard = slot->getStock()->getStockyard().get();
            // Makes this building one of the providers behind the shared stockyard's capacity; the
            // destructor undoes it.
            stockyard->addProvider(this);
            stockyard->updateCapacity();
        }
        if (definition->hasFlag(ResourceSlotInfo::Harvest)) {
            float amount = harvestStartAmount(*definition);
            // An infinite initialMin turns the interpolation into a sum of opposite infinities,
            // which is NaN; such a slot starts empty.
            if (std::isnan(amount)) {
                amount = 0.0f;
            }
            slot->getStock()->setClamped(amount);
        }
    }

    const std::vector<VisitorSlotInfo*>& visitorDefinitions = newClass->getVisitorSlots();
    const size_t visitorCount =
        std::max(visitorDefinitions.size(), oldClass ? oldClass->getVisitorSlots().size() : size_t(0));
    // Visitor slots follow the same rule: reuse by index, create the missing ones, leave a surplus
    // as it is.
    for (size_t i = 0; i < visitorCount && i < visitorDefinitions.size(); ++i) {
        if (i < m_visitorSlots.size()) {
            m_visitorSlots[i]->setDefinition(visitorDefinitions[i]);
        } else {
            m_visitorSlots.push_back(new VisitorSlot(visitorDefinitions[i], this));
        }
    }

    const std::vector<UnitClass*>& oldJobs = oldClass ? oldClass->getJobs() : std::vector<UnitClass*>();
    const std::vector<UnitClass*>& newJobs = newClass->getJobs();
    // Jobs are matched by position: workers holding the old class's second job get the new class's
    // second job, or null if it has only one. An index that only the new class has is skipped, as
    // there is no old job to replace.
    for (size_t k = 0; k < std::max(oldJobs.size(), newJobs.size()); ++k) {
        UnitClass* oldJob = k < oldJobs.size() ? oldJobs[k] : nullptr;
        UnitClass* newJob = k < newJobs.size() ? newJobs[k] : nullptr;
        if (!oldJob) {
            continue;
        }
        for (Unit* worker : m_workers) {
            if (worker->getJob() != oldJob) {
                continue;
            }
            worker->replaceJob(newJob);
            // Running and queued tasks may depend on the old job too, so each is told of the
            // exchange; newJob is null when there is no successor.
            if (UnitTask* task = worker->getCurrentTask()) {
                task->onJobReplaced(oldJob, newJob);
            }
            for (UnitTask* task : worker->getTaskQueue()) {
                task->onJobReplaced(oldJob, newJob);
            }
        }
    }

    attachGame(game);
    if (TileMap* map = getMap()) {
        map->updateHearing(this);
    }
    return true;
}

// Every listener is asked before anything changes, and the first refusal leaves the state as it
// was with no onStateChanged sent. Asking for the current state succeeds without any call. Mind
// the argument order: canChangeState takes old then new, onStateChanged new then old.
bool Building::setState(int newState)
{
    if (newState == m_state) {
        return true;
    }
    // The path finder's goals read the state on the worker thread.
    std::unique_lock<glimmerix::Mutex> guard;
    if (TileMap* map = getMap()) {
        guard = map->lock();
    }
    // One copy serves both rounds, so listeners may come and go during the calls. One taken off
    // midway is still called and has to stay alive until the end.
    std::vector<BuildingListener*> listeners = m_listeners;
    for (BuildingListener* listener : listeners) {
        if (!listener->canChangeState(m_state, newState)) {
            return false;
        }
    }
    int oldState = m_state;
    m_state = newState;
    for (BuildingListener* listener : listeners) {
        listener->onStateChanged(newState, oldState);
    }
    return true;
}

void Building::setOrientation(int direction)
{
    if (direction == m_orientation) {
        return;
    }
    m_orientation = direction;
    notifyChanged();
}

void Building::notifyChanged()
{
    tellListeners([](BuildingListener* listener) { listener->onBuildingChanged(); });
}

void Building::notifyNeedSatisfied(eco::Satisfaction* satisfaction, float value)
{
    tellListeners([&](BuildingListener* listener) { listener->onNeedSatisfied(satisfaction, value); });
}

// Adding a unit twice keeps one entry and sends one notice, but the no-worker ticket is withdrawn
// in either case.
void Building::addWorker(Unit* unit)
{
    if (std::find(m_workers.begin(), m_workers.end(), unit) == m_workers.end()) {
        m_workers.push_back(unit);
        // From the first worker on, the building holds unit pointers that must be cleared when a
        // unit is released, so its hearing is worked out again.
        if (m_workers.size() == 1) {
            if (TileMap* map = getMap()) {
                map->updateHearing(this);
            }
        }
        tellListeners([](BuildingListener* listener) { listener->onWorkerAdded(); });
    }
    if (GameInstance* game = getGame()) {
        game->getTicketCenter()->removeTicket(this, BuildingHasNoWorkerTicket::getInstance());
    }
}

// Only units already in m_workers count, so a full building also refuses a unit that works there.
// Jobs are tried in class order and the first that accepts wins; when none does, the unit keeps
// its old workplace.
bool Building::tryAssignWorker(Unit* unit)
{
    if (static_cast<std::int32_t>(m_workers.size()) >= m_class->getMaxWorkers()) {
        return false;
    }
    UnitClass* chosen = nullptr;
    for (UnitClass* job : m_class->getJobs()) {
        if (job->acceptsWorkplace(this)) {
            chosen = job;
            break;
        }
    }
    if (!chosen) {
        return false;
    }
    if (Building* old = unit->getWorkplace()) {
        // Directly: nobody hears of it.
        old->m_workers.erase(std::remove(old->m_workers.begin(), old->m_workers.end(), unit),
                             old->m_workers.end());
    }
    unit->assignTo(chosen, this);
    return true;
}

// Has to run while the unit still holds its old job, since getJob decides which tickets it
// answered for. If two workers handle the same ticket and one leaves, the ticket stays; when the
// second leaves for a job that does not handle it, it is withdrawn.
void Building::releaseWorkerTickets(Unit* unit, UnitClass* newJob)
{
    GameInstance* game = getGame();
    if (!game) {
        return;
    }
    const auto claims = [](Unit* worker, UnitClass* job, const TicketEntry& entry) {
        UnitController* controller = worker->getController();
        return (controller && controller->handlesTicket(entry, worker)) || (job && job->handlesTicket(entry));
    };
    // Collected first and removed afterwards, because removing entries during the walk could
    // invalidate the loop's iterators.
    std::vector<TicketEntry> released;
    for (const TicketEntry& entry : game->getTicketCenter()->getEntries()) {
        if (entry.sender != this || !claims(unit, unit->getJob(), entry)) {
            continue;
        }
        bool kept = newJob && newJob->handlesTicket(entry);
        for (Unit* other : m_workers) {
            if (kept) {
                break;
            }
            if (other == unit) {
                continue;
            }
            // A worker waiting for its assignment may still report its old job, so the job it is
            // about to take is asked as well.
            const AssignToTask* pending = AssignToTask::find(other);
            kept = claims(other, other->getJob(), entry) ||
                   (pending && pending->getJob() && pending->getJob()->handlesTicket(entry));
        }
        if (!kept) {
            released.push_back(entry);
        }
    }
    for (const TicketEntry& entry : released) {
        game->getTicketCenter()->removeEntry(entry);
    }
}

// The entry goes before the notice, so listeners already see the list without the unit. A unit
// that is not listed causes no notice.
void Building::removeWorker(Unit* unit)
{
    auto it = std::find(m_workers.begin(), m_workers.end(), unit);
    if (it == m_workers.end()) {
        return;
    }
    m_workers.erase(it);
    tellListeners([](BuildingListener* listener) { listener->onWorkerRemoved(); });
}

// Actions hear of every kind of object; the worker list and the visitor slots matter only for
// units. The object must still be whole here: dynamic_cast would no longer find a Unit once its
// destructor has finished.
void Building::onObjectReleased(MapObject* other)
{
    for (BuildingAction* action : std::vector<BuildingAction*>(m_actions)) {
        action->onObjectReleased(other);
    }
    // A released unit leaves no trace; nobody is told of the workers.
    auto* unit = dynamic_cast<Unit*>(other);
    if (!unit) {
        return;
    }
    m_workers.erase(std::remove(m_workers.begin(), m_workers.end(), unit), m_workers.end());
    for (VisitorSlot* slot : m_visitorSlots) {
        slot->removeFromQueue(unit);
        if (slot->getVisitor() == unit) {
            slot->setVisitor(nullptr);
        }
    }
}

// Off the map only the state changes. On the map the order matters: the map's listeners hear of it
// while the building still stands, then it is removed, and the class hook and the building's own
// listeners follow.
void Building::demolish(const std::string& cause)
{
    TileMap* map = getMap();
    std::unique_lock<glimmerix::Mutex> guard;
    if (map) {
        // setState locks the map again on the same thread, so this relies on a lock that one
        // thread can take more than once.
        guard = map->lock();
    }
    // Read before the removal, because the class hook that needs them runs after it.
    const int x = getTileX();
    const int y = getTileY();
    setState(StateDestroyed);
    if (!map) {
        return;
    }
    std::vector<TileMapListener*> mapListeners = map->getListeners();
    for (TileMapListener* listener : mapListeners) {
        listener->onBuildingDemolished(this, cause);
    }
    map->removeObject(this);
    m_class->onDemolished(this, map, x, y, cause);
    tellListeners([](BuildingListener* listener) { listener->onDemolished(); });
    map->releaseLater(this);
}

bool Building::isErasable() const
{
    return m_class->hasFlag(BuildingClass::UserDestructible) && (m_flags & FlagLocked) == 0;
}

void Building::dismissOccupants()
{
    std::vector<BuildingListener*> listeners = m_listeners;
    for (size_t i = listeners.size(); i-- > 0;) {
        listeners[i]->onRemovedFromMap();
    }
    for (VisitorSlot* slot : m_visitorSlots) {
        if (slot->getVisitor()) {
            slot->setVisitor(nullptr);
        }
    }
    // A copy, because removeWorker below erases from m_workers while the loop runs.
    const std::vector<Unit*> workers = m_workers;
    for (Unit* worker : workers) {
        // A worker counts as employed through its job, its workplace or a pending assignment that
        // names either. One with none of these keeps its tasks.
        const AssignToTask* pending = AssignToTask::find(worker);
        const bool employed = worker->getJob() || worker->getWorkplace() ||
                              (pending && (pending->getJob() || pending->getWorkplace()));
        if (!employed) {
            continue;
        }
        // Old tasks and assignments are cleared before the empty one is added, so no earlier
        // assignment can put the worker back.
        worker->clearTasks();
        worker->removeAssignTasks();
        worker->addTask(new AssignToTask(worker, nullptr, nullptr));
        if (Building* workplace = worker->getWorkplace()) {
            workplace->removeWorker(worker);
        }
    }
    if (GameInstance* game = getGame()) {
        game->getTransportManager()->cancelPickups(this);
    }
}

namespace {

// A building standing on the tile does not matter here, which is why findSpawnTile checks that
// itself.
bool isAccessTile(const TileMap* map, int x, int y)
{
    const Tile* tile = map->getTile(x, y);
    return tile && map->isInPlayArea(x, y) && tile->isWalkableGround();
}

} // namespace

// Walks the column at x + w from its highest row down, then the row at y + h the same way; the
// other two sides are not searched. A 2 by 2 building at (10, 5) tries (12, 7), (12, 6), (12, 5),
// then (12, 7), (11, 7), (10, 7). The corner lies on both lines and is listed twice if usable.
std::vector<Coordinate> Building::getAccessTiles() const
{
    std::vector<Coordinate> tiles;
    const TileMap* map = getMap();
    if (!map) {
        return tiles;
    }
    const int x = static_cast<int>(getX());
    const int y = static_cast<int>(getY());
    const int w = getWidth();
    const int h = getHeight();
    for (int row = y + h; row >= y; --row) {
        if (isAccessTile(map, x + w, row)) {
            tiles.emplace_back(x + w, row);
        }
    }
    for (int column = x + w; column >= x; --column) {
        if (isAccessTile(map, column, y + h)) {
            tiles.emplace_back(column, y + h);
        }
    }
    return tiles;
}

// Uses the search order of getAccessTiles but stops at the first hit, so the two must be changed
// together. On false, out is untouched.
bool Building::findAccessTile(Coordinate& out) const
{
    const TileMap* map = getMap();
    if (!map) {
        return false;
    }
    const int x = static_cast<int>(getX());
    const int y = static_cast<int>(getY());
    const int w = getWidth();
    const int h = getHeight();
    for (int row = y + h; row >= y; --row) {
        if (isAccessTile(map, x + w, row)) {
            out = Coordinate(x + w, row);
            return true;
        }
    }
    for (int column = x + w; column >= x; --column) {
        if (isAccessTile(map, column, y + h)) {
            out = Coordinate(column, y + h);
            return true;
        }
    }
    return false;
}

bool Building::findSpawnTile(Coordinate& out) const
{
    const TileMap* map = getMap();
    if (!map) {
        return false;
    }
    for (const Coordinate& tile : getAccessTiles()) {
        // getTile cannot answer null here, since getAccessTiles lists only tiles that exist.
        if (!map->getTile(tile.x, tile.y)->building) {
            out = tile;
            return true;
        }
    }
    return false;
}

// True for a step from outside onto an edge tile whose bit is set in the class's mask for that
// side. For a building at (10, 5) of width 2, the step from (11, 4) to (11, 5) crosses the y0 edge
// and tests bit 11 - 10 = 1 of the EntryNorthEast mask. Diagonal steps fail both branches.
bool Building::isEntranceStep(int x, int y, int fromX, int fromY) const
{
    const int x0 = getTileX();
    const int y0 = getTileY();
    const int w = getWidth();
    const int h = getHeight();
    auto inside = [&](int tx, int ty) { return tx >= x0 && tx < x0 + w && ty >= y0 && ty < y0 + h; };
    if (!inside(x, y) || inside(fromX, fromY)) {
        return false;
    }
    // The masks have 16 bits, so an edge tile at offset 16 or more is no entrance.
    auto bit = [](std::uint16_t mask, int index) {
        return index >= 0 && index < 16 && (mask & (1u << index)) != 0;
    };
    if (x == fromX) {
        if (y == y0 && fromY == y0 - 1) {
            return bit(m_class->getEntryMask(BuildingClass::EntryNorthEast), x - x0);
        }
        if (y == y0 + h - 1 && fromY == y0 + h) {
            return bit(m_class->getEntryMask(BuildingClass::EntrySouthWest), x - x0);
        }
        return false;
    }
    if (y == fromY) {
        if (x == x0 && fromX == x0 - 1) {
            return bit(m_class->getEntryMask(BuildingClass::EntryNorthWest), y - y0);
        }
        if (x == x0 + w - 1 && fromX == x0 + w) {
            return bit(m_class->getEntryMask(BuildingClass::EntrySouthEast), y - y0);
        }
    }
    return false;
}

bool Building::isPassable(const Tile* tile, int pathFlags) const
{
    // In this mode the two walkable flags of the class are ignored.
    if ((pathFlags & PathFlags::StreetBuilding) != 0) {
        return m_class->hasFlag(BuildingClass::Volatile) || isEmptiedHarvest();
    }
    if (m_class->hasFlag(BuildingClass::Walkable)) {
        return true;
    }
    // Such a class can be crossed only on tiles that share x or y with its origin, its first
    // column and first row. With a null tile the harvest rule below decides.
    if (m_class->hasFlag(BuildingClass::WalkableWithPenalty) && tile &&
        (tile->x == getTileX() || tile->y == getTileY())) {
        return true;
    }
    return isEmptiedHarvest();
}

bool Building::isEmptiedHarvest() const
{
    // Read from the path-finder worker too: the slots' fill levels as of their last notices.
    if (m_resourceSlots.empty()) {
        return false;
    }
    float sum = 0.0f;
    for (const ResourceSlot* slot : m_resourceSlots) {
        if (!slot->getDefinition()->hasFlag(ResourceSlotInfo::Harvest)) {
            return false;
        }
        sum += slot->getCachedFillLevel();
    }
    // One slot with anything left blocks the way: fill levels 0 and 0.5 give a mean of 0.25. The
    // division is by at least 1, as the empty case returned above.
    return sum / static_cast<float>(m_resourceSlots.size()) == 0.0f;
}

// Joins buildings of the same class, compared by pointer, directly or through others. Its own
// stack of frames replaces recursion, so a long chain cannot exhaust the call stack.
std::vector<Building*> Building::getConnectedBuildings()
{
    std::vector<Building*> result{this};
    TileMap* map = getMap();
    if (!map) {
        return result;
    }
    auto visit = [&](int x, int y) {
        Tile* tile = map->getTile(x, y);
        if (!tile || !tile->building || tile->building->getBuildingClass() != m_class) {
            return;
        }
        // Without this check two neighbours would keep finding each other and the search would not
        // end.
        if (std::find(result.begin(), result.end(), tile->building) != result.end()) {
            return;
        }
        result.push_back(tile->building);
    };
    // Depth first: each building found is searched before the next neighbour of the one before.
    std::vector<std::pair<Building*, int>> frames{{this, 0}};
    while (!frames.empty()) {
        auto& [b, step] = frames.back();
        const int bx = b->getTileX();
        const int by = b->getTileY();
        const int w = b->getWidth();
        const int h = b->getHeight();
        // One step for each tile along the four sides, corners left out. For w = 2 and h = 1 there
        // are 6: steps 0 to 3 take the tiles at by - 1 and by + h for each column, steps 4 and 5
        // those at bx - 1 and bx + w.
        const int steps = 2 * w + 2 * h;
        if (step >= steps) {
            frames.pop_back();
            continue;
        }
        // Advanced before a frame can be added: emplace_back may move the vector's storage and
        // leave b and step dangling.
        const int s = step++;
        int x = 0;
        int y = 0;
        if (s < 2 * w) {
            x = bx + s / 2;
            y = (s % 2 == 0) ? by - 1 : by + h;
        } else {
            const int j = (s - 2 * w) / 2;
            x = ((s - 2 * w) % 2 == 0) ? bx - 1 : bx + w;
            y = by + j;
        }
        size_t before = result.size();
        visit(x, y);
        if (result.size() != before) {
            frames.emplace_back(result.back(), 0);
        }
    }
    return result;
}

// The ticket is passed on only while both a drawable and its hooks exist; otherwise nothing
// happens here.
void Building::onTicketPosted(GameInstance* owner, const TicketEntry& entry)
{
    drawables::IDrawable* drawable = getDrawable();
    DrawableHooks* hooks = getDrawableHooks();
    if (drawable && hooks) {
        hooks->onTicketPosted(drawable, owner, entry);
    }
}

void Building::onTicketRemoved(GameInstance* owner, const TicketEntry& entry)
{
    drawables::IDrawable* drawable = getDrawable();
    DrawableHooks* hooks = getDrawableHooks();
    if (drawable && hooks) {
        hooks->onTicketRemoved(drawable, owner, entry);
    }
}

int Building::getUpdateCategory()
{
    return m_class->getUpdateCategory(this);
}

drawables::IDrawable* Building::createDrawable()
{
    return m_class->createDrawable(this);
}

const std::vector<std::string>& Building::getAmbientSounds() const
{
    if (m_class) {
        return static_cast<const BuildingClass*>(m_class)->getSounds();
    }
    return MapObject::getAmbientSounds();
}

const std::vector<std::string>& Building::getTypeList()
{
    return m_class->getTypeList(this);
}

void Building::onGameStarted()
{
    m_class->onGameStarted(this);
}

void Building::onGameResumed()
{
    updateMissingInfluence();
}

void Building::update(float dt)
{
    MapObject::update(dt);
    m_class->update(this, dt);

    // Walked from the end, so erasing the current entry does not shift those still to come. An
    // action's update may shorten the list further, hence the repeated check of the index.
    for (size_t i = m_actions.size(); i-- > 0;) {
        if (i >= m_actions.size()) {
            continue;
        }
        BuildingAction* action = m_actions[i];
        if (action->update(dt)) {
            action->stop();
            action->attachToMap(nullptr);
            // Looked up by pointer, as i may no longer be its position after update and stop.
            m_actions.erase(std::find(m_actions.begin(), m_actions.end(), action));
            delete action;
        }
    }

    // The rate is the durability lost per unit of dt. A rate of 0.01, a modifier of 1.5 and a dt
    // of 2 cost 0.03, so 1 falls to 0.97. A class with rate 0 skips the collapse check too.
    float rate = m_class->getDecayRate();
    if (rate > 0.0f) {
        if (GameInstance* game = getGame()) {
            rate *= game->getModifiers()->getDecay();
        }
        decay(rate * dt);
        TileMap* map = getMap();
        if (map && m_class->hasFlag(BuildingClass::DestructByDecay) && m_durability <= 0.0f) {
            // Collapse: the building leaves without being demolished.
            map->releaseLater(this);
            map->removeObject(this);
            // Regrowth is skipped: the building has left the map and awaits its release.
            return;
        }
    }

    if (m_state == StateRegrow) {
        regrow(dt);
    }
}

void Building::tick(float interval)
{
    m_class->tick(this, interval);
}

} // namespace game::map
