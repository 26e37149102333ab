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

    // A "pick_up" of 20 x "mod_transporter_capacity" of the slot's resource into the slot.
    game::map::UnitTask* makeFetchTask(game::map::Unit* unit, game::map::ResourceSlot* slot) override;
};

} // namespace varnholt
