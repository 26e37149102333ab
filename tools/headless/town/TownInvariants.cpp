/*
 * Looks for states a running town should not get into and records each as a line of text, so the
 * run goes on and one pass can collect several faults. The cheap per-frame part times units
 * waiting for a path; the fuller check looks at amounts, units and tickets, and compares each unit
 * with its record from the previous check to find those that stand still. The two parts work as a
 * pair: a check notes what the map's queues hold, and the next per-frame call verifies that they
 * have drained. Units, buildings and tasks are remembered by address, so the records are valid for
 * one game only.
 */
#include "tools/headless/town/TownInvariants.h"

#include "content/townsfolk/CollectorTasks.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/MerchantController.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/eco/StockListener.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "game/world/VisitorSlot.h"

#include <cmath>
#include <sstream>
#include <utility>

namespace vhtown {

namespace {

using game::map::Building;
using game::map::Unit;

// Amounts are floats summed over hours: a slot may pass its capacity by this much.
constexpr float kRounding = 0.01f;

// Below 0 or not a number; unlimited stocks (a well's water) hold infinity.
bool isBad(float value)
{
    // The NaN test has to be explicit, since every comparison with NaN is false and "value < 0"
    // alone would let it through. Positive infinity passes.
    return std::isnan(value) || value < 0.0f;
}

// Gives the class id and the tile, such as "well at 12,30". The building must have a class.
std::string describe(const Building* building)
{
    std::ostringstream out;
    out << building->getBuildingClass()->getId() << " at " << building->getTileX() << ","
        << building->getTileY();
    return out.str();
}

// The task and the workplace appear only if the unit has them, so an idle unit without work yields
// just its tile, state and remaining state time.
std::string describe(const Unit* unit)
{
    std::ostringstream out;
    out << "unit at " << unit->getTileX() << "," << unit->getTileY() << " in state " << unit->getState()
        << " (" << unit->getStateTimer() << " s left)";
    if (unit->getCurrentTask()) {
        out << " running " << unit->getCurrentTask()->getSerialTypeName();
    }
    if (unit->getWorkplace()) {
        out << " (works at " << describe(unit->getWorkplace()) << ")";
    }
    return out.str();
}

// Who holds the visitor slot that a queued unit waits for, or stands first in its queue.
std::string describeQueue(const Unit* unit, const std::set<const Unit*>& units)
{
    // The result is appended to the text of a stuck unit, so that the fault names what blocks it;
    // a unit that is not queued adds nothing.
    const game::map::VisitorSlot* slot = unit->getVisitorSlot();
    if (unit->getState() != Unit::StateQueued || !slot) {
        return std::string();
    }
    // A slot may still refer to a unit that is no longer on the map. The pointer is looked up in
    // the set first and dereferenced only when found there.
    auto who = [&units](const Unit* other) {
        return units.count(other) == 0 ? std::string("a unit that left the map") : describe(other);
    };
    std::string text = "; queued at " + describe(slot->getBuilding());
    if (slot->getVisitor() && slot->getVisitor() != unit) {
        text += " behind the visitor, " + who(slot->getVisitor());
    }
    // Only the units ahead matter, so the walk ends at the unit itself: third in the queue, it
    // lists two others.
    for (const Unit* queued : slot->getQueue()) {
        if (queued == unit) {
            break;
        }
        // A unit ahead whose own slot is a different one holds up this queue without waiting in
        // it, which is worth telling apart from an ordinary wait.
        const bool elsewhere = units.count(queued) != 0 && queued->getVisitorSlot() != slot;
        text += "; after " + who(queued) + (elsewhere ? " (bound for another slot)" : "");
    }
    return text;
}

std::string resourceName(const game::eco::Stock* stock)
{
    return stock->getResource() ? stock->getResource()->getId() : std::string("(none)");
}

} // namespace

TownInvariants::TownInvariants() = default;

TownInvariants::TownInvariants(const Limits& limits) : m_limits(limits) {}

// Appends without looking for duplicates. Stuck units and path waits carry their own flag against
// repeats, while a bad amount is recorded again at every check that finds it.
void TownInvariants::fault(std::string text)
{
    m_faults.push_back(std::move(text));
}

// Drops everything tied to one game's objects, because objects of another game could turn up at
// the same addresses and inherit old times. The faults, the number of checks and the highest
// ticket count stay, so they add up across games.
void TownInvariants::forgetGame()
{
    m_units.clear();
    m_taskStarts.clear();
    m_pathWaits.clear();
    m_released.clear();
    m_deferredMarker.reset();
    m_queuesPending = false;
}

// Undoes the registration made in checkUnits. It reaches the units through the map, so it has to
// run while the game still has that map.
void TownInvariants::stopListening(game::GameInstance& game)
{
    if (game::map::TileMap* map = game.getMap()) {
        for (Unit* unit : map->getUnits()) {
            unit->removeListener(this);
        }
    }
}

void TownInvariants::afterFrame(game::GameInstance& game, double time)
{
    game::map::TileMap* map = game.getMap();
    if (!map) {
        return;
    }
    // Settles what the last check left behind. Within one frame this must run before check(); the
    // other way round, the marker just posted would be judged before a frame had a chance to run
    // it.
    if (m_queuesPending) {
        m_queuesPending = false;
        if (m_deferredMarker && !*m_deferredMarker) {
            fault("a deferred action of the tile map waited longer than one frame");
        }
        m_deferredMarker.reset();
        for (const game::map::MapObject* object : map->getReleaseQueue()) {
            if (m_released.count(object) != 0) {
                fault("an object queued for removal was still queued a frame later");
                // One fault is enough for the whole queue, however many objects are left in it.
                break;
            }
        }
        m_released.clear();
    }
    // Rebuilt from scratch on each call, so a unit that has its path or has left the map loses its
    // entry, and a later wait starts from a new time.
    std::map<const Unit*, std::pair<double, bool>> waits;
    for (const Unit* unit : map->getUnits()) {
        if (unit->getState() != Unit::StateWaitingForPath) {
            continue;
        }
        const auto known = m_pathWaits.find(unit);
        // The pair holds the time the wait was first seen and whether it was reported. With a
        // limit of 30 s, a wait seen first at 100 is reported once, at the first frame later than
        // 130.
        std::pair<double, bool> wait =
            known != m_pathWaits.end() ? known->second : std::make_pair(time, false);
        if (!wait.second && time - wait.first > m_limits.pathWaitSeconds) {
            wait.second = true;
            fault("waits for a path since game second " + std::to_string(static_cast<long>(wait.first)) +
                  ": " + describe(unit));
        }
        waits.emplace(unit, wait);
    }
    m_pathWaits = std::move(waits);
}

void TownInvariants::check(game::GameInstance& game, double time)
{
    game::map::TileMap* map = game.getMap();
    if (!map) {
        return;
    }
    ++m_checks;
    checkAmounts(game);
    checkUnits(game, time);
    checkTickets(game);
    // Whatever waits now must be gone after the next frame.
    m_released.clear();
    // Kept as addresses to compare with the queue in the next afterFrame; they are not
    // dereferenced there, as the objects may be gone by then.
    m_released.insert(map->getReleaseQueue().begin(), map->getReleaseQueue().end());
    // The posted action holds its own share of the flag, so it can still write to it safely after
    // forgetGame or a later check has let go of the marker.
    auto marker = std::make_shared<bool>(false);
    map->getDeferredActions().post([marker] { *marker = true; });
    m_deferredMarker = marker;
    m_queuesPending = true;
}

void TownInvariants::checkAmounts(game::GameInstance& game)
{
    // Shared by the town's stock and the buildings' slots; "where" becomes the start of the fault
    // text.
    auto checkStock = [this](const game::eco::Stock* stock, const std::string& where) {
        if (isBad(stock->getAmount())) {
            fault(where + ": " + resourceName(stock) + " stock of " + std::to_string(stock->getAmount()));
        }
        for (const game::eco::StockReservation* reservation : stock->getReservations()) {
            if (isBad(reservation->getReservedAmount())) {
                fault(where + ": a reservation of " + std::to_string(reservation->getReservedAmount()) + " " +
                      resourceName(stock));
            }
        }
    };
    if (game::eco::GlobalStock* stock = game.getGlobalStock()) {
        for (const game::eco::Stock* resource : stock->getStocks()) {
            checkStock(resource, "the town's stock");
        }
    }
    for (Building* building : game.getMap()->getBuildings()) {
        if (isBad(building->getDurability())) {
            fault(describe(building) + ": durability " + std::to_string(building->getDurability()));
        }
        for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
            const game::eco::Stock* stock = slot->getStock();
            if (!stock) {
                continue;
            }
            checkStock(stock, describe(building));
            if (isBad(slot->getIncomingAmount())) {
                fault(describe(building) + ": incoming " + resourceName(stock) + " of " +
                      std::to_string(slot->getIncomingAmount()));
            }
            // Shared stocks may hold goods bought beyond the stockyard's room.
            const float capacity = slot->getCapacity();
            // The tolerance grows with the capacity but does not fall below 0.01: a slot for 50
            // may hold 50.5, one for 0.5 may hold 0.51. Slots of unlimited capacity are left out.
            if (slot->ownsStock() && std::isfinite(capacity) &&
                stock->getAmount() > capacity + kRounding * std::max(1.0f, capacity)) {
                fault(describe(building) + ": " + resourceName(stock) + " slot holds " +
                      std::to_string(stock->getAmount()) + " of " + std::to_string(capacity));
            }
        }
        if (const varnholt::FireAction* fire = varnholt::FireAction::findActive(building)) {
            // A negative timer is accepted here, unlike negative progress; only NaN counts as a
            // fault for the timer.
            if (isBad(fire->progress) || std::isnan(fire->timer)) {
                fault(describe(building) + ": fire progress " + std::to_string(fire->progress) + ", timer " +
                      std::to_string(fire->timer));
            }
        }
    }
}

