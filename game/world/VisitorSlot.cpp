/*
 * Keeps one visitor and a queue of waiting units for a place in a building, and tells the
 * building's listeners when the visitor's status changes. While a unit is the visitor, the slot is
 * registered as its listener, so the unit's state changes arrive in onStateChanged and are
 * condensed into a status. Visitor and queue are separate: setVisitor does not touch the queue,
 * while leave clears the unit from both. Whose turn it is follows from queue order and from how
 * near the units stand to the anchors.
 */
#include "game/world/VisitorSlot.h"

#include "game/world/Building.h"
#include "game/world/TileMap.h"

#include <algorithm>

namespace game::map {

int VisitorSlot::statusOf(const Unit* unit)
{
    if (!unit) {
        return StatusNone;
    }
    switch (unit->getState()) {
    case Unit::StateIdle:
        return StatusIdle;
    case Unit::StateVisibleWork:
    case Unit::StateHiddenWork:
    case Unit::StateHiddenAction:
        return StatusWorking;
    default:
        return StatusOther;
    }
}

VisitorSlot::VisitorSlot(const VisitorSlotInfo* definition, Building* building)
    : m_definition(definition), m_building(building)
{
}

VisitorSlot::~VisitorSlot()
{
    // This reports through m_building, so the building and its listeners must still exist when a
    // slot with a visitor is destroyed.
    if (m_visitor) {
        letVisitorGo();
    }
    m_queue.clear();
}

void VisitorSlot::report(int status, Unit* unit)
{
    // The list is copied, so a listener may add or remove listeners during the report without
    // upsetting the loop.
    const std::vector<BuildingListener*> listeners = m_building->getListeners();
    for (BuildingListener* listener : listeners) {
        listener->onVisitorSlotChanged(this, status, unit);
    }
}

void VisitorSlot::letVisitorGo()
{
    // Needs a visitor. The slot is emptied before the report, so listeners that query it already
    // find it free.
    Unit* old = m_visitor;
    old->removeListener(this);
    m_visitor = nullptr;
    m_status = StatusNone;
    report(StatusNone, old);
}

void VisitorSlot::setVisitor(Unit* unit)
{
    // Setting the same unit again must not register the slot twice or repeat the report.
    if (unit == m_visitor) {
        return;
    }
    // Replacing a visitor gives two reports: the old unit with StatusNone, then the new one with
    // its own status.
    if (m_visitor) {
        letVisitorGo();
    }
    m_visitor = unit;
    m_status = statusOf(unit);
    if (unit) {
        unit->addListener(this);
        report(m_status, unit);
    }
}

void VisitorSlot::leave(Unit* unit)
{
    // The queue is cleaned before the visitor goes, so listeners no longer find the unit waiting.
    auto it = std::find(m_queue.begin(), m_queue.end(), unit);
    if (it != m_queue.end()) {
        m_queue.erase(it);
    }
    if (unit && unit == m_visitor) {
        letVisitorGo();
    }
}

void VisitorSlot::enqueue(Unit* unit)
{
    if (std::find(m_queue.begin(), m_queue.end(), unit) == m_queue.end()) {
        m_queue.push_back(unit);
    }
}

void VisitorSlot::enqueueFront(Unit* unit)
{
    // A unit that is already queued keeps its place and is not moved to the front.
    if (std::find(m_queue.begin(), m_queue.end(), unit) == m_queue.end()) {
        m_queue.push_front(unit);
    }
}

void VisitorSlot::removeFromQueue(Unit* unit)
{
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), unit), m_queue.end());
}

bool VisitorSlot::isTurnOf(Unit* unit) const
{
    if (!m_definition || m_definition->maxQueued < 1 || m_queue.empty()) {
        return true;
    }
    const TileMap* map = m_building->getMap();
    if (!map) {
        return false;
    }
    const int bx = m_building->getTileX();
    const int by = m_building->getTileY();
    // Queue order decides, not distance. With A before B and only B near an anchor, B has the
    // turn; once A is near as well, A has it.
    for (Unit* queued : m_queue) {
        const int ux = queued->getTileX();
        const int uy = queued->getTileY();
        for (const auto& anchor : m_definition->anchors) {
            const int ax = bx + anchor.first;
            const int ay = by + anchor.second;
            // A building at (10, 5) with anchor (1, -1) has its anchor tile at (11, 4). A unit on
            // that tile counts, as does one with a nonzero step cost to it.
            if ((ux == ax && uy == ay) || map->getStepCost(ux, uy, ax, ay, true, PathFlags::Default)) {
                return queued == unit;
            }
        }
    }
    // Nobody stands next to an anchor, as when the building's door is a step or more from every
    // anchor: the first unit that waits at the building for this slot goes, or none ever would.
    for (Unit* queued : m_queue) {
        if (queued->getState() == Unit::StateQueued && queued->getVisitorSlot() == this) {
            return queued == unit;
        }
    }
    return false;
}

bool VisitorSlot::isAnchorTile(int x, int y) const
{
    const int bx = m_building->getTileX();
    const int by = m_building->getTileY();
    if (!m_definition || m_definition->anchors.empty()) {
        // The far edges are exclusive: a 2 by 3 building at (10, 5) covers x 10 to 11 and y 5 to
        // 7.
        return x >= bx && x < bx + m_building->getWidth() && y >= by && y < by + m_building->getHeight();
    }
    for (const auto& anchor : m_definition->anchors) {
        if (x == bx + anchor.first && y == by + anchor.second) {
            return true;
        }
    }
    return false;
}

void VisitorSlot::onStateChanged(Unit* unit, int newState, int oldState)
{
    if (unit != m_visitor) {
        return;
    }
    // The status is read from the unit, not from newState, so the unit must already hold its new
    // state when it notifies. Going from visible to hidden work keeps StatusWorking and reports
    // nothing.
    const int status = statusOf(unit);
    if (status != m_status) {
        m_status = status;
        report(status, unit);
    }
}

} // namespace game::map
