/*
 * Defines the destructor out of line, with the default behaviour.
 */
#include "content/buildings/TownMenuBuildingClass.h"

namespace varnholt {

TownMenuBuildingClass::~TownMenuBuildingClass() = default;

} // namespace varnholt
