// Walks a unit to its new workplace and gives it the new job there. A null job takes the job
// away. The unit's assignTo queues it; it joins the workplace's workers at once and announces
// the coming assignment, and clearTasks cannot abort it.
#pragma once

#include "game/world/UnitTask.h"

namespace game::map {

class AssignToTask : public UnitTask {
public:
    // For loading.
    AssignToTask();
    AssignToTask(Unit* unit, UnitClass* job, Building* workplace);

    // The unit's pending assignment: the newest one queued, else the current task when it is
    // one, else null.
    static AssignToTask* find(const Unit* unit);

    int update(float dt) override;
    bool canAbort() const override { return false; }
    void abort() override { cancel(); }
    int onObjectRemoved(MapObject* object) override;
    void onJobReplaced(UnitClass* oldJob, UnitClass* newJob) override;
    void write(DataChunk& chunk, TileMapSerializingContext& context) override;
    void read(DataChunk& chunk, TileMapDeSerializingContext& context) override;

    // The unit takes the job at the workplace.
    void apply();
    // The unit leaves the workplace's workers and, when it already took this job as its current
    // task, the job too.
    void cancel();

    UnitClass* getJob() const { return m_job; }
    Building* getWorkplace() const { return m_workplace; }

private:
    Building* m_workplace = nullptr;
    UnitClass* m_job = nullptr;
};

} // namespace game::map
