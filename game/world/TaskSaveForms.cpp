/*
 * Converts slot pointers to 16-bit positions in their building's slot list and back. A position is
 * only good while the building lists its slots in the same order.
 */
#include "game/world/TaskSaveForms.h"

#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>

namespace game::map {

namespace {

template <typename Slot> std::uint16_t indexIn(const std::vector<Slot*>& slots, const Slot* slot)
{
    auto it = std::find(slots.begin(), slots.end(), slot);
    // Position 65535 would equal the marker, so it is refused as well; the largest index given out
    // is 65534 and the cast below loses nothing.
    if (it == slots.end() || it - slots.begin() >= NoSlotIndex) {
        return NoSlotIndex;
    }
    return static_cast<std::uint16_t>(it - slots.begin());
}

} // namespace

std::uint16_t visitorSlotIndex(const VisitorSlot* slot)
{
    return slot ? indexIn(slot->getBuilding()->getVisitorSlots(), slot) : NoSlotIndex;
}

std::uint16_t resourceSlotIndex(const ResourceSlot* slot)
{
    return slot ? indexIn(slot->getBuilding()->getResourceSlots(), slot) : NoSlotIndex;
}

VisitorSlot* visitorSlotAt(const Building* building, std::uint16_t index)
{
    // The marker needs no test of its own, as 65535 lies past the end of a list of up to 65535
    // slots.
    if (!building || index >= building->getVisitorSlots().size()) {
        return nullptr;
    }
    return building->getVisitorSlots()[index];
}

ResourceSlot* resourceSlotAt(const Building* building, std::uint16_t index)
{
    if (!building || index >= building->getResourceSlots().size()) {
        return nullptr;
    }
    return building->getResourceSlots()[index];
}

} // namespace game::map
