/*
 * Carries an ill townie either to a medical centre or to its death. The first task looks for a
 * patient slot, walks there and waits again after a failure for as long as the illness lasts. The
 * second freezes the unit for a moment in update and then calls die, which reads what it needs
 * from the unit, removes it from the map and afterwards brings tickets and counters up to date.
 */
#include "content/townsfolk/PlagueTasks.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/PlagueAction.h"
#include "content/townsfolk/PlagueTickets.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/AchievementCounters.h"
#include "game/world/Building.h"
#include "game/world/BuildingTickets.h"
#include "game/world/FindBuilding.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>
#include <memory>
#include <vector>

namespace varnholt {

using game::map::Unit;

namespace {
constexpr const char* PlaguePatientSlot = "infected1";
constexpr float RetryWait = 10.0f;
} // namespace

bool MedicHealthTask::isStillIll() const
{
    // Without a townie controller the answer is no, and chooseTarget then ends the task.
    const BasicTownieController* controller = getTownieController(getUnit());
    return controller && controller->isIll();
}

int MedicHealthTask::chooseTarget()
{
    Unit* unit = getUnit();
    game::map::TileMap* map = unit ? unit->getMap() : nullptr;
    if (!isStillIll() || !map) {
        return 2;
    }
    std::vector<game::map::VisitorSlot*> free;
    for (game::map::Building* building : map->getBuildings()) {
        if (!isOfFamily(building, family::MedicalCenter)) {
            continue;
        }
        for (game::map::VisitorSlot* slot : building->getVisitorSlots()) {
            // A slot the unit holds itself counts as free, so a patient already in place finds its
            // own slot again instead of being sent elsewhere.
            if (slot->getDefinition() && slot->getDefinition()->name == PlaguePatientSlot &&
                (!slot->getVisitor() || slot->getVisitor() == unit)) {
                free.push_back(slot);
            }
        }
    }
    // Over walkable ground, streets included.
    auto goal = std::make_shared<game::map::FindBuildingSlot>(std::move(free), game::map::PathFlags::Default);
    // Capturing the shared goal keeps it alive until the callback has read the slot that was
    // found.
    const int answer = goTo(goal, [this, goal](game::map::PathFinderResult result, const game::map::Path*) {
        Unit* self = getUnit();
        // A partial path claims the slot too, so the unit sets off even when the way does not
        // reach it yet.
        if (result == game::map::PathFound || result == game::map::PathPartial) {
            m_targetSlot = static_cast<game::map::VisitorSlot*>(goal->target);
            m_targetBuilding = m_targetSlot ? m_targetSlot->getBuilding() : nullptr;
            self->setVisitorSlot(m_targetSlot);
        } else {
            self->changeState(Unit::StateVisibleWait, RetryWait);
        }
    });
    // The unit already stands at its slot. The 2 is turned into 0, because passing it on would end
    // the task as it does for a healed unit.
    if (answer == 2) {
        unit->changeState(Unit::StateHiddenAction, 2.0f);
        unit->setActionName("");
        return 0;
    }
    return answer;
}

void MedicHealthTask::onVisitFailed(int)
{
    // A unit cured in the meantime gets no waiting time.
    if (isStillIll()) {
        getUnit()->changeState(Unit::StateVisibleWait, RetryWait);
    }
}

int TownieDiesTask::update(float dt)
{
    Unit* unit = getUnit();
    if (!unit) {
        return Done;
    }
    if (unit->getState() == Unit::StateIdle) {
        if (!unit->getMap()) {
            return Done;
        }
        unit->setState(Unit::StateFrozen);
        // The countdown starts with the freezing, not with the creation of the task, so time spent
        // before the unit was idle does not shorten it.
        m_dyingTimer = DyingTime;
        return Running;
    }
    // A loaded task whose unit is already frozen enters here directly; its timer was not saved and
    // starts at the full 0.5 s.
    if (unit->getState() == Unit::StateFrozen && unit->getMap()) {
        m_dyingTimer -= dt;
        if (m_dyingTimer > 0.0f) {
            return Running;
        }
        die(unit);
        return Done;
    }
    // In any other state the task just waits for the unit to become idle.
    return Running;
}

void TownieDiesTask::die(Unit* unit)
{
    game::map::TileMap* map = unit->getMap();
    game::GameInstance* game = unit->getGame();
    // Head count, home and workplace are taken before the removal, as they are needed after the
    // unit has left the map.
    const int inhabitants = map->countInhabitants();
    game::map::Building* home = unit->getHome();
    game::map::Building* workplace = unit->getWorkplace();
    if (PlagueAction* plague = PlagueAction::findActive(home)) {
        // The dying townie still counts as ill here; its cure below ends it for the next look.
        plague->checkPurged();
    }
    if (BasicTownieController* controller = getTownieController(unit)) {
        controller->cure(unit, "other");
    }
    if (game) {
        achievements::countPlagueDeath(*game);
    }
    // The map deletes the unit after this frame: the task loop reads nothing of it after Done.
    map->releaseLater(unit);
    map->removeObject(unit);
    game::TicketCenter* tickets = game ? game->getTicketCenter() : nullptr;
    if (tickets) {
        // A workplace that is also the home posts no vacancy.
        if (workplace && workplace != home) {
            tickets->postTicket(workplace, game::map::BuildingHasNoWorkerTicket::getInstance());
        }
        // The null sender ties this notice to no building.
        tickets->postTicket(nullptr, UnitDiedTicket::getInstance());
    }
    const int remaining = map->countInhabitants();
    // Removing a unit that was not counted as an inhabitant leaves the population figure alone.
    if (remaining != inhabitants) {
        achievements::updatePopulation(remaining);
    }
    // The cast gives null for a missing game or one of another kind, and the homeless ticket is
    // then not updated.
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        product->updateHomelessTicket();
    }
}

void TownieDiesTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext&)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
}

void TownieDiesTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext&)
{
    float priority = Priority;
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    // A NaN priority would compare false with every other one, so the default of -3 replaces it.
    setPriority(std::isfinite(priority) ? priority : Priority);
}

} // namespace varnholt
