// The townsfolk's own visits: going home (the needs visit satisfies "decay" scaled by the
// home's condition) and admiring a fame decoration, which plays a chatter sound and satisfies
// nothing.
#pragma once

#include "game/world/VisitBuildingTask.h"

namespace varnholt {

class VisitHomeTask : public game::map::VisitBuildingTask {
public:
    static constexpr const char* TypeName = "visit_home";

    // For loading.
    VisitHomeTask();
    VisitHomeTask(game::map::Unit* unit, game::map::Building* home);
};

class VisitDecorationObjectTask : public game::map::VisitBuildingTask {
public:
    static constexpr const char* TypeName = "visit_deco";

    // For loading.
    VisitDecorationObjectTask();
    VisitDecorationObjectTask(game::map::Unit* unit, game::map::Building* decoration);

    // A chatter sound of the unit's look (or the fallback of its kind), then the pose.
    void onArrived(game::map::Building* building, game::map::VisitorSlot* slot) override;
    void onVisitFailed(int result) override {}
};

} // namespace varnholt
