// The tax collector's round: the nearest residence whose treasury is not full, reached at its
// "tax_collector" visitor slot, where the collector works 10 s in view and then fills the
// treasury up to its capacity.
#pragma once

#include "game/world/PathFinderCallback.h"
#include "game/world/VisitBuildingTask.h"

namespace game::map {
class ResourceSlot;
}

// Accepts the "tax_collector" slot of a residence that the task may visit, whose treasury is not
// full and whose slot has nobody waiting. Runs on the path-finder worker under the map mutex.
class TaxCollectorFindBuilding : public game::map::PathFinderCallback {
public:
    static constexpr const char* SlotName = "tax_collector";

    explicit TaxCollectorFindBuilding(int pathFlags);

    int evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area) override;
    // The tiles of the residences.
    bool listGoalTiles(const game::map::TileMap& map,
                       std::vector<game::map::Coordinate>& tiles) const override;
    std::string getDebugText() const override { return "TaxCollectorFindBuilding"; }
};

namespace varnholt {

// The residence's treasury: its coin slot with the treasury flag, or null.
game::map::ResourceSlot* findTreasury(const game::map::Building* building);

class VisitCollectorTask : public game::map::VisitBuildingTask {
public:
    static constexpr const char* TypeName = "visit_collector";
    static constexpr float WorkTime = 10.0f;
    static constexpr float RetryWait = 10.0f;

    // For loading.
    VisitCollectorTask();
    explicit VisitCollectorTask(game::map::Unit* unit);

    int chooseTarget() override;
    // Faces direction 1 and works the work time in view.
    void onArrived(game::map::Building* building, game::map::VisitorSlot* slot) override;
    // Fills the treasury to its capacity.
    void onVisitDone(game::map::Building* building, game::map::VisitorSlot* slot) override;
    // No residence to visit: the collector waits and searches again.
    int onPathNotFound(game::map::PathFinderResult result) override;
    void onVisitFailed(int result) override {}

private:
    void onSearchResult(game::map::PathFinderResult result, game::map::VisitorSlot* found);
};

} // namespace varnholt
