// The harvesting job of the farm, the hops farm, the lumberjack and the wine farm: its workers walk
// to a harvest slot of the job's resource (a grown field, a forest), work there for the work time,
// take one harvest and carry it into their workplace's delivery slot.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"
#include "game/world/BasicJobs.h"
#include "game/world/PickUpTask.h"

namespace varnholt {

// The harvest trip. It is saved under the plain pick-up's name and comes back from a save as a
// plain pick-up with the same state.
class VarnholtHarvesterTask : public game::map::HarvesterTask {
public:
    using game::map::HarvesterTask::HarvesterTask;

    // No source-missing ticket for the workplace while the town lies in winter: the fields are
    // withered then. Any other ticket stays.
    std::shared_ptr<game::TicketInfo> missingTicket() override;
};

class HarvesterUnit : public TownieUnitClassT<game::map::BasicHarvesterUnit> {
public:
    static constexpr float DefaultWorkTime = 15.0f;

    // One harvest of the resource per trip, 15 s of work at the source, working in view.
    explicit HarvesterUnit(const game::eco::ResourceAmount& harvest);

    // Townsfolk, as every townsfolk job.
    bool accepts(game::map::Unit* unit) override;
    // "harvester_" followed by the harvested resource's id.
    std::string getAnimationPrefix() override;
    game::map::UnitTask* makeHarvestTask(game::map::Unit* unit, const game::eco::ResourceAmount& produced,
                                         game::map::ResourceSlot* slot) override;

    void setWorkTime(float seconds) { m_workTime = seconds; }
    // Whether the worker waits out the work time inside the source (unit state 10) instead of in
    // view (state 8).
    bool getWorkInside() const { return m_sourceHidden; }
    void setWorkInside(bool inside) { m_sourceHidden = inside; }
};

} // namespace varnholt
