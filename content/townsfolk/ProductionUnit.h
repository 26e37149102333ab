// The production job of the catalogue's workshops: its workers fetch the missing inputs into their
// workplace's input slots, then turn them into the outputs in the production time.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"
#include "game/world/BasicJobs.h"

namespace varnholt {

class ProductionUnit : public TownieUnitClassT<game::map::BasicProductionUnit> {
public:
    ProductionUnit(game::eco::ResourceList inputs, const game::eco::ResourceAmount& output);
    ProductionUnit(game::eco::ResourceList inputs, game::eco::ResourceList outputs);

    bool accepts(game::map::Unit* unit) override;
    // Fetches one cycle's amount of the slot's resource from the nearest output slot into the slot.
    game::map::UnitTask* makeFetchTask(game::map::Unit* unit, game::map::ResourceSlot* slot) override;
};

} // namespace varnholt
