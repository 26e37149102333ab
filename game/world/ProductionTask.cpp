/*
 * Drives one production cycle of a worker with two flags, m_started and m_finished, and the unit's
 * idle state. While the unit is idle, update first brings it to a visitor slot of the workplace,
 * then lets startRun take the inputs and reserve the first output, and ends the run the next time
 * it finds the unit idle. The remaining outputs wait for onFinished, which uses the same
 * reserveOutput. Saving stores the flags, the goods and any redirected output slots, but not the
 * reservation, so read makes that one anew for a run saved halfway.
 */
#include "game/world/ProductionTask.h"

#include "game/eco/Economy.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TaskSaveForms.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game::map {

namespace {

// The first unit-chunk version whose runs name the slots their outputs go to.
constexpr std::uint8_t SavedOutputSlotsVersion = 7;
// A saved output slot: the resource's index, the building's reference and the slot's index.
constexpr std::size_t SavedOutputSlotSize = 5;

} // namespace

ProductionTask::ProductionTask() : UnitTask("production", nullptr, 0.0f) {}

// A single output becomes a list of one, so the rest of the class deals with lists alone.
ProductionTask::ProductionTask(Unit* unit, eco::ResourceList inputs, const eco::ResourceAmount& output)
    : ProductionTask(unit, std::move(inputs), eco::ResourceList{output})
{
}

ProductionTask::ProductionTask(Unit* unit, eco::ResourceList inputs, eco::ResourceList outputs)
    : UnitTask("production", unit, 1.0f), m_inputs(std::move(inputs)), m_outputs(std::move(outputs))
{
}

// Does its work only when the unit is idle; in any other state the flags stay as they are and the
// task reports Running. The same idle check therefore serves twice: before m_started it means
// "ready to go to the slot", after it "the work is over".
int ProductionTask::update(float dt)
{
    Unit* unit = getUnit();
    if (unit->getState() == Unit::StateIdle) {
        if (!m_started) {
            Building* workplace = unit->getWorkplace();
            if (!workplace) {
                return Failed;
            }
            VisitorSlot* slot = unit->getVisitorSlot();
            // A slot left over from another building is no use here. The unit gives it up before
            // the workplace chooses one for the unit's job, and the task fails if there is none to
            // choose.
            if (!slot || slot->getBuilding() != workplace) {
                unit->setVisitorSlot(nullptr);
                unit->setVisitorSlot(workplace->chooseVisitorSlot(unit->getJob()));
                slot = unit->getVisitorSlot();
                if (!slot) {
                    return Failed;
                }
            }
            // A slot that already has a visitor keeps it; the unit enters itself only in an empty
            // one.
            if (!slot->getVisitor()) {
                slot->setVisitor(unit);
            }
            // While this returns false, m_started stays false and the next idle update goes
            // through the slot checks again. Once m_started is set, canAbort refuses to drop the
            // task.
            if (unit->goToVisitorSlot(slot, this)) {
                startRun();
                m_started = true;
            }
        } else {
            m_finished = true;
        }
    }
    return m_started && m_finished ? Done : Running;
}

void ProductionTask::startRun()
{
    Unit* unit = getUnit();
    Building* workplace = unit->getWorkplace();
    // Two passes, so that inputs are taken all together or not at all: with 2 of one good in store
    // but the second good missing, the return comes before anything has left a stock. Each pass of
    // the first loop adds one slot or returns, so inputSlots[i] belongs to input entry i.
    std::vector<ResourceSlot*> inputSlots;
    for (const eco::ResourceAmount& input : m_inputs) {
        ResourceSlot* slot = workplace->findResourceSlot(input.resource, ResourceSlotInfo::Input);
        // A workplace without the slot is treated like a missing input: the run does not start.
        if (!slot || slot->getUnreservedAmount() < input.amount) {
            return;
        }
        inputSlots.push_back(slot);
    }
    for (size_t i = 0; i < inputSlots.size(); ++i) {
        inputSlots[i]->getStock()->take(m_inputs.getEntries()[i].amount);
    }
    // Only the first output is reserved now, while the work is still to be done; onFinished starts
    // at the second entry for this reason.
    if (!m_outputs.empty()) {
        reserveOutput(m_outputs.getEntries().front());
    }
    unit->setStateTimer(m_productionTime);
    unit->setActionName({});
    // Leaving the idle state is what holds update back until the work time is over.
    unit->setState(Unit::StateHiddenAction);
}

