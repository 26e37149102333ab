/*
 * Runs the job of a worker who treats ill townies at a centre, using one herb per treatment. With
 * patients present, makeUrgentTask chooses between treating and fetching herbs; makeTask just
 * refills the herb slot. The treatment task walks to the worker's place, takes the herb, hides the
 * worker for the treatment time and cures one patient on the first idle update after that. The
 * patient is chosen at that moment, not when the task starts.
 */
#include "content/townsfolk/MedicusCure.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/ServiceUnits.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/BuildingTickets.h"
#include "game/world/PickUpTask.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>

using game::map::Building;
using game::map::Unit;
using game::map::VisitorSlot;

namespace varnholt {

namespace {

constexpr const char* PatientSlot = "infected1";

const game::eco::Resource* herbs()
{
    return game::eco::Resource::findByName("herbs");
}

VisitorSlot* patientSlotOf(Building* centre)
{
    return centre ? centre->chooseVisitorSlot(std::string(PatientSlot)) : nullptr;
}

} // namespace

// ---- The job ----

game::eco::ResourceList MedicusUnit::getInputs()
{
    // The amount is fixed at 1, whatever amount m_herbs carries.
    return {{m_herbs.resource, 1.0f}};
}

game::map::UnitTask* MedicusUnit::makeTask(Unit* unit)
{
    Building* centre = unit->getWorkplace();
    game::map::ResourceSlot* slot =
        centre ? centre->findResourceSlot(m_herbs.resource, game::map::ResourceSlotInfo::Input) : nullptr;
    // A centre without a herb slot has nothing to fill.
    if (!slot || slot->getStock()->getFillLevel() >= 1.0f) {
        return nullptr;
    }
    return new game::map::PickUpTask(unit, m_herbs, slot, 2, 0.0f);
}

game::map::UnitTask* MedicusUnit::makeUrgentTask(Unit* unit)
{
    VisitorSlot* patients = patientSlotOf(unit->getWorkplace());
    // Someone in the slot or in its queue is enough to count as a patient.
    if (!patients || (!patients->getVisitor() && patients->getQueue().empty())) {
        return nullptr;
    }
    // The workplace can't be null here, because patientSlotOf gives no slot without one.
    game::map::ResourceSlot* slot =
        unit->getWorkplace()->findResourceSlot(m_herbs.resource, game::map::ResourceSlotInfo::Input);
    // Herbs reserved by others don't count. With less than 1 free, the worker goes for herbs
    // through makeTask, which may still give no task.
    if (slot && slot->getUnreservedAmount() >= 1.0f) {
        return new MedicusCureTheSickTask(unit);
    }
    return makeTask(unit);
}

bool MedicusUnit::curePatient(Unit* unit)
{
    // Units with another kind of controller can't be cured; false lets the caller try the next
    // patient.
    auto* controller = unit ? dynamic_cast<BasicTownieController*>(unit->getController()) : nullptr;
    if (!controller) {
        return false;
    }
    controller->cure(unit, "medicus");
    playSoundAt(unit, "sfx_plague_doctor_calling");
    return true;
}

// ---- The treatment ----

bool MedicusCureTheSickTask::treatPatient(game::map::UnitTask* task)
{
    Unit* unit = task ? task->getUnit() : nullptr;
    VisitorSlot* slot = patientSlotOf(unit ? unit->getWorkplace() : nullptr);
    if (!slot) {
        return false;
    }
    Unit* served = slot->getVisitor();
    // The visitor comes first, but only once in the hidden action. One who isn't there yet is
    // passed over in favour of the queue, which is tried from the front until one cure succeeds.
    if (served && served->getState() == Unit::StateHiddenAction && MedicusUnit::curePatient(served)) {
        return true;
    }
    // Copied: a cure may send the patient on and change the queue.
    const std::deque<Unit*> waiting = slot->getQueue();
    for (Unit* patient : waiting) {
        if (MedicusUnit::curePatient(patient)) {
            return true;
        }
    }
    return false;
}

// Tries the centre's own slot first and the global stock second, and takes exactly 1 from one of
// them. False means nothing was taken. The centre must not be null.
bool MedicusCureTheSickTask::takeHerb(Building* centre)
{
    game::map::ResourceSlot* slot = centre->findResourceSlot(herbs(), game::map::ResourceSlotInfo::Input);
    if (slot && slot->getUnreservedAmount() >= 1.0f) {
        slot->getStock()->take(1.0f);
        return true;
    }
    game::GameInstance* game = getUnit()->getGame();
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    if (stock && stock->hasResource({herbs(), 1.0f})) {
        stock->takeResources({{herbs(), 1.0f}});
        return true;
    }
    return false;
}

int MedicusCureTheSickTask::update(float)
{
    Unit* unit = getUnit();
    if (!unit || unit->getState() != Unit::StateIdle) {
        return Running;
    }
    Building* centre = unit->getWorkplace();
    if (!centre) {
        return Done;
    }
    // Reached when the worker is idle again after the hidden action. The task ends whether or not
    // a patient was still there to cure.
    if (m_treated) {
        treatPatient(this);
        return Done;
    }
    VisitorSlot* place = centre->chooseVisitorSlot(unit->getJob());
    if (!place) {
        return Done;
    }
    unit->setVisitorSlot(place);
    int code = 0;
    if (!unit->goToVisitorSlot(place, this, &code)) {
        // Other codes leave the counter alone. Counts 1, 2 and 3 keep the task running; 4 shows
        // the no-path state for 5 seconds and gives up.
        if (code == 0 && ++m_retries > 3) {
            unit->changeState(Unit::StateNoPath, 5.0f);
            return Done;
        }
        return Running;
    }
    game::GameInstance* game = unit->getGame();
    game::TicketCenter* tickets = game ? game->getTicketCenter() : nullptr;
    const auto ticket = game::map::BuildingRequiresResourceTicket::getInstance(herbs());
    // The herb is taken on arrival, before the treatment. If there is none, the centre's notice
    // asks for herbs and the task ends; the next herb taken withdraws the notice.
    if (!takeHerb(centre)) {
        if (tickets) {
            tickets->postTicket(centre, ticket);
        }
        return Done;
    }
    unit->setActionName("");
    unit->changeState(Unit::StateHiddenAction, TreatmentTime);
    if (tickets) {
        tickets->removeTicket(centre, ticket);
    }
    // Set along with the state change, so the next idle update cures instead of taking a second
    // herb.
    m_treated = true;
    return Running;
}

void MedicusCureTheSickTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext&)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
}

void MedicusCureTheSickTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext&)
{
    float priority = 1.0f;
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    // NaN compares false with every number and couldn't be ranked, so a priority that isn't finite
    // becomes 1.
    setPriority(std::isfinite(priority) ? priority : 1.0f);
}

} // namespace varnholt
