/*
 * Runs in two stages kept apart by one flag: first the inherited building visit, then a countdown
 * of the recovery counter. The counter belongs to the unit's controller, not to this task, so the
 * task saves only the flag after the visit's record. Without the flag a loaded task would start
 * over with the visit stage.
 */
#include "content/townsfolk/TownieRecoveryTask.h"

#include "content/townsfolk/BasicTownieController.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

TownieRecoveryTask::TownieRecoveryTask() : VisitBuildingTask(TypeName) {}

TownieRecoveryTask::TownieRecoveryTask(game::map::Unit* unit)
    : VisitBuildingTask(TypeName, unit, unit->getWorkplace() ? unit->getWorkplace() : unit->getHome())
{
    setWorkTime(VisitTime);
    setHidden(false);
}

int TownieRecoveryTask::update(float dt)
{
    if (!m_recovering) {
        if (VisitBuildingTask::update(dt) == Done) {
            m_recovering = true;
        }
        // The update that completes the visit still reports Running; the countdown starts with the
        // next call.
        return Running;
    }
    BasicTownieController* controller = getTownieController(getUnit());
    if (!controller) {
        return Done;
    }
    controller->setRecoveryCounter(controller->getRecoveryCounter() - dt);
    // A counter of 0.3 with dt 0.5 falls to -0.2; it is set back to 0 so that no negative rest
    // stays in the controller.
    if (controller->getRecoveryCounter() <= 0.0f) {
        controller->setRecoveryCounter(0.0f);
        hideDazedIcon(getUnit());
    }
    return controller->getRecoveryCounter() > 0.0f ? Running : Done;
}

void TownieRecoveryTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    VisitBuildingTask::write(chunk, context);
    chunk.write8(static_cast<std::uint8_t>(m_recovering ? 1 : 0));
}

void TownieRecoveryTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    VisitBuildingTask::read(chunk, context);
    std::uint8_t recovering = 0;
    chunk.read8(recovering);
    m_recovering = recovering != 0;
}

} // namespace varnholt