TransportReservation* ProductionTask::reserveOutput(const eco::ResourceAmount& output)
{
    Unit* unit = getUnit();
    Building* workplace = unit->getWorkplace();
    GameInstance* game = unit->getGame();
    if (!workplace || !game || !game->getTransportManager()) {
        return nullptr;
    }
    ResourceSlot* slot = outputSlot(workplace, output.resource);
    // An output without a slot is skipped.
    if (!slot) {
        return nullptr;
    }
    float amount = output.amount;
    // The flag only drops the factor taken from the building's durability; productivity still
    // applies. Without an economy both are left out, but the workplace's own modifier below counts
    // in either case.
    if (eco::Economy* economy = game->getEconomy()) {
        if (!workplace->getBuildingClass()->hasFlag(BuildingClass::NoProductivityInfluence)) {
            amount *= economy->getDesireFactor(workplace->getDurability());
        }
        amount *= economy->getProductivity();
    }
    amount *= game->getModifiers()->getValue("mod_production_" + workplace->getBuildingClass()->getBaseId());
    // Rounds to the nearest whole number, with 1 as the least: an output of 2 with factors 0.9,
    // 1.2 and 1.0 gives 2.16 and so 2, while 0.3 would round to 0 and is raised to 1.
    const float result = std::max(1.0f, static_cast<float>(static_cast<int>(amount + 0.5f)));
    unit->setCarried({output.resource, result});
    TransportReservation* reservation = game->getTransportManager()->reserveIncoming(result, slot, unit);
    if (reservation) {
        reservation->setCountsAsProduction(true);
    }
    return reservation;
}

ResourceSlot* ProductionTask::outputSlot(Building* workplace, const eco::Resource* resource) const
{
    auto it = m_outputSlots.find(resource);
    // An entry holding a null slot counts as no entry, so setting a null slot for a resource sends
    // its output back to the workplace's own slot.
    if (it != m_outputSlots.end() && it->second) {
        return it->second;
    }
    return workplace ? workplace->findResourceSlot(resource, ResourceSlotInfo::Output) : nullptr;
}

void ProductionTask::onFinished()
{
    const eco::ResourceList::Entries& outputs = m_outputs.getEntries();
    for (size_t i = 1; i < outputs.size(); ++i) {
        // These goods are not walked to their slot: each reservation is completed as soon as it is
        // made. An output for which no reservation comes back is passed over.
        if (TransportReservation* reservation = reserveOutput(outputs[i])) {
            reservation->getManager()->complete(reservation);
        }
    }
}

// The task ends when its workplace goes, or the building that is the source of the unit's current
// reservation. Other removed objects leave it running.
int ProductionTask::onObjectRemoved(MapObject* object)
{
    Unit* unit = getUnit();
    TransportReservation* reservation = unit ? unit->getReservation() : nullptr;
    const bool reservedSource =
        reservation && reservation->getSource() && reservation->getSource()->getBuilding() == object;
    if (!unit || (object != unit->getWorkplace() && !reservedSource)) {
        return Running;
    }
    unit->releaseReservation();
    unit->setCarried({});
    const int state = unit->getState();
    // Only a unit that is at work is put back to idle; one in another state, such as walking,
    // keeps that state.
    if (state == Unit::StateVisibleWork || state == Unit::StateHiddenWork ||
        state == Unit::StateHiddenAction) {
        unit->setState(Unit::StateIdle);
    }
    return Failed;
}

// The order and width of the fields must match read, which starts at the priority and does not
// read the type name itself.
void ProductionTask::write(DataChunk& chunk, TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
    m_outputs.save(chunk);
    m_inputs.save(chunk);
    chunk.write32(m_productionTime);
    chunk.write8(static_cast<std::uint8_t>(m_started ? 1 : 0));
    chunk.write8(static_cast<std::uint8_t>(m_finished ? 1 : 0));
    // The slots the outputs were sent to, in the order of the outputs.
    std::vector<std::pair<const eco::Resource*, ResourceSlot*>> slots;
    for (const eco::ResourceAmount& output : m_outputs) {
        auto it = output.resource ? m_outputSlots.find(output.resource) : m_outputSlots.end();
        // The count is saved in one byte, so at most 255 slots are kept. Outputs without a
        // redirected slot are not listed and fall back to the workplace's slot after loading.
        if (it != m_outputSlots.end() && it->second && slots.size() < 0xFF) {
            slots.emplace_back(it->first, it->second);
        }
    }
    chunk.write8(static_cast<std::uint8_t>(slots.size()));
    for (const auto& [resource, slot] : slots) {
        chunk.write8(static_cast<std::uint8_t>(resource->getIndex()));
        chunk.write16(context.getReference(slot->getBuilding()));
        chunk.write16(resourceSlotIndex(slot));
    }
}

