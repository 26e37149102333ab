/*
 * Looks up a building's slot by name, tests its queue, and prices a slot search: the constructor
 * fills a cost table that evaluate consults once the base test accepts a tile.
 */
#include "content/townsfolk/CarpenterSlotGoal.h"

#include "game/world/Building.h"
#include "game/world/Tile.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

game::map::VisitorSlot* carpenterSlotOf(game::map::Building* building)
{
    for (game::map::VisitorSlot* slot : building->getVisitorSlots()) {
        if (slot->getDefinition() && slot->getDefinition()->name == CarpenterSlotName) {
            return slot;
        }
    }
    return nullptr;
}

bool isFirstInQueue(const game::map::VisitorSlot* slot, const game::map::Unit* unit)
{
    // The empty test must come first, since front() on an empty queue is undefined.
    return slot->getQueue().empty() || slot->getQueue().front() == unit;
}

} // namespace varnholt

FindCostedBuildingSlot::FindCostedBuildingSlot(std::vector<game::map::VisitorSlot*> candidates, int pathFlags,
                                               const CostOf& costOf)
    : FindBuildingSlot(std::move(candidates), pathFlags)
{
    // Reads getCandidates() because the parameter has already been moved from; a null slot makes
    // costOf receive null.
    for (game::map::VisitorSlot* slot : getCandidates()) {
        const game::map::Building* building = slot ? slot->getBuilding() : nullptr;
        m_costs.emplace_back(building, costOf(building));
    }
}

int FindCostedBuildingSlot::evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area)
{
    const int answer = FindBuildingSlot::evaluate(tile, area);
    if (!game::map::GoalAnswer::isGoal(answer)) {
        // A rejected tile must leave no target behind; area may be null.
        if (area) {
            area->target = nullptr;
        }
        return game::map::GoalAnswer::NotGoal;
    }
    if (area) {
        // The first match ends the search, so a building listed twice at cost 5 adds 5, not 10.
        for (const auto& [building, cost] : m_costs) {
            if (building == tile->building) {
                area->extraCost += cost;
                break;
            }
        }
    }
    return answer;
}
