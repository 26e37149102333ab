// The base of the tasks a unit runs one at a time. A task is updated once per frame and answers
// whether it still runs (0), failed (1, the unit aborts it) or is done (2, the unit finishes
// it); any other answer only deletes it. It walks its unit with path goals, hears when map
// objects go away or a path cannot be found, and is made by its serial type name through the
// task registry.
#pragma once

#include "game/world/PathFinderQueue.h"
#include "game/world/TypeFactory.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace game {
class DataChunk;
}

namespace game::map {

class Building;
class TileMapDeSerializingContext;
class TileMapSerializingContext;
class MapObject;
class PathFinderCallback;
class Unit;
class UnitClass;
class VisitorSlot;

class UnitTask : public SerializableTypeFactory<std::string, UnitTask> {
public:
    enum Answer { Running = 0, Failed = 1, Done = 2 };

    explicit UnitTask(std::string serialTypeName = std::string(), Unit* unit = nullptr,
                      float priority = 0.0f);
    // A pending path request of the task cancels the unit's own request as well.
    ~UnitTask() override;
    UnitTask(const UnitTask&) = delete;
    UnitTask& operator=(const UnitTask&) = delete;

    virtual int update(float dt) = 0;
    // False for no building and for a ruined one (its class decays and its durability is used
    // up); otherwise every action of the building must admit the task.
    virtual bool canVisit(const Building* building) const;
    // Whether the unit uses the slot as a worker (it then queues at the front).
    virtual bool isWorkingAt(const VisitorSlot* slot) const { return false; }
    virtual bool canAbort() const { return true; }
    virtual void onStart() {}
    virtual void onFinished() {}
    // When this is its unit's current task: the reservation goes, the unit is idle and carries
    // nothing.
    virtual void abort();
    // 0 go on, 1 abort, 2 finish.
    virtual int onObjectRemoved(MapObject* object) { return Running; }
    // The workplace's class was replaced and the job with it.
    virtual void onJobReplaced(UnitClass* oldJob, UnitClass* newJob) {}
    // As onObjectRemoved; the default gives up.
    virtual int onPathNotFound(PathFinderResult result) { return Failed; }

    // The save form; every task writes its serial type name first. The base writes only the
    // name and reads nothing.
    virtual void write(DataChunk& chunk, TileMapSerializingContext& context);
    virtual void read(DataChunk& chunk, TileMapDeSerializingContext& context) {}
    // Reads a serial name and the task of that name for the unit; null for the empty name and
    // for a name the registry does not hold (the rest of the chunk cannot be read then).
    static UnitTask* loadTask(DataChunk& chunk, Unit* unit, TileMapDeSerializingContext& context);

    // Binds the goal to this task (when it has none) and asks the unit for a path; the callback
    // hears the result after the unit's and this task's handles were reset.
    PathFinderRequestHandle findPath(const std::shared_ptr<PathFinderCallback>& goal,
                                     PathFinderCompletion callback);

    Unit* getUnit() const { return m_unit; }
    void setUnit(Unit* unit) { m_unit = unit; }
    float getPriority() const { return m_priority; }
    void setPriority(float priority) { m_priority = priority; }
    PathFinderRequestHandle& getPathRequest() { return m_pathRequest; }

    // The task registry: serial type name to creator (the factory's one container), filled once
    // per process by the type-name table.
    static Creators& getFactoryRegistry() { return getCreators(); }
    // A new task of the registered name for the unit; null for an unknown name.
    static UnitTask* create(const std::string& serialTypeName, Unit* unit);

private:
    float m_priority;
    Unit* m_unit;
    PathFinderRequestHandle m_pathRequest;
};

} // namespace game::map
