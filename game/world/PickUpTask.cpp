/*
 * Carries out a unit's errand of fetching goods from a source slot to a target slot, as a state
 * machine over m_phase that update moves on while the unit is idle. Phases 0 to 3 find and reach
 * the source, 4 goes home without goods, 5 to 7 turn to the delivery, 8 to 10 serve the target and
 * 11 ends as failed. Searches answer through callbacks that lead to onSourceFound or
 * onPathNotFound, which choose the next phase. The goods are tied up by a reservation on the unit,
 * which write saves and restoreTransport makes again after read.
 */
#include "game/world/PickUpTask.h"

#include "game/eco/Economy.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/FindBuilding.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TaskSaveForms.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>

namespace game::map {

namespace {
// The cap on the first open search, made while m_failures is still 0. A search repeated after a
// counted failure goes out without it.
constexpr int FirstSearchSteps = 2000;
// How often, and how many seconds apart, a unit looks again for a source that was busy.
constexpr int BusySourceSearches = 3;
// With the counts around it, a busy source is waited for up to 3 * 5 = 15 seconds and a closed one
// up to 18 * 5 = 90 seconds, search time not counted.
constexpr float BusySourceWait = 5.0f;
// How often it looks again, as far apart, while every source refuses it (a raid or a fire at the
// only store): for longer than a raid lasts.
constexpr int ClosedSourceSearches = 18;
// The unit chunk version from which the task keeps the reservation it holds.
constexpr std::uint8_t SavedReservationVersion = 6;
} // namespace

// Builds an empty task without a unit, to be filled by read.
PickUpTask::PickUpTask(std::string serialTypeName) : UnitTask(std::move(serialTypeName), nullptr, 0.0f) {}

PickUpTask::PickUpTask(std::string serialTypeName, Unit* unit, const eco::ResourceAmount& goods,
                       ResourceSlot* target, std::uint32_t flags, float sourceWorkTime)
    : UnitTask(std::move(serialTypeName), unit, 1.0f), m_goods(goods), m_target(target), m_flags(flags),
      m_sourceWorkTime(sourceWorkTime)
{
}

// The type name is the first thing write puts into the chunk, so changing it changes the save
// format.
PickUpTask::PickUpTask(Unit* unit, const eco::ResourceAmount& goods, ResourceSlot* target,
                       std::uint32_t flags, float sourceWorkTime)
    : PickUpTask("pick_up", unit, goods, target, flags, sourceWorkTime)
{
}

// The source is fixed from the start, so findSource only looks for a way to its building and never
// chooses among sources.
PickUpTask::PickUpTask(Unit* unit, const eco::ResourceAmount& goods, ResourceSlot* source,
                       ResourceSlot* target, float sourceWorkTime)
    : UnitTask("hunter_delivery", unit, 1.0f), m_goods(goods), m_source(source), m_target(target),
      m_sourceWorkTime(sourceWorkTime)
{
}

// On the way home (4) and from the end of the source work to the target work (6 to 9) the task
// enters a building without asking the base class, whose rules still decide in the other phases.
bool PickUpTask::canVisit(const Building* building) const
{
    if (m_phase == 4 || (m_phase >= 6 && m_phase <= 9)) {
        return true;
    }
    return UnitTask::canVisit(building);
}

// An errand can be dropped only up to phase 3 and with empty hands, so that no goods are lost
// under way. Without a unit the phase alone decides.
bool PickUpTask::canAbort() const
{
    const eco::ResourceAmount& carried = getUnit() ? getUnit()->getCarried() : m_goods;
    return m_phase <= 3 && (!getUnit() || !carried.resource || carried.amount == 0.0f);
}

void PickUpTask::cancelReservation()
{
    getUnit()->releaseReservation();
}

int PickUpTask::update(float dt)
{
    Unit* unit = getUnit();
    // Set by restoreTransport for saves that hold no reserved amount. It is handled once, ahead of
    // the idle test, so that a busy unit's reservation is corrected too, and only if that
    // reservation still draws on m_source.
    if (m_recomputeReserved) {
        m_recomputeReserved = false;
        TransportReservation* reservation = unit->getReservation();
        if (reservation && m_source && reservation->getSource() == m_source) {
            reservation->setAmount(transportAmount(m_source, unit->getGame()));
        }
    }
    // This makes every timed state a wait: a case sets the next phase together with the state, and
    // that phase runs when the unit is idle again. Phase 3, for example, starts 0.5 seconds of
    // goods handling and sets 5, which runs after them.
    if (unit->getState() != Unit::StateIdle) {
        return Running;
    }
    switch (m_phase) {
    case 0:
        m_phase = 1;
        [[fallthrough]];
    case 1:
        findSource();
        return Running;
    case 3: {
        TransportReservation* reservation = unit->getReservation();
        ResourceSlot* source = reservation ? reservation->getSource() : nullptr;
        if (!source) {
            return Failed;
        }
        if (!unit->goToBuilding(source->getBuilding(), this)) {
            return Running;
        }
        // A work time of the source's visitor slot goes before the task's own m_sourceWorkTime.
        // With neither, the unit handles the goods for half a second.
        const VisitorSlotInfo* visitorSlot = source->getDefinition()->visitorSlot;
        if (visitorSlot && visitorSlot->workTime > 0.0f) {
            unit->setActionName({});
            unit->changeState(Unit::StateHiddenAction, visitorSlot->workTime);
        } else if (m_sourceWorkTime != 0.0f) {
            unit->startAction(m_sourceWorkTime, m_sourceHidden);
        } else {
            unit->changeState(Unit::StateGoodsHandling, 0.5f);
        }
        m_phase = 5;
        return Running;
    }
    case 4: {
        Building* workplace = unit->getWorkplace();
        if (!unit->goToBuilding(workplace, this)) {
            return Running;
        }
        // The ticket is posted only if the workplace has no equal one yet, so repeated errands do
        // not pile up tickets. The complaint or the wait is shown either way.
        if (m_reportMissing) {
            unit->changeState(Unit::StateComplaining, 5.0f);
            GameInstance* game = unit->getGame();
            // A subclass may answer no ticket for the situation.
            if (workplace && game && !findMissingTicketEntry()) {
                if (std::shared_ptr<TicketInfo> ticket = missingTicket()) {
                    game->getTicketCenter()->postTicket(workplace, std::move(ticket));
                }
            }
        } else {
            unit->changeState(Unit::StateVisibleWait, 5.0f);
        }
        // Ending here counts as Done. A task that comes to phase 11 by another way ends as Failed
        // at its next idle update.
        m_phase = 11;
        onEnd();
        return Done;
    }
    case 5:
        if (!unit->getReservation()) {
            m_phase = 6;
        }
        consumeSource();
        m_phase = 7;
        startDelivery();
        return Running;
    case 6:
        consumeSource();
        m_phase = 7;
        startDelivery();
        return Running;
    case 7:
        startDelivery();
        return Running;
    case 8: {
        TransportReservation* reservation = unit->getReservation();
        // The reservation's target goes before m_target, which serves when the unit holds no
        // reservation.
        ResourceSlot* target = reservation ? reservation->getTarget() : m_target;
        const bool there = unit->getVisitorSlot()
                               ? unit->goToVisitorSlot(unit->getVisitorSlot(), this)
                               : unit->goToBuilding(target ? target->getBuilding() : nullptr, this);
        if (!there) {
            return Running;
        }
        onDelivering(target);
        // Without work at the target the transport is completed on arrival, before the half second
        // of handling. With work, phase 9 lasts until the unit is idle again.
        if (m_targetWorkTime == 0.0f) {
            if (TransportReservation* held = unit->getReservation()) {
                held->getManager()->complete(held);
            }
            unit->changeState(Unit::StateGoodsHandling, 0.5f);
            m_phase = 10;
        } else {
            unit->startAction(m_targetWorkTime, m_targetHidden);
            m_phase = 9;
        }
        return Running;
    }
    case 9:
        m_phase = 10;
        [[fallthrough]];
    case 10:
        // The workplace has been served, so a ticket saying that it lacks these goods no longer
        // holds.
        withdrawMissingTicket();
        return Done;
    case 11:
        onEnd();
        return Failed;
    default:
        return Running;
    }
}

// Takes the answer of a search. A usable path is copied to the unit's remembered path, from which
// a later findSource can start without a new search. A missing slot or path counts as not found,
// even with a good result.
void PickUpTask::onSourceFound(ResourceSlot* slot, PathFinderResult result, const Path* path)
{
    if ((result == PathFound || result == PathPartial) && slot && path) {
        m_source = slot;
        getUnit()->getRememberedPath() = *path;
        startTransport(m_source, *path);
    } else {
        onPathNotFound(result);
    }
}

// Tries the cheapest way first: a source already known, then the end of the remembered path, then
// an open search. A search answers later, so the phase stays 1 until its callback runs.
bool PickUpTask::findSource()
{
    Unit* unit = getUnit();
    TileMap* map = unit->getMap();
    if (!map) {
        return false;
    }
    if (m_source) {
        ResourceSlot* slot = m_source;
        auto goal =
            std::make_shared<FindBuilding>(std::vector<Building*>{slot->getBuilding()}, PathFlags::Default);
        findPath(goal, [this, slot](PathFinderResult result, const Path* path) {
            onSourceFound(slot, result, path);
        });
        return true;
    }
    Path& remembered = unit->getRememberedPath();
    if (!remembered.empty()) {
        // Evaluated right here on one tile, the last of the remembered path, to learn whether a
        // slot there still serves this errand. No search runs for it.
        FindResourceSlot goal(m_goods.resource, m_flags, PathFlags::Default);
        goal.task = this;
        const Coordinate end = remembered.tileAt(remembered.size() - 1);
        pathfinding::GoalArea area;
        const Tile* tile = map->getTile(end.x, end.y);
        const int answer = tile ? goal.evaluate(tile, &area) : GoalAnswer::NotGoal;
        if (GoalAnswer::isGoal(answer)) {
            auto* slot = static_cast<ResourceSlot*>(area.target);
            const Coordinate first = remembered.tileAt(0);
            // The old path is walked again only if its end costs nothing extra, it starts on the
            // unit's own tile and it is still walkable. If it starts at (4, 7) and the unit stands
            // at (5, 7), a new path is searched, but to the same building only.
            if (area.extraCost == 0.0f && first == Coordinate(unit->getTileX(), unit->getTileY()) &&
                remembered.isWalkable(*map, PathFlags::Default)) {
                m_source = slot;
                // A copy, because the remembered path belongs to the unit that is about to be sent
                // along it.
                const Path path = remembered;
                startTransport(slot, path);
                return true;
            }
            if (slot) {
                auto byBuilding = std::make_shared<FindBuilding>(std::vector<Building*>{slot->getBuilding()},
                                                                 PathFlags::Default);
                findPath(byBuilding, [this, slot](PathFinderResult result, const Path* path) {
                    onSourceFound(slot, result, path);
                });
                return true;
            }
        }
    }
    // A harvest search starts at the workplace, so the unit walks there first. The remembered path
    // is cleared meanwhile, and as the phase stays 1, the next idle update comes back here.
    if (m_flags & HarvestFlag) {
        Building* workplace = unit->getWorkplace();
        if (!workplace) {
            m_phase = 4;
            return false;
        }
        if (!unit->goToBuilding(workplace, this)) {
            remembered.clear();
            return false;
        }
    }
    auto goal = std::make_shared<FindResourceSlot>(m_goods.resource, m_flags, PathFlags::Default);
    goal->task = this;
    if (m_failures == 0) {
        goal->maxSteps = FirstSearchSteps;
    }
    findPath(goal, [this, goal](PathFinderResult result, const Path* path) {
        // Sources that are only busy (their visitor queues full) or closed for now (every one
        // refusing the errand) are not missing: the unit waits and looks again before its
        // workplace says it lacks the goods, a ticket that would stand until its next errand.
        const bool busy = result == PathNoGoal && goal->sawFullQueue() && m_failures < BusySourceSearches;
        // Both limits test the same m_failures. After three waits for closed sources a busy one is
        // no longer waited for, and its result goes on to onSourceFound.
        const bool closed = result == PathRefused && m_failures < ClosedSourceSearches;
        if (busy || closed) {
            getUnit()->changeState(Unit::StateVisibleWait, BusySourceWait);
            ++m_failures;
            return;
        }
        onSourceFound(static_cast<ResourceSlot*>(goal->target), result, path);
    });
    return true;
}

// The amount to reserve: the ordered goods, scaled for a harvest by need, productivity and the
// building's modifier, then cut to the target's free room and rounded. With 10 ordered and a need
// factor of 0.75, the other factors being 1, 7.5 becomes 8; a target with capacity 20, stock 15
// and 2 incoming cuts it to 3.
float PickUpTask::transportAmount(const ResourceSlot* slot, GameInstance* game) const
{
    float amount = m_goods.amount;
    Building* workplace = getUnit()->getWorkplace();
    if (slot->getDefinition()->hasFlag(ResourceSlotInfo::Harvest) && game) {
        eco::Economy* economy = game->getEconomy();
        if (economy) {
            if (workplace &&
                !workplace->getBuildingClass()->hasFlag(BuildingClass::NoProductivityInfluence)) {
                amount *= economy->getNeedFactor(workplace->getDurability());
            }
            amount *= economy->getProductivity();
        }
        if (workplace) {
            amount *= game->getModifiers()->getValue("mod_production_" +
                                                     workplace->getBuildingClass()->getBaseId());
        }
    }
    if (m_target) {
        // Incoming goods count as already stored, so that several carriers do not fill the same
        // room twice.
        const float room = m_target->getStock()->getStockyard()->getCapacity() -
                           m_target->getStock()->getAmount() - m_target->getIncomingAmount();
        amount = std::min(amount, room);
    }
    // Never below 1: a full target gives a room of 0 or less, and the unit still reserves one
    // piece.
    return std::max(1.0f, static_cast<float>(static_cast<int>(amount + 0.5f)));
}

bool PickUpTask::startTransport(ResourceSlot* slot, const Path& path)
{
    Unit* unit = getUnit();
    // Other units may have reserved the rest since the search began. The unit then goes home
    // through phase 4.
    if (slot->getUnreservedAmount() <= 0.0f) {
        m_phase = 4;
        return false;
    }
    GameInstance* game = unit->getGame();
    TransportManager* transport = game ? game->getTransportManager() : nullptr;
    if (!transport) {
        m_phase = 4;
        return false;
    }
    // Phase 3 looks this reservation up on the unit again and fails the task if it finds no source
    // there.
    TransportReservation* reservation = transport->reserveOutgoing(transportAmount(slot, game), slot, unit);
    if (slot->getDefinition()->hasFlag(ResourceSlotInfo::Harvest) && reservation) {
        reservation->setCountsAsProduction(true);
    }
    if (const VisitorSlotInfo* visitorSlot = slot->getDefinition()->visitorSlot) {
        unit->setVisitorSlot(slot->getBuilding()->findVisitorSlot(visitorSlot));
    }
    withdrawMissingTicket();
    unit->followPath(path);
    m_phase = 3;
    return true;
}

// Sends the loaded unit to the target (phase 8). Without a workplace, a target or goods in hand it
// drops the load and the reservation and sets phase 11.
bool PickUpTask::startDelivery()
{
    Unit* unit = getUnit();
    const eco::ResourceAmount carried = unit->getCarried();
    if (unit->getWorkplace() && m_target && carried.resource && carried.amount != 0.0f) {
        if (!unit->getReservation()) {
            m_target->reserveIncoming(carried.amount, unit);
        }
        if (m_targetWorkTime > 0.0f) {
            Building* targetBuilding = m_target->getBuilding();
            VisitorSlot* slot = unit->getVisitorSlot();
            // A slot left over from the source belongs to another building and is replaced; one
            // already at the target is kept.
            if (!slot || slot->getBuilding() != targetBuilding) {
                unit->setVisitorSlot(targetBuilding->chooseVisitorSlot(unit->getJob()));
                slot = unit->getVisitorSlot();
            }
            if (slot && !slot->getVisitor()) {
                slot->setVisitor(unit);
            }
        } else {
            // Drops the source's slot as well. Otherwise phase 8 would walk to that slot instead
            // of the target building.
            unit->setVisitorSlot(nullptr);
        }
        m_phase = 8;
        return true;
    }
    unit->setCarried({});
    unit->releaseReservation();
    m_phase = 11;
    return false;
}

void PickUpTask::consumeSource()
{
    // Only sources whose definition has this flag are used up by the visit. Their building is then
    // taken off the map.
    if (!m_source || !(m_source->getDefinition()->flags & 0x4000)) {
        return;
    }
    Building* building = m_source->getBuilding();
    if (TileMap* map = building->getMap()) {
        map->releaseLater(building);
        map->removeObject(building);
    }
}

std::shared_ptr<TicketInfo> PickUpTask::missingTicket()
{
    return (m_flags & HarvestFlag) ? BuildingRequiresResourceHarvestTicket::getInstance(m_goods.resource)
                                   : BuildingRequiresResourceTicket::getInstance(m_goods.resource);
}

const TicketEntry* PickUpTask::findMissingTicketEntry()
{
    Unit* unit = getUnit();
    GameInstance* game = unit->getGame();
    Building* workplace = unit->getWorkplace();
    if (!game || !workplace || !m_goods.resource) {
        return nullptr;
    }
    const std::shared_ptr<TicketInfo> ticket = missingTicket();
    for (const TicketEntry& entry : game->getTicketCenter()->getEntries()) {
        // Tickets are compared by pointer, which relies on missingTicket returning the same object
        // for the same resource each time.
        if (entry.ticket == ticket && entry.sender == workplace) {
            return &entry;
        }
    }
    return nullptr;
}

void PickUpTask::withdrawMissingTicket()
{
    if (const TicketEntry* entry = findMissingTicketEntry()) {
        // The entry found lies in the ticket center's own list, so removal works from a copy that
        // does not change with that list.
        const TicketEntry copy = *entry;
        getUnit()->getGame()->getTicketCenter()->removeEntry(copy);
    }
}

// Shows the first failure as a plain wait and later ones as having no path, 5 seconds each. From a
// count of 0, the third call reaches the limit of 3 in onPathNotFound, so the task gives up after
// 15 seconds of waiting.
void PickUpTask::waitAfterNoPath()
{
    if (m_failures == 0) {
        getUnit()->changeState(Unit::StateVisibleWait, 5.0f);
    } else {
        getUnit()->changeState(Unit::StateNoPath, 5.0f);
    }
    ++m_failures;
}

// Decides by phase what a failed search means. The failure count is shared by the way to the
// source and the way to the target: two failures before the pickup leave a single one for the
// delivery.
int PickUpTask::onPathNotFound(PathFinderResult result)
{
    Unit* unit = getUnit();
    if (m_phase >= 1 && m_phase <= 3) {
        // Only PathNone is worth another try from the same phase. Other results send the unit home
        // through phase 4, without its reservation.
        if (result != PathNone) {
            m_phase = 4;
            cancelReservation();
            return Running;
        }
        waitAfterNoPath();
        if (m_failures >= 3) {
            cancelReservation();
            m_phase = 11;
        }
        return Running;
    }
    if (m_phase == 4) {
        unit->changeState(Unit::StateNoPath, 5.0f);
        return Failed;
    }
    if (m_phase == 7 || m_phase == 8) {
        waitAfterNoPath();
        if (m_failures >= 3) {
            // Asked before the release, which would hide it. The load is dropped only if it
            // belonged to a reservation.
            const bool hadReservation = unit->getReservation() != nullptr;
            cancelReservation();
            if (hadReservation) {
                unit->setCarried({});
            }
            m_phase = 11;
        }
        return Running;
    }
    return Failed;
}

int PickUpTask::onObjectRemoved(MapObject* object)
{
    Unit* unit = getUnit();
    // Up to phase 4 the loss of the source fails the task. Later the unit has already been there,
    // so the pointer is merely forgotten.
    const bool sourceBuilding = m_source && object == m_source->getBuilding();
    const bool sourceGone = sourceBuilding && m_phase <= 4;
    if (sourceBuilding && !sourceGone) {
        m_source = nullptr;
    }
    const bool targetGone = m_target && object == m_target->getBuilding();
    TransportReservation* reservation = unit ? unit->getReservation() : nullptr;
    // The reservation may still draw on the removed building when m_source no longer matters.
    // Reservation and load are then given up, but the task keeps running.
    const bool reservedSource =
        reservation && reservation->getSource() && reservation->getSource()->getBuilding() == object;
    if (!sourceGone && !targetGone && !reservedSource) {
        return Running;
    }
    if (sourceGone) {
        m_source = nullptr;
    }
    if (targetGone) {
        m_target = nullptr;
    }
    if (unit) {
        unit->releaseReservation();
        unit->setCarried({});
        // Work at a building that is gone is cut short, since update does nothing until the unit
        // is idle.
        const int state = unit->getState();
        if (state == Unit::StateVisibleWork || state == Unit::StateHiddenWork ||
            state == Unit::StateHiddenAction) {
            unit->setState(Unit::StateIdle);
        }
    }
    return sourceGone || targetGone ? Failed : Running;
}

// The order and widths must match read, which begins at the priority, the type name having been
// taken from the chunk before. Slots are saved as a building reference and an index, and a
// resource index of 0 stands for none.
void PickUpTask::write(DataChunk& chunk, TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
    chunk.write32(m_flags);
    chunk.write8(static_cast<std::uint8_t>(m_goods.resource ? m_goods.resource->getIndex() : 0));
    chunk.write32(m_goods.amount);
    chunk.write16(m_source ? context.getReference(m_source->getBuilding()) : std::uint16_t(0));
    chunk.write16(resourceSlotIndex(m_source));
    chunk.write16(m_target ? context.getReference(m_target->getBuilding()) : std::uint16_t(0));
    chunk.write16(resourceSlotIndex(m_target));
    chunk.write32(m_sourceWorkTime);
    chunk.write8(static_cast<std::uint8_t>(m_sourceHidden ? 1 : 0));
    chunk.write32(m_targetWorkTime);
    chunk.write8(static_cast<std::uint8_t>(m_targetHidden ? 1 : 0));
    chunk.write8(static_cast<std::uint8_t>(m_reportMissing ? 1 : 0));
    chunk.write32(static_cast<std::int32_t>(m_phase));
    // The reservation the unit holds for this task: its amount (0 without one) and mark.
    Unit* unit = getUnit();
    // A task that is not the unit's current one must not save a reservation held for another task.
    const TransportReservation* held =
        unit && unit->getCurrentTask() == this ? unit->getReservation() : nullptr;
    chunk.write32(held ? held->getAmount() : 0.0f);
    chunk.write8(static_cast<std::uint8_t>(held && held->countsAsProduction() ? 1 : 0));
}

void PickUpTask::read(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    float priority = 0.0f;
    eco::readSavedFloat(chunk, priority, -eco::MaxSavedValue, eco::MaxSavedValue);
    setPriority(priority);
    chunk.read32(m_flags);
    std::uint8_t index = 0;
    chunk.read8(index);
    m_goods.resource = index ? eco::Resource::findByIndex(index) : nullptr;
    eco::readSavedFloat(chunk, m_goods.amount, -eco::MaxSavedAmount, eco::MaxSavedAmount);
    std::uint16_t sourceBuilding = 0;
    std::uint16_t sourceIndex = 0;
    std::uint16_t targetBuilding = 0;
    std::uint16_t targetIndex = 0;
    chunk.read16(sourceBuilding);
    chunk.read16(sourceIndex);
    chunk.read16(targetBuilding);
    chunk.read16(targetIndex);
    // A slot index its building does not list (0xFFFF included) reads as no slot: without a
    // target the task ends as failed, without a source it searches again.
    m_source = resourceSlotAt(context.getBuilding(sourceBuilding), sourceIndex);
    m_target = resourceSlotAt(context.getBuilding(targetBuilding), targetIndex);
    eco::readSavedFloat(chunk, m_sourceWorkTime, -eco::MaxSavedSeconds, eco::MaxSavedSeconds);
    std::uint8_t flag = 0;
    chunk.read8(flag);
    m_sourceHidden = flag != 0;
    eco::readSavedFloat(chunk, m_targetWorkTime, -eco::MaxSavedSeconds, eco::MaxSavedSeconds);
    chunk.read8(flag);
    m_targetHidden = flag != 0;
    // Starts at 1, so that the task reports missing goods if the read leaves the value untouched.
    flag = 1;
    chunk.read8(flag);
    m_reportMissing = flag != 0;
    std::int32_t phase = 0;
    chunk.read32(phase);
    SavedReservation saved;
    // In older chunks the task ends with the phase. Reading on would take bytes that belong to
    // whatever follows.
    const bool keepsReservation = context.getVersion() >= SavedReservationVersion;
    if (keepsReservation) {
        eco::readSavedFloat(chunk, saved.amount, 0.0f, eco::MaxSavedAmount);
        chunk.read8(flag);
        saved.countsAsProduction = flag != 0;
    }
    // A phase outside 0 to 11 becomes 11, so a saved -1 or 12 ends the task as failed.
    m_phase = phase < 0 || phase > 11 ? 11 : phase;
    // The count is not saved: a loaded task has all its tries again.
    m_failures = 0;
    if (m_phase >= 7 && m_phase <= 9 && !m_target) {
        m_phase = 11;
    }
    if ((m_phase == 3 || m_phase == 5) && !m_source) {
        m_phase = 1;
    }
    // update has no case for phase 2 and would keep returning Running, so the search starts anew.
    if (m_phase == 2) {
        m_phase = 1;
    }
    // A unit being read is not on its map yet: the context knows the game.
    Unit* unit = getUnit();
    restoreTransport(context.getGame() ? context.getGame()
                     : unit            ? unit->getGame()
                                       : nullptr,
                     keepsReservation ? &saved : nullptr);
}

// Gives a loaded unit back its reservation and visitor slot. It runs last in read because it
// depends on the corrected phase and on the slots. Without a unit or a transport manager it does
// nothing.
void PickUpTask::restoreTransport(GameInstance* game, const SavedReservation* saved)
{
    Unit* unit = getUnit();
    TransportManager* transport = unit && game ? game->getTransportManager() : nullptr;
    if (!transport) {
        return;
    }
    if ((m_phase == 3 || m_phase == 5) && m_source) {
        // The goods at the source, as the transport reserved them when it started.
        if (!saved) {
            TransportReservation* reservation =
                transport->reserveOutgoing(transportAmount(m_source, game), m_source, unit);
            reservation->setCountsAsProduction(m_source->getDefinition()->hasFlag(ResourceSlotInfo::Harvest));
            // The amount was worked out while the save was still being read, so the first update
            // computes it again.
            m_recomputeReserved = true;
        } else if (saved->amount > 0.0f) {
            TransportReservation* reservation = transport->reserveOutgoing(saved->amount, m_source, unit);
            reservation->setCountsAsProduction(saved->countsAsProduction);
        }
        if (const VisitorSlotInfo* definition = m_source->getDefinition()->visitorSlot) {
            Building* building = m_source->getBuilding();
            unit->setVisitorSlot(building->findVisitorSlot(definition));
            // In phase 5 the unit was already at work in the building and is admitted again. In
            // phase 3 it is still walking and only gets its slot back.
            if (m_phase == 5) {
                building->admitVisitor(unit);
            }
        }
    } else if ((m_phase == 8 || m_phase == 9) && m_target) {
        // On the way to the target the amount comes from the load in hand, not from the saved
        // reservation.
        transport->reserveIncoming(unit->getCarried().amount, m_target, unit);
        Building* building = m_target->getBuilding();
        if (VisitorSlot* slot = building->chooseVisitorSlot(unit->getJob())) {
            unit->setVisitorSlot(slot);
            if (m_phase == 9) {
                building->admitVisitor(unit);
            }
        }
    }
}

} // namespace game::map
