// The carriers' path goal: the nearest waiting pick-up request that the carrier may take. The
// candidates are gathered on the game thread (prepare) before the request is queued: the pick-up
// requests in order of urgency whose goods the carrier's workplace takes in, that nobody is
// fetching yet and for which the town has room. Full sources alone are the candidates while there
// are any. The search then runs on the path-finder worker, which meets the candidates only as the
// slots of the buildings on the tiles it looks at; it never follows a stored pointer.
#pragma once

#include "game/world/FindBuilding.h"

#include <set>

namespace game::map {
class Unit;
}

namespace varnholt {

class FindTransportRequest : public game::map::FindResourceSlot {
public:
    FindTransportRequest(game::map::Unit* unit, int pathFlags);

    // Gathers the candidates the first time; the later calls (the path finder's) change nothing.
    // Sorts the transport manager's pick-up requests in place. Game thread only.
    void prepare() override;
    // The slot test, then a found slot costs (1 - its fill level) x 150 more, so that the fuller
    // of two sources at equal distance wins.
    int evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area) override;
    std::string getDebugText() const override;
    bool acceptsSlot(const game::map::ResourceSlot* slot) const override;

    const std::set<const game::map::ResourceSlot*>& getCandidates() const { return m_candidates; }

private:
    game::map::Unit* m_unit;
    std::set<const game::map::ResourceSlot*> m_candidates;
    bool m_prepared = false;
};

} // namespace varnholt
