/*
 * Moves a unit to a new job, or takes its job away. Constructing the task already adds the unit to
 * the new workplace's workers; update then waits until the unit is idle, walks it to the building
 * if needed and sets job and workplace together. Both abort and the removal of the workplace go
 * through cancel, which takes the unit off the workers again. A save stores the job as its
 * building class's id plus its index in that class's job list, from which loading finds it again.
 */
#include "game/world/AssignToTask.h"

#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TaskSaveForms.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>

namespace game::map {

AssignToTask::AssignToTask() : UnitTask("assign_to", nullptr, 0.0f) {}

AssignToTask::AssignToTask(Unit* unit, UnitClass* job, Building* workplace)
    : UnitTask("assign_to", unit, 1.0f), m_workplace(workplace), m_job(job)
{
    GameInstance* game = unit->getGame();
    if (workplace) {
        workplace->addWorker(unit);
        if (job) {
            if (game) {
                game->notifyUnitAssigning(unit, workplace, job);
            }
            // An assignment with both job and workplace ends here, so the leaving notice below is
            // sent only when one of them is null.
            return;
        }
    }
    // Heading away from a workplace: the current one, else that of the pending assignment.
    Building* heading = unit->getWorkplace();
    if (!heading) {
        if (auto* current = dynamic_cast<AssignToTask*>(unit->getCurrentTask())) {
            heading = current->getWorkplace();
        } else if (!unit->getTaskQueue().empty()) {
            if (auto* last = dynamic_cast<AssignToTask*>(unit->getTaskQueue().back())) {
                heading = last->getWorkplace();
            }
        }
    }
    if (heading && game) {
        game->notifyUnitLeaving(unit, heading);
    }
}

AssignToTask* AssignToTask::find(const Unit* unit)
{
    const std::vector<UnitTask*>& queue = unit->getTaskQueue();
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        if (auto* assignment = dynamic_cast<AssignToTask*>(*it)) {
            return assignment;
        }
    }
    return dynamic_cast<AssignToTask*>(unit->getCurrentTask());
}

int AssignToTask::update(float dt)
{
    Unit* unit = getUnit();
    if (unit->getState() != Unit::StateIdle) {
        return Running;
    }
    // No walk is needed when the job is being taken away or the unit's attributes already contain
    // those of the new job; the change then happens on the spot.
    if (!m_job || unit->getAttributes().contains(m_job->getAttributes())) {
        apply();
        return Done;
    }
    // Asked again on every idle update until it returns true; the old job stays in force until
    // then.
    if (!unit->goToBuilding(m_workplace, this)) {
        return Running;
    }
    apply();
    // Applying the job may have put the unit into StateJobChange, which the hidden wait must not
    // overwrite.
    if (m_workplace && unit->getState() != Unit::StateJobChange) {
        unit->changeState(Unit::StateHiddenWait, 2.5f);
    }
    return Done;
}

void AssignToTask::apply()
{
    getUnit()->setJob(m_job, m_workplace);
}

void AssignToTask::cancel()
{
    Unit* unit = getUnit();
    if (!unit || !m_job) {
        return;
    }
    if (m_workplace) {
        m_workplace->removeWorker(unit);
    }
    // The job is taken back only if this is the current task and the unit already holds exactly
    // this job at this workplace. A unit still on its way keeps its old job.
    if (unit->getJob() == m_job && unit->getWorkplace() == m_workplace && unit->getCurrentTask() == this) {
        unit->setJob(nullptr, nullptr);
    }
    if (m_workplace) {
        if (GameInstance* game = unit->getGame()) {
            game->notifyUnitLeaving(unit, m_workplace);
        }
    }
}

int AssignToTask::onObjectRemoved(MapObject* object)
{
    // The second test matters when object is null: it would equal a null workplace, and a task
    // without a workplace would fail for no reason.
    if (object != m_workplace || !m_workplace) {
        return Running;
    }
    // The pointer is cleared only afterwards, because cancel needs it to remove the worker and to
    // send the notice.
    cancel();
    m_workplace = nullptr;
    return Failed;
}

void AssignToTask::onJobReplaced(UnitClass* oldJob, UnitClass* newJob)
{
    // The pending job follows the replacement, so that update and write do not go on using the old
    // one.
    if (oldJob == m_job) {
        m_job = newJob;
    }
}

void AssignToTask::write(DataChunk& chunk, TileMapSerializingContext& context)
{
    // The order is the save format: read takes priority, workplace, owner id and index in this
    // sequence. It does not consume the type name in front.
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
    chunk.write16(context.getReference(m_workplace));
    BuildingClass* owner = m_job ? m_job->getOwner() : nullptr;
    chunk.writeString(m_job && owner ? owner->getId() : std::string());
    std::uint16_t index = 0;
    if (m_job) {
        // Stays in place for a job that has no owner or is not in its owner's list, whereas no job
        // at all is saved as index 0 with an empty id.
        index = NoSlotIndex;
        if (owner) {
            const std::vector<UnitClass*>& jobs = owner->getJobs();
            auto it = std::find(jobs.begin(), jobs.end(), m_job);
            if (it != jobs.end()) {
                index = static_cast<std::uint16_t>(it - jobs.begin());
            }
        }
    }
    chunk.write16(index);
}

void AssignToTask::read(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    float priority = 0.0f;
    eco::readSavedFloat(chunk, priority, -eco::MaxSavedValue, eco::MaxSavedValue);
    setPriority(priority);
    std::uint16_t workplace = 0;
    chunk.read16(workplace);
    m_workplace = context.getBuilding(workplace);
    BuildingClass* owner = context.findBuildingClass(chunk.readString());
    std::uint16_t index = 0;
    chunk.read16(index);
    // An unknown owner or an index past its list gives a null job: with 3 jobs, index 2 is the
    // last one accepted. The loaded task then takes the unit's job away.
    m_job = owner && index < owner->getJobs().size() ? owner->getJobs()[index] : nullptr;
}

} // namespace game::map
