/*
 * Runs the two jobs around a mine's deposit, one taking from it and one filling it, and the
 * notices that report its state. Each makeTask reads the harvest slot, posts or withdraws notices,
 * and then either returns a ProductionTask or puts the unit into a waiting state and returns null.
 * The notices are shared objects, one per type and resource, so one job can withdraw what the
 * other has posted. The hooks that switch the building between working and idle are written once,
 * in the base class.
 */
#include "content/townsfolk/MinerUnit.h"

#include "content/townsfolk/ConstructionWorker.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/ProductionTask.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"

#include <map>
#include <mutex>

namespace varnholt {

using game::map::ResourceSlotInfo;

namespace {

// The statics exist once per ticket type, so the two notices of one resource never share an entry.
// The lock covers both lookup and creation; without it two threads could each make an instance,
// and comparing tickets by pointer would fail.
template <typename Ticket> std::shared_ptr<game::TicketInfo> ticketFor(const game::eco::Resource* resource)
{
    static std::mutex mutex;
    static std::map<const game::eco::Resource*, std::shared_ptr<game::TicketInfo>> tickets;
    std::lock_guard<std::mutex> guard(mutex);
    // The first access for a resource inserts an empty pointer, which is filled in place through
    // this reference.
    std::shared_ptr<game::TicketInfo>& ticket = tickets[resource];
    if (!ticket) {
        ticket = std::make_shared<Ticket>(resource);
    }
    return ticket;
}

std::string resourceId(const game::eco::Resource* resource)
{
    return resource ? resource->getId() : std::string();
}

std::string resourceText(const char* textId, const game::eco::Resource* resource)
{
    // Held in a local so that the pointer from c_str() stays valid during the call below.
    const std::string name = resource ? resource->getName() : std::string();
    return qvutil::Localization::getText(textId, "RESSOURCE", name.c_str(), nullptr);
}

} // namespace

BuildingMineNoDepositTicket::BuildingMineNoDepositTicket(const game::eco::Resource* resource)
    : BuildingRequiresResourceTicketBase(resource)
{
    category = 0;
}

std::shared_ptr<game::TicketInfo>
BuildingMineNoDepositTicket::getInstance(const game::eco::Resource* resource)
{
    return ticketFor<BuildingMineNoDepositTicket>(resource);
}

std::string BuildingMineNoDepositTicket::getKey() const
{
    // The resource id keeps the notices of different deposits apart: the id "coal" gives
    // "mine_empty_coal".
    return "mine_empty_" + resourceId(m_resource);
}

std::string BuildingMineNoDepositTicket::getTitle() const
{
    return resourceText("T_GAME_TICKET_NOORE", m_resource);
}

BuildingMineRefilledTicket::BuildingMineRefilledTicket(const game::eco::Resource* resource)
    : BuildingRequiresResourceTicketBase(resource)
{
    category = 0;
}

std::shared_ptr<game::TicketInfo> BuildingMineRefilledTicket::getInstance(const game::eco::Resource* resource)
{
    return ticketFor<BuildingMineRefilledTicket>(resource);
}

std::string BuildingMineRefilledTicket::getKey() const
{
    return "mine_refilled_" + resourceId(m_resource);
}

std::string BuildingMineRefilledTicket::getTitle() const
{
    return resourceText("T_GAME_QUESTION_NOREFILL", m_resource);
}

MineDiggerUnit::MineDiggerUnit(const game::eco::Resource* resource, float amountPerCycle)
    : m_resource(resource), m_amountPerCycle(amountPerCycle)
{
    setAttributes("craftsman", "");
}

bool MineDiggerUnit::acceptsWorkplace(game::map::Building* building)
{
    if (!building) {
        return false;
    }
    // The unlock is asked only for a building on a map; one that is on no map is judged by its
    // deposit alone. On a map, a missing game counts as locked.
    if (building->getMap()) {
        game::GameInstance* game = building->getGame();
        if (!game || !game->isKeyUnlocked(UnlockKey)) {
            return false;
        }
    }
    return building->findResourceSlot(m_resource, ResourceSlotInfo::Harvest) != nullptr;
}

game::map::ResourceSlot* MineDiggerUnit::getProductionSlot(game::map::Unit* unit,
                                                           const game::eco::Resource* resource)
{
    game::map::Building* workplace = unit ? unit->getWorkplace() : nullptr;
    // Other resources get no slot from here, as this job produces only its own.
    if (!workplace || resource != m_resource) {
        return nullptr;
    }
    return workplace->findResourceSlot(m_resource, ResourceSlotInfo::Harvest);
}

game::map::UnitTask* MineDiggerUnit::makeTask(game::map::Unit* unit)
{
    game::map::Building* workplace = unit->getWorkplace();
    // This call is virtual: MinerUnit answers null for it, so this makeTask would never give a
    // miner a task, and he has his own.
    game::map::ResourceSlot* deposit = getProductionSlot(unit, m_resource);
    if (!deposit) {
        return nullptr;
    }
    game::GameInstance* game = unit->getGame();
    game::TicketCenter* tickets = game ? game->getTicketCenter() : nullptr;
    const float capacity = deposit->getStock()->getStockyard()->getCapacity();
    const float available = deposit->getUnreservedAmount();
    if (available < capacity) {
        // The no-deposit notice stays until more than 4 units are unreserved, so it does not
        // vanish with the first small refill.
        if (available > 4.0f && tickets) {
            tickets->removeTicket(workplace, BuildingMineNoDepositTicket::getInstance(m_resource));
        }
        // The input list is empty: a refill uses up no goods.
        auto* task = new game::map::ProductionTask(unit, game::eco::ResourceList(),
                                                   game::eco::ResourceAmount{m_resource, m_amountPerCycle});
        // Names the deposit as the target, since the run must fill the harvest slot and not the
        // mine's store.
        task->setOutputSlot(m_resource, deposit);
        return task;
    }
    if (tickets) {
        tickets->postTicket(workplace, BuildingMineRefilledTicket::getInstance(m_resource));
    }
    unit->changeState(game::map::Unit::StateComplaining, FullDepositWait);
    return nullptr;
}

// Used for its side effect and never refuses a change. It sets the building idle before the unit
// leaves the hidden state; onStateChanged handles the entry. Both compare old and new state, so a
// change from hidden to hidden leaves the building alone.
bool MineDiggerUnit::canChangeState(game::map::Unit* unit, int oldState, int newState)
{
    if (oldState == game::map::Unit::StateHiddenAction && newState != game::map::Unit::StateHiddenAction) {
        setStateOfBuildingUnderUnit(unit, game::map::Building::StateIdle);
    }
    return true;
}

void MineDiggerUnit::onStateChanged(game::map::Unit* unit, int newState, int oldState)
{
    if (newState == game::map::Unit::StateHiddenAction && oldState != game::map::Unit::StateHiddenAction) {
        setStateOfBuildingUnderUnit(unit, game::map::Building::StateWorking);
    }
}

bool MineDiggerUnit::producesResource(const void* context, const game::eco::Resource* resource)
{
    return resource == m_resource;
}

game::eco::ResourceList MineDiggerUnit::getOutputs()
{
    game::eco::ResourceList outputs = TownieUnitClass::getOutputs();
    outputs.add(m_resource, m_amountPerCycle);
    return outputs;
}

MinerUnit::MinerUnit(const game::eco::Resource* resource, float amountPerCycle)
    : MineDiggerUnit(resource, amountPerCycle)
{
}

// Unlike the geologist's test this asks for no unlock key, so miners can be employed before
// geologists are available.
bool MinerUnit::acceptsWorkplace(game::map::Building* building)
{
    return building && building->findResourceSlot(m_resource, ResourceSlotInfo::Harvest) != nullptr;
}

std::string MinerUnit::getAnimationPrefix()
{
    return "harvester_" + resourceId(m_resource);
}

bool MinerUnit::handlesTicket(const game::TicketEntry& entry)
{
    // Comparing pointers is enough because getInstance answers the same object each time for a
    // resource.
    return entry.ticket == BuildingMineNoDepositTicket::getInstance(m_resource) ||
           entry.ticket == BuildingMineRefilledTicket::getInstance(m_resource);
}

game::map::UnitTask* MinerUnit::makeTask(game::map::Unit* unit)
{
    game::map::Building* workplace = unit->getWorkplace();
    game::GameInstance* game = unit->getGame();
    game::TicketCenter* tickets = game ? game->getTicketCenter() : nullptr;
    game::map::ResourceSlot* deposit =
        workplace ? workplace->findResourceSlot(m_resource, ResourceSlotInfo::Harvest) : nullptr;
    game::map::ResourceSlot* store =
        workplace ? workplace->findResourceSlot(m_resource, ResourceSlotInfo::Output) : nullptr;
    // Less than one whole unit counts as exhausted, so a remainder such as 0.5 is not mined.
    if (!deposit || deposit->getStock()->getAmount() < 1.0f) {
        if (tickets && workplace) {
            tickets->postTicket(workplace, BuildingMineNoDepositTicket::getInstance(m_resource));
        }
        unit->changeState(game::map::Unit::StateComplaining, 10.0f);
        return nullptr;
    }
    // Withdrawn only while more than one cycle's amount is left: with 2 per cycle, a deposit of 2
    // is still mined but keeps its notice, and one of 3 loses it.
    if (deposit->getStock()->getAmount() > m_amountPerCycle && tickets) {
        tickets->removeTicket(workplace, BuildingMineNoDepositTicket::getInstance(m_resource));
    }
    // Must come before the take below, or a full store would cost the deposit ore without a task
    // to deliver it. A mine without an output slot skips this test.
    if (store && store->getStock()->getAmount() >= store->getStock()->getStockyard()->getCapacity()) {
        unit->changeState(game::map::Unit::StatePause, 5.0f);
        return nullptr;
    }
    // The deposit pays when the task is made, not when it ends, so no exit without a task may
    // follow this line.
    deposit->getStock()->take(m_amountPerCycle);
    if (tickets) {
        // The take has just lowered the deposit, so a notice that it is full no longer holds.
        tickets->removeTicket(workplace, BuildingMineRefilledTicket::getInstance(m_resource));
    }
    return new game::map::ProductionTask(unit, game::eco::ResourceList(),
                                         game::eco::ResourceAmount{m_resource, m_amountPerCycle});
}

} // namespace varnholt
