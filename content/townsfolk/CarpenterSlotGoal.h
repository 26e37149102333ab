// What the carpenter's repairs and the firefighters share: both work at a building's "carpenter"
// visitor slot, take it only when no other unit stands first in its queue, and search for it with
// a slot goal that adds a cost per candidate building.
#pragma once

#include "game/world/FindBuilding.h"

#include <functional>
#include <utility>
#include <vector>

namespace game::map {
class Building;
class Unit;
class VisitorSlot;
} // namespace game::map

namespace varnholt {

// The name of the visitor slot at which buildings are repaired and fires are fought.
constexpr const char* CarpenterSlotName = "carpenter";

// The building's "carpenter" slot, null when it has none.
game::map::VisitorSlot* carpenterSlotOf(game::map::Building* building);
// Whether the unit may take the slot: its queue is empty or the unit stands first in it.
bool isFirstInQueue(const game::map::VisitorSlot* slot, const game::map::Unit* unit);

} // namespace varnholt

// The base slot test, and on an accepted slot an extra cost for its building. The costs are taken
// on the game thread when the goal is made; the worker thread reads only them, compared by
// address with the tile's occupant.
class FindCostedBuildingSlot : public game::map::FindBuildingSlot {
public:
    using CostOf = std::function<float(const game::map::Building* building)>;

    FindCostedBuildingSlot(std::vector<game::map::VisitorSlot*> candidates, int pathFlags,
                           const CostOf& costOf);
    int evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area) override;

private:
    // (building, extra cost) per candidate.
    std::vector<std::pair<const game::map::Building*, float>> m_costs;
};
