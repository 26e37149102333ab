// The carriers of the headquarters and the warehouses: they fetch the goods that wait at other
// buildings' output slots (the transport manager's pick-up requests) into their own storage
// building, from where the goods count in the town's stock.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"
#include "game/world/PickUpTask.h"

namespace varnholt {

class TransporterUnit : public TownieUnitClass {
public:
    TransporterUnit();

    // A new transport while the unit is on a map and goods wait to be fetched; else null.
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
};

// One trip: find the most urgent reachable request, take up to 20 x "mod_transporter_capacity"
// of its goods and bring them into the workplace's input slot of that resource. Saved as the
// pick-up task it is.
class TransporterTask : public game::map::PickUpTask {
public:
    static constexpr const char* SerialTypeName = "transport";
    static constexpr float BaseLoad = 20.0f;

    // For loading.
    TransporterTask();
    explicit TransporterTask(game::map::Unit* unit);

    // While the source is still sought or approached: no path (0) waits 5 s and tries again, the
    // third time ends the trip; no goal or a refused one (1, 2) pauses 10 s and gives up; any
    // other answer gives up at once. Later phases react as any pick-up.
    int onPathNotFound(game::map::PathFinderResult result) override;
    // Starts the search for a source; true.
    bool findSource() override;

    int getSearchFailures() const { return m_searchFailures; }

private:
    void onSearchResult(game::map::ResourceSlot* slot, game::map::PathFinderResult result,
                        const game::map::Path* path);

    int m_searchFailures = 0;
};

} // namespace varnholt
