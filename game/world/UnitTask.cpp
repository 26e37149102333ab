/*
 * Gives tasks their common ground: binding to a unit, asking for paths, checking buildings, and
 * saving by type name. A path request is held twice, by the unit and by the task, and findPath and
 * the destructor keep the two handles in step. Loading reads the name, creates the task, binds the
 * unit and only then lets the task read its own data.
 */
#include "game/world/UnitTask.h"

#include "platform/chunks/DataChunk.h"

#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/BuildingClass.h"
#include "game/world/PathFinderCallback.h"
#include "game/world/Unit.h"

#include <memory>

namespace game::map {

UnitTask::UnitTask(std::string serialTypeName, Unit* unit, float priority)
    : SerializableTypeFactory<std::string, UnitTask>(std::move(serialTypeName)), m_priority(priority),
      m_unit(unit)
{
}

UnitTask::~UnitTask()
{
    const std::shared_ptr<PathFinderRequest>& request = m_pathRequest.getRequest();
    // The state must be read before the task's own handle is reset below. The unit's handle is
    // dropped only while the request still waits.
    if (request && request->state.load() == PathFinderRequest::Waiting && m_unit) {
        m_unit->getPathRequest().reset();
    }
    m_pathRequest.reset();
}

bool UnitTask::canVisit(const Building* building) const
{
    if (!building) {
        return false;
    }
    // Both conditions are needed: a building whose class does not decay stays open even at
    // durability 0.
    if (building->getBuildingClass()->getDecayRate() > 0.0f && building->getDurability() <= 0.0f) {
        return false;
    }
    for (BuildingAction* action : building->getActions()) {
        if (!action->admitsTask(const_cast<UnitTask*>(this))) {
            return false;
        }
    }
    return true;
}

void UnitTask::abort()
{
    // A task that is merely queued must not touch the unit, or it would drop what the current task
    // carries and reserved.
    if (!m_unit || m_unit->getCurrentTask() != this) {
        return;
    }
    m_unit->releaseReservation();
    m_unit->setState(Unit::StateIdle);
    m_unit->setCarried({});
}

PathFinderRequestHandle UnitTask::findPath(const std::shared_ptr<PathFinderCallback>& goal,
                                           PathFinderCompletion callback)
{
    if (!goal->task) {
        goal->task = this;
    }
    // This wrapper is passed even without a callback, so the unit does not follow the path or call
    // onPathNotFound by itself. The callback must do so; without one the path is dropped and the
    // unit stays idle.
    PathFinderCompletion wrapper = [this, callback](PathFinderResult result, const Path* path) {
        m_pathRequest.reset();
        if (callback) {
            callback(result, path);
        }
    };
    m_pathRequest = m_unit->requestPath(goal, std::move(wrapper));
    return m_pathRequest;
}

void UnitTask::write(DataChunk& chunk, TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
}

UnitTask* UnitTask::loadTask(DataChunk& chunk, Unit* unit, TileMapDeSerializingContext& context)
{
    const std::string name = chunk.readString();
    if (name.empty()) {
        return nullptr;
    }
    // A reader that rejects its record by throwing must not leave the task behind.
    std::unique_ptr<UnitTask> task(create(name, unit));
    if (task) {
        task->read(chunk, context);
    }
    return task.release();
}

UnitTask* UnitTask::create(const std::string& serialTypeName, Unit* unit)
{
    const auto& registry = getFactoryRegistry();
    auto it = registry.find(serialTypeName);
    if (it == registry.end() || !it->second) {
        return nullptr;
    }
    UnitTask* task = it->second();
    if (task) {
        // Creators take no arguments, so the unit is bound here, before loadTask calls read, which
        // may need it.
        task->setUnit(unit);
    }
    return task;
}

} // namespace game::map
