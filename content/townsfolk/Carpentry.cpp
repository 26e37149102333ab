/*
 * Decides when a carpenter goes out, picks the building and carries the repair through to payment.
 * makeTask issues a visit if findCandidates has something to offer; the task then puts the
 * candidates through a path search, walks to the chosen slot and runs repairStep again each time
 * the unit is idle. update drives this as a state machine over the task's flags, and timed unit
 * states space the steps. A visit ends at the building, or with a walk home after a shortage or
 * after some completed repairs.
 */
#include "content/townsfolk/Carpentry.h"

#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>

using game::map::Building;
using game::map::Unit;
using game::map::VisitorSlot;

// A building at 0.3 adds 30 and one at 0.5 adds 50, so the worse one wins until the way to it
// costs more than 20 extra.
FindDefectBuilding::FindDefectBuilding(std::vector<VisitorSlot*> candidates, int pathFlags)
    : FindCostedBuildingSlot(std::move(candidates), pathFlags, [](const Building* building) {
          return !building || varnholt::FireAction::findActive(building) ? 0.0f
                                                                         : building->getDurability() * 100.0f;
      })
{
}

namespace varnholt {

// ---- The job ----

bool CarpenterUnit::canWorkAt(Building* building)
{
    if (!building) {
        return false;
    }
    for (game::map::BuildingAction* action : building->getActions()) {
        if (!action->admitsUnitClass(this)) {
            return false;
        }
    }
    return true;
}

std::vector<VisitorSlot*> CarpenterUnit::findCandidates(Unit* unit)
{
    Building* workplace = unit ? unit->getWorkplace() : nullptr;
    // His own workplace comes first: at durability 0 or while it smoulders, its slot is the sole
    // candidate, without the occupancy and queue tests below. If it has no such slot the list is
    // empty, even when other buildings need work.
    if (workplace) {
        const FireAction* fire = FireAction::findActive(workplace);
        if (workplace->getDurability() == 0.0f || (fire && fire->state == FireAction::Smouldering)) {
            VisitorSlot* own = carpenterSlotOf(workplace);
            return own ? std::vector<VisitorSlot*>{own} : std::vector<VisitorSlot*>{};
        }
    }
    game::map::TileMap* map = unit ? unit->getMap() : nullptr;
    std::vector<VisitorSlot*> candidates;
    if (!map) {
        return candidates;
    }
    for (Building* building : map->getBuildings()) {
        const game::map::BuildingClass* buildingClass = building->getBuildingClass();
        // Classes that do not decay are left out, and so are buildings above 0.8. At the limit
        // itself the damage is 0.2, which is one full step of MaxShare.
        if (!buildingClass || buildingClass->getDecayRate() <= 0.0f || building->getDurability() > 0.8f) {
            continue;
        }
        const FireAction* fire = FireAction::findActive(building);
        if (fire && (fire->state == FireAction::Burning || fire->state == FireAction::Spreading)) {
            continue;
        }
        VisitorSlot* slot = carpenterSlotOf(building);
        // Another visitor blocks the slot, but the unit's own booking does not, so a repeated
        // search can return the same slot.
        if (!slot || (slot->getVisitor() && slot->getVisitor() != unit) || !isFirstInQueue(slot, unit)) {
            continue;
        }
        candidates.push_back(slot);
    }
    return candidates;
}

game::map::UnitTask* CarpenterUnit::makeTask(Unit* unit)
{
    const int state = unit->getState();
    if (state == Unit::StateVisibleWork || state == Unit::StateHiddenWork ||
        state == Unit::StateHiddenAction) {
        return nullptr;
    }
    // The list serves here just to see whether going out is worthwhile; search collects it afresh,
    // as the town may have changed by then.
    if (findCandidates(unit).empty()) {
        return nullptr;
    }
    return new VisitCarpenterTask(unit);
}

// ---- The task ----

VisitCarpenterTask::VisitCarpenterTask() : UnitTask(TypeName, nullptr, 1.0f) {}

VisitCarpenterTask::VisitCarpenterTask(Unit* unit) : UnitTask(TypeName, unit, 1.0f) {}

bool VisitCarpenterTask::canVisit(const Building* building) const
{
    if (!building) {
        return false;
    }
    for (game::map::BuildingAction* action : building->getActions()) {
        if (!action->admitsTask(const_cast<VisitCarpenterTask*>(this))) {
            return false;
        }
    }
    return true;
}

int VisitCarpenterTask::onObjectRemoved(game::map::MapObject* object)
{
    // The slot goes with its building, so the pointer is dropped before the task fails.
    if (m_target && object == m_target->getBuilding()) {
        m_target = nullptr;
        return Failed;
    }
    return Running;
}

// Repeated on idle updates until m_finished is set. Arrival puts the unit into the given state for
// 5 s; a failure with a result of at most 2 ends the task without that state, and a higher result
// means another try.
void VisitCarpenterTask::goHome(int state)
{
    Unit* unit = getUnit();
    int result = 0;
    if (unit->goToBuilding(unit->getWorkplace(), this, &result)) {
        unit->changeState(state, 5.0f);
        m_finished = true;
    } else if (result <= 2) {
        m_finished = true;
    }
}

void VisitCarpenterTask::search()
{
    if (m_searching) {
        return;
    }
    Unit* unit = getUnit();
    std::vector<VisitorSlot*> candidates = CarpenterUnit::findCandidates(unit);
    if (candidates.empty() || !unit->getMap()) {
        unit->changeState(Unit::StatePause, 10.0f);
        m_searched = true;
        m_finished = true;
        return;
    }
    auto goal = std::make_shared<FindDefectBuilding>(std::move(candidates),
                                                     unit->getPathFlags() | game::map::PathFlags::Default);
    goal->task = this;
    // Set before findPath because the callback clears it: set afterwards, it would stay true if
    // the callback ran at once, and search would return early from then on.
    m_searching = true;
    findPath(goal, [this, goal](game::map::PathFinderResult result, const game::map::Path* path) {
        m_searching = false;
        Unit* self = getUnit();
        m_searched = true;
        if ((result == game::map::PathFound || result == game::map::PathPartial) && goal->target) {
            m_target = static_cast<VisitorSlot*>(goal->target);
            self->setVisitorSlot(m_target);
            if (path) {
                self->followPath(*path);
            }
            return;
        }
        self->changeState(Unit::StatePause, 10.0f);
        m_finished = true;
    });
}

int VisitCarpenterTask::update(float)
{
    Unit* unit = getUnit();
    if (!unit || unit->getState() != Unit::StateIdle) {
        return Running;
    }
    if (m_homeShort) {
        goHome(Unit::StateComplaining);
    } else if (m_homeRepaired) {
        goHome(Unit::StateHiddenWait);
    } else if (!m_target) {
        search();
    } else if (!m_atTarget) {
        // Booking the slot before the walk makes findCandidates skip it for other carpenters.
        m_target->setVisitor(unit);
        unit->setVisitorSlot(m_target);
        int result = 0;
        // Failed walks with a result of at most 2 are counted, and the fourth ends the task.
        if (unit->goToVisitorSlot(m_target, this, &result)) {
            m_atTarget = true;
        } else if (result <= 2 && ++m_failures > 3) {
            m_finished = true;
        }
    }
    // The state is read again since the branches above may have changed it. If the unit is still
    // idle on arrival, the first step runs in this same update.
    if (m_atTarget && !m_finished && !m_homeShort && !m_homeRepaired && unit->getState() == Unit::StateIdle) {
        repairStep();
    }
    return m_searched && m_finished ? Done : Running;
}

void VisitCarpenterTask::repairStep()
{
    Unit* unit = getUnit();
    Building* building = m_target ? m_target->getBuilding() : nullptr;
    game::GameInstance* game = unit ? unit->getGame() : nullptr;
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    if (!building || !stock) {
        m_finished = true;
        return;
    }
    const float damage = 1.0f - building->getDurability();
    // A whole building costs nothing: repaired meanwhile, or by the last step before a load, whose
    // record keeps the target but not the walk home.
    if (!(damage > 0.0f)) {
        m_homeRepaired = true;
        return;
    }
    Building* workplace = unit->getWorkplace();
    game::TicketCenter* tickets = game->getTicketCenter();
    const float share = std::min(damage, MaxShare);
    game::eco::ResourceList costs;
    for (const game::eco::ResourceAmount& entry : building->getBuildingClass()->getRepairCosts(game)) {
        // Rounds up, with a minimum of 1: 12 at a share of 0.2 is 2.4, plus 0.99 is 3.39, so 3; 10
        // gives 2.99, so 2.
        const float n = std::max(1.0f, std::trunc(entry.amount * share + 0.99f));
        const auto ticket = game::map::BuildingRequiresResourceTicket::getInstance(entry.resource);
        if (stock->hasResource({entry.resource, n})) {
            if (tickets && workplace) {
                tickets->removeTicket(workplace, ticket);
            }
        } else {
            if (tickets && workplace) {
                tickets->postTicket(workplace, ticket);
            }
            // The loop goes on after a shortage, so that the tickets of the remaining resources
            // are brought up to date as well.
            m_homeShort = true;
        }
        costs.add(entry.resource, n);
    }
    if (!stock->hasResources(costs)) {
        // Nothing is paid for a list that is not covered whole.
        m_homeShort = true;
        return;
    }
    stock->takeResources(costs);
    building->repair(share, "carpenter");
    unit->setActionName("");
    unit->changeState(Unit::StateHiddenAction, 3.0f);
    if (building->getDurability() == 1.0f) {
        const double u = static_cast<double>(game::map::nextRandomUInt32());
        // The product runs from 0 to 5 and is cut to an integer, so about one draw in five gives 0
        // and sends the carpenter home; otherwise the task ends here.
        if (static_cast<int>(5.0 * u / 4294967295.0) != 0) {
            m_finished = true;
            m_searched = true;
        } else {
            m_homeRepaired = true;
        }
    }
}

void VisitCarpenterTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
    Building* building = m_target ? m_target->getBuilding() : nullptr;
    chunk.write16(context.getReference(building));
    std::uint16_t index = 0;
    if (building) {
        const std::vector<VisitorSlot*>& slots = building->getVisitorSlots();
        const auto it = std::find(slots.begin(), slots.end(), m_target);
        // Stored as a position in the building's slot list, since a pointer means nothing after
        // loading; read looks it up the same way, so the order of the slots must hold between the
        // two.
        index = it == slots.end() ? NoSlot : static_cast<std::uint16_t>(it - slots.begin());
    }
    chunk.write16(index);
}

void VisitCarpenterTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    float priority = 1.0f;
    std::uint16_t reference = 0;
    std::uint16_t index = 0;
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    chunk.read16(reference);
    chunk.read16(index);
    setPriority(std::isfinite(priority) ? priority : 1.0f);
    m_target = nullptr;
    Building* building = context.getBuilding(reference);
    // A damaged save may name a slot the building does not have: no target then.
    if (building && index < building->getVisitorSlots().size()) {
        m_target = building->getVisitorSlots()[index];
        // update needs both m_searched and m_finished to return Done, and a task with a target
        // skips search, which would set the first. Without a target it stays false and a new
        // search begins.
        m_searched = true;
    }
}

} // namespace varnholt
