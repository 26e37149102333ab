/*
 * Takes over the two resource lists by move and judges applicants by their controller's type name.
 */
#include "content/townsfolk/FemaleUnit.h"

#include "game/world/Unit.h"
#include "game/world/UnitController.h"

namespace varnholt {

FemaleUnit::FemaleUnit(game::eco::ResourceList first, game::eco::ResourceList second)
    : m_first(std::move(first)), m_second(std::move(second))
{
}

bool FemaleUnit::accepts(game::map::Unit* unit)
{
    // The literal must stay equal to FemaleController::TypeName; a unit without a controller is
    // refused.
    return unit && unit->getController() && unit->getController()->getSerialTypeName() == "female";
}

} // namespace varnholt
