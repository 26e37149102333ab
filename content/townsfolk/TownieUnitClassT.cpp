/*
 * Builds the attribute sets for a unit's look; the plain townsfolk job starts with the body
 * "townie" and an empty overlay.
 */
#include "content/townsfolk/TownieUnitClassT.h"

#include "game/world/Unit.h"

namespace varnholt {

game::map::UnitAttributes makeUnitAttributes(const std::string& body, const std::string& overlay)
{
    return game::map::UnitAttributes({{"body", body}, {"overlay", overlay}});
}

game::map::UnitAttributes makeBodyAttributes(const std::string& body)
{
    return game::map::UnitAttributes({{"body", body}});
}

TownieUnitClass::TownieUnitClass()
{
    setAttributes("townie", "");
}

} // namespace varnholt
