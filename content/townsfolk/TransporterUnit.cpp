/*
 * Creates carrier trips and steers their search for goods. A trip starts with no goods and no
 * target; findSource launches the path search, and its callback fills in both from the slot that
 * was found before handing over to the inherited pick-up. Failures go through onPathNotFound,
 * which either lets the search go on or sets phase 11, the phase used here wherever a trip is
 * given up.
 */
#include "content/townsfolk/TransporterUnit.h"

#include "content/townsfolk/FindTransportRequest.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"

namespace varnholt {

using game::map::PathFinderResult;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;
using game::map::Unit;

TransporterUnit::TransporterUnit()
{
    setAttributes("townie", "");
    setName("carrier");
}

game::map::UnitTask* TransporterUnit::makeTask(Unit* unit)
{
    game::GameInstance* game = unit && unit->getMap() ? unit->getGame() : nullptr;
    game::map::TransportManager* transports = game ? game->getTransportManager() : nullptr;
    // With no request waiting, no task is made, which spares the unit a search that could find
    // nothing.
    if (!transports || transports->getPickupRequests().empty()) {
        return nullptr;
    }
    return new TransporterTask(unit);
}

TransporterTask::TransporterTask() : PickUpTask(SerialTypeName) {}

TransporterTask::TransporterTask(Unit* unit)
    : PickUpTask(SerialTypeName, unit, game::eco::ResourceAmount{}, nullptr, ResourceSlotInfo::Output, 0.0f)
{
}

bool TransporterTask::findSource()
{
    Unit* unit = getUnit();
    if (!unit->getMap()) {
        return false;
    }
    auto goal = std::make_shared<FindTransportRequest>(unit, game::map::PathFlags::Default);
    goal->task = this;
    // The candidates come from the game thread's lists: gathered here, before the worker sees
    // the goal.
    goal->prepare();
    // The lambda holds its own shared reference to the goal, keeping it alive until the result
    // arrives; the target is read only then, because the search fills it in.
    findPath(goal, [this, goal](PathFinderResult result, const game::map::Path* path) {
        onSearchResult(static_cast<ResourceSlot*>(goal->target), result, path);
    });
    return true;
}

void TransporterTask::onSearchResult(ResourceSlot* slot, PathFinderResult result, const game::map::Path* path)
{
    if (result != game::map::PathFound && result != game::map::PathPartial) {
        // The returned status is dropped here, so the phase and the unit state set by the handler
        // carry the outcome.
        onPathNotFound(result);
        return;
    }
    Unit* unit = getUnit();
    game::map::Building* workplace = unit->getWorkplace();
    // The workplace is looked up when the result arrives, not when the search began, so a carrier
    // without one by then ends the trip here.
    if (!slot || !path || !workplace) {
        m_phase = 11;
        return;
    }
    const game::eco::Resource* resource = slot->getStock()->getResource();
    game::GameInstance* game = unit->getGame();
    const float capacity =
        game && game->getModifiers() ? game->getModifiers()->getValue("mod_transporter_capacity") : 1.0f;
    // A modifier of 1.5 gives a load of 30. Goods and target must be set before onSourceFound,
    // which continues the trip with them.
    m_goods = {resource, BaseLoad * capacity};
    m_target = workplace->findResourceSlot(resource, ResourceSlotInfo::Input);
    onSourceFound(slot, result, path);
}

int TransporterTask::onPathNotFound(PathFinderResult result)
{
    if (m_phase < 1 || m_phase > 3) {
        return PickUpTask::onPathNotFound(result);
    }
    Unit* unit = getUnit();
    switch (result) {
    case game::map::PathNone:
        unit->changeState(Unit::StateNoPath, 5.0f);
        ++m_searchFailures;
        // Failures one and two return Running after the 5 s state; the third also returns Running,
        // but with the reservation released and the phase at 11. The count is not saved, so a
        // loaded trip starts again from 0.
        if (m_searchFailures < 3) {
            return Running;
        }
        unit->releaseReservation();
        m_phase = 11;
        return Running;
    case game::map::PathNoGoal:
    case game::map::PathRefused:
        unit->changeState(Unit::StatePause, 10.0f);
        m_phase = 11;
        return Failed;
    default:
        m_phase = 11;
        return Failed;
    }
}

} // namespace varnholt
