// Pieces of the tasks' save forms: slot indices within their buildings, where 0xFFFF stands for a
// slot its building does not list (and for none).
#pragma once

#include <cstdint>

namespace game::map {

class Building;
class ResourceSlot;
class VisitorSlot;

constexpr std::uint16_t NoSlotIndex = 0xFFFF;

std::uint16_t visitorSlotIndex(const VisitorSlot* slot);
std::uint16_t resourceSlotIndex(const ResourceSlot* slot);
// The building's slot at the index; null without a building and for an index it does not list.
VisitorSlot* visitorSlotAt(const Building* building, std::uint16_t index);
ResourceSlot* resourceSlotAt(const Building* building, std::uint16_t index);

} // namespace game::map
