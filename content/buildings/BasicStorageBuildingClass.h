// The common base of the storage buildings (trade guild, warehouse): buildings that add room to
// the town's shared stockyard and hold every tradable resource in slots that are views of the
// global stock.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class BasicStorageBuildingClass : public AbstractBuildingClass {
public:
    using AbstractBuildingClass::AbstractBuildingClass;

    // Appends, all with stock 0: a coins slot in the global stock, then one slot per storable
    // resource in the global stock and the shared stockyard; the output icon follows each slot.
    static void addStorageSlots(game::map::BuildingClass* storageClass);

    // The stored shared-stockyard capacity times the game's "mod_warehouse_capacity"; the plain
    // capacity without a game.
    float getStockyardCapacity(game::GameInstance* game) const override;
};

} // namespace varnholt