void ProductionTask::read(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    float priority = 0.0f;
    eco::readSavedFloat(chunk, priority, -eco::MaxSavedValue, eco::MaxSavedValue);
    setPriority(priority);
    if (context.getVersion() < 2) {
        // Older chunks hold exactly one output without a count.
        std::uint8_t index = 0;
        float amount = 0.0f;
        chunk.read8(index);
        eco::readSavedFloat(chunk, amount, -eco::MaxSavedAmount, eco::MaxSavedAmount);
        m_outputs.clear();
        if (const eco::Resource* resource = eco::Resource::findByIndex(index)) {
            m_outputs.add(resource, amount);
        }
    } else {
        m_outputs.load(chunk);
    }
    m_inputs.load(chunk);
    eco::readSavedFloat(chunk, m_productionTime, -eco::MaxSavedSeconds, eco::MaxSavedSeconds);
    std::uint8_t started = 0;
    std::uint8_t finished = 0;
    chunk.read8(started);
    chunk.read8(finished);
    m_started = started != 0;
    m_finished = finished != 0;
    Unit* unit = getUnit();
    Building* workplace = unit ? unit->getWorkplace() : nullptr;
    m_outputSlots.clear();
    if (context.getVersion() >= SavedOutputSlotsVersion) {
        std::uint8_t count = 0;
        chunk.read8(count);
        // Checks the announced size before the loop: a count of 3 needs 15 more bytes. If they are
        // not there, the chunk is marked as failed and no reservation is made.
        if (!eco::payloadHolds(chunk, count, SavedOutputSlotSize)) {
            chunk.getPayload().setstate(std::ios::failbit);
            return;
        }
        for (int i = 0; i < count; ++i) {
            std::uint8_t index = 0;
            std::uint16_t building = 0;
            std::uint16_t slotIndex = 0;
            // All three fields are read before the entry is judged, so a dropped entry still
            // leaves the stream at the start of the next one.
            chunk.read8(index);
            chunk.read16(building);
            chunk.read16(slotIndex);
            // A slot that names no resource, building or listed slot is dropped: that output goes
            // to the workplace's output slot.
            const eco::Resource* resource = index ? eco::Resource::findByIndex(index) : nullptr;
            ResourceSlot* slot = resourceSlotAt(context.getBuilding(building), slotIndex);
            if (resource && slot) {
                m_outputSlots[resource] = slot;
            }
        }
        if (eco::payloadReadFailed(chunk)) {
            return;
        }
    } else if (UnitClass* job = unit ? unit->getJob() : nullptr) {
        // An older save does not name the slots: the job tells where its runs send their outputs.
        for (const eco::ResourceAmount& output : m_outputs) {
            if (ResourceSlot* slot =
                    output.resource ? job->getProductionSlot(unit, output.resource) : nullptr) {
                m_outputSlots[output.resource] = slot;
            }
        }
    }
    // The workplace being read is not on its map yet: the context knows the game.
    GameInstance* game = context.getGame() ? context.getGame() : workplace ? workplace->getGame() : nullptr;
    // Only a run between its start and its end is owed a reservation, and only for the first
    // output, as in startRun.
    if (m_started && !m_finished && !m_outputs.empty() && workplace && game && game->getTransportManager()) {
        const eco::ResourceAmount& first = m_outputs.getEntries().front();
        if (ResourceSlot* slot = outputSlot(workplace, first.resource)) {
            // The run put its output, scaled as production, into the worker's hands; the unit's
            // chunk restored them before its tasks. A worker without them gets the stored amount.
            const eco::ResourceAmount& carried = unit->getCarried();
            // The carried amount was already scaled when the run started, so it is reserved as it
            // stands; going through reserveOutput would scale anew and overwrite it. With a stored
            // output of 2 and 3 in the worker's hands, 3 is reserved and marked as production. The
            // stored amount, used when the hands hold nothing fitting, is unscaled and goes
            // without the mark.
            const bool carries = carried.resource && first.resource && carried.amount > 0.0f &&
                                 carried.resource->getIndex() == first.resource->getIndex();
            TransportReservation* reservation = game->getTransportManager()->reserveIncoming(
                carries ? carried.amount : first.amount, slot, unit);
            reservation->setCountsAsProduction(carries);
        }
    }
}

} // namespace game::map
