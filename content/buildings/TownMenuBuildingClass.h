// The common base of the classes the player finds in the build menu: buildings, decorations,
// construction sites, fields and streets. It adds nothing of its own.
#pragma once

#include "game/world/BuildingClass.h"

namespace varnholt {

class TownMenuBuildingClass : public game::map::DynamicBuildingClass {
public:
    using game::map::DynamicBuildingClass::DynamicBuildingClass;
    ~TownMenuBuildingClass() override;
};

} // namespace varnholt
