// Which visitor slot of a building a unit is sent to, and when a unit may take it.
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>
#include <cstdint>

namespace game::map {

namespace {

// Compared with the int that getVisitorAssignment returns; with a value other than these two, no
// slot is chosen.
enum Assignment { Sequential = 0, Random = 1 };

// A uniform index below count; one candidate is taken without a draw.
size_t uniformIndex(size_t count, LocalRandom* random)
{
    // Returning early leaves the random sequence untouched. A count of 0 also gives 0, so callers
    // must rule out an empty list before indexing.
    if (count <= 1) {
        return 0;
    }
    const std::uint32_t draw = random ? random->nextUInt32() : nextRandomUInt32();
    // Scales the 32-bit draw to the range without a modulo: a draw of 0x80000000 with count 3
    // gives 1.5, cut to 1. The largest draw still lands on count - 1. The 64-bit cast keeps the
    // product from overflowing.
    return static_cast<size_t>((static_cast<std::uint64_t>(draw) * count) >> 32);
}

} // namespace

// Free slots come first in both modes. The mode decides how to pick among them and what happens
// when all are taken.
VisitorSlot* Building::chooseAmong(const std::vector<VisitorSlot*>& candidates, LocalRandom* random) const
{
    const int mode = m_class->getVisitorAssignment();
    if (candidates.empty() || (mode != Sequential && mode != Random)) {
        return nullptr;
    }
    std::vector<VisitorSlot*> free;
    for (VisitorSlot* slot : candidates) {
        if (!slot->getVisitor()) {
            free.push_back(slot);
        }
    }
    if (mode == Sequential) {
        if (!free.empty()) {
            return free.front();
        }
        // With no free slot the shortest queue wins. The strict comparison keeps the earliest on a
        // tie: lengths 2, 1, 1 select the second slot.
        VisitorSlot* shortest = candidates.front();
        for (VisitorSlot* slot : candidates) {
            if (slot->getQueueLength() < shortest->getQueueLength()) {
                shortest = slot;
            }
        }
        return shortest;
    }
    // When all candidates are occupied the draw covers all of them, whatever their queue lengths.
    const std::vector<VisitorSlot*>& pool = free.empty() ? candidates : free;
    return pool[uniformIndex(pool.size(), random)];
}

VisitorSlot* Building::chooseVisitorSlot(const UnitClass* unitClass, LocalRandom* random)
{
    return chooseVisitorSlot(
        [unitClass](const VisitorSlotInfo* definition) {
            const std::vector<UnitClass*>& jobs = definition->unitClasses;
            return std::find(jobs.begin(), jobs.end(), unitClass) != jobs.end();
        },
        random);
}

VisitorSlot* Building::chooseVisitorSlot(const std::string& slotName, LocalRandom* random)
{
    // Capturing the name by reference is enough, because the predicate is used only during this
    // call.
    return chooseVisitorSlot(
        [&slotName](const VisitorSlotInfo* definition) { return definition->name == slotName; }, random);
}

VisitorSlot* Building::chooseVisitorSlot(const std::function<bool(const VisitorSlotInfo*)>& predicate,
                                         LocalRandom* random)
{
    // Candidates keep the order of m_visitorSlots, which is what makes Sequential prefer earlier
    // slots.
    std::vector<VisitorSlot*> candidates;
    for (VisitorSlot* slot : m_visitorSlots) {
        if (predicate(slot->getDefinition())) {
            candidates.push_back(slot);
        }
    }
    return chooseAmong(candidates, random);
}

VisitorSlot* Building::findVisitorSlot(const VisitorSlotInfo* definition, LocalRandom* random)
{
    std::vector<VisitorSlot*> matching;
    for (VisitorSlot* slot : m_visitorSlots) {
        if (slot->getDefinition() == definition) {
            matching.push_back(slot);
        }
    }
    const int mode = m_class->getVisitorAssignment();
    if (matching.empty() || (mode != Sequential && mode != Random)) {
        return nullptr;
    }
    // Unlike chooseAmong, this ignores visitors and queues: Sequential gives the first match even
    // when it is occupied.
    return mode == Sequential ? matching.front() : matching[uniformIndex(matching.size(), random)];
}

bool Building::canUnitEnter(Unit* unit) const
{
    const VisitorSlot* slot = unit->getVisitorSlot();
    // Entry is refused only if the unit's assigned slot is in this building and holds someone
    // else. A unit without a slot, or with one elsewhere, may enter.
    return !(slot && slot->getBuilding() == this && slot->getVisitor() && slot->getVisitor() != unit);
}

bool Building::admitVisitor(Unit* unit)
{
    VisitorSlot* slot = unit->getVisitorSlot();
    // Other occupants are not tested for here; canUnitEnter does that. The result is true even
    // when no slot is assigned.
    if (slot && slot->getBuilding() == this && slot->getVisitor() != unit) {
        slot->setVisitor(unit);
    }
    return true;
}

void Building::removeFromVisitorQueues(Unit* unit)
{
    for (VisitorSlot* slot : m_visitorSlots) {
        slot->removeFromQueue(unit);
    }
}

} // namespace game::map