void TownInvariants::checkUnits(game::GameInstance& game, double time)
{
    game::map::TileMap* map = game.getMap();
    // Sets of what is on the map now, so that a home, a workplace or a queued unit can be tested
    // by address alone.
    const std::set<const Building*> buildings(map->getBuildings().begin(), map->getBuildings().end());
    const std::set<const Unit*> units(map->getUnits().begin(), map->getUnits().end());
    // The new records replace the old ones at the end, which drops units that left the map. A unit
    // skipped below gets no record either, so its standing time starts again when it is next
    // examined.
    std::map<const Unit*, UnitRecord> records;
    std::map<const Unit*, long> starts;
    for (Unit* unit : map->getUnits()) {
        unit->addListener(this);
        const game::eco::ResourceAmount& carried = unit->getCarried();
        if (isBad(carried.amount)) {
            fault(describe(unit) + ": carries " + std::to_string(carried.amount));
        }
        if (const game::map::TransportReservation* reservation = unit->getReservation()) {
            if (isBad(reservation->getAmount())) {
                fault(describe(unit) + ": a transport of " + std::to_string(reservation->getAmount()));
            }
        }
        if (unit->getHome() && buildings.count(unit->getHome()) == 0) {
            fault(describe(unit) + ": its home has left the map");
        }
        if (unit->getWorkplace() && buildings.count(unit->getWorkplace()) == 0) {
            fault(describe(unit) + ": its workplace has left the map");
        }
        // The merchant's unit never moves; a tax collector with no residence to visit pauses and
        // searches again within one task for as long as that lasts (its pause and its search can
        // keep step with the checks, so that every check finds it searching).
        if (dynamic_cast<const varnholt::MerchantController*>(unit->getController()) ||
            ((unit->getState() == Unit::StatePause || unit->getState() == Unit::StateWaitingForPath) &&
             unit->getCurrentTask() &&
             unit->getCurrentTask()->getSerialTypeName() == varnholt::VisitCollectorTask::TypeName)) {
            continue;
        }
        UnitRecord now;
        now.task = unit->getCurrentTask();
        // A unit not met before gets a count of zero here. Comparing the count as well as the
        // task's address tells a new task from an old one that had the same address.
        now.starts = m_taskStarts[unit];
        starts[unit] = now.starts;
        now.taskName = now.task ? now.task->getSerialTypeName() : std::string();
        now.state = unit->getState();
        now.tileX = unit->getTileX();
        now.tileY = unit->getTileY();
        now.since = time;
        // A unit queued for a visitor slot waits as long as those before it take: in an epidemic
        // dozens of patients queue at a medical centre whose medicus treats one after another.
        // Its queue moves while the slot's visitor changes; a visitor that stays is a queue that
        // stands.
        if (unit->getState() == Unit::StateQueued && unit->getVisitorSlot()) {
            now.servedBy = unit->getVisitorSlot()->getVisitor();
        }
        // The standing time carries over only if nothing at all has changed. A single step to
        // another tile, a new state or another visitor in the slot starts it afresh and allows a
        // new report later.
        const auto known = m_units.find(unit);
        if (known != m_units.end() && known->second.task == now.task && known->second.starts == now.starts &&
            known->second.taskName == now.taskName && known->second.state == now.state &&
            known->second.tileX == now.tileX && known->second.tileY == now.tileY &&
            known->second.servedBy == now.servedBy) {
            now.since = known->second.since;
            now.reported = known->second.reported;
        }
        // Time is measured between checks. With a limit of 600 s, a unit first recorded at 1200
        // and unchanged since is reported by the first check at 1800 or later, and then not again
        // until something changes.
        if (!now.reported && time - now.since >= m_limits.stuckSeconds) {
            now.reported = true;
            fault("stuck for " + std::to_string(static_cast<long>(time - now.since)) +
                  " s: " + describe(unit) + describeQueue(unit, units));
        }
        records.emplace(unit, std::move(now));
    }
    m_units = std::move(records);
    m_taskStarts = std::move(starts);
}

void TownInvariants::checkTickets(game::GameInstance& game)
{
    const game::TicketCenter* tickets = game.getTicketCenter();
    if (!tickets) {
        return;
    }
    const std::size_t count = tickets->getEntries().size();
    // The peak is kept even when the count is within the limit.
    m_mostTickets = std::max(m_mostTickets, count);
    const std::size_t senders = game.getMap()->getBuildings().size() + game.getMap()->getUnits().size();
    // The limit grows with the town: 520 buildings and 1000 units at 2 tickets each, plus 100
    // beyond, allow 3140. Exactly that many still passes.
    const std::size_t limit = senders * static_cast<std::size_t>(m_limits.ticketsPerObject) +
                              static_cast<std::size_t>(m_limits.ticketsBeyond);
    if (count > limit) {
        fault("the ticket centre holds " + std::to_string(count) + " tickets, more than " +
              std::to_string(limit));
    }
}

} // namespace vhtown
