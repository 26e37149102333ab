#include "content/townsfolk/ProductionUnit.h"

#include "game/eco/Stock.h"
#include "game/world/PickUpTask.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"

namespace varnholt {

ProductionUnit::ProductionUnit(game::eco::ResourceList inputs, const game::eco::ResourceAmount& output)
    : TownieUnitClassT(std::move(inputs), output)
{
}

ProductionUnit::ProductionUnit(game::eco::ResourceList inputs, game::eco::ResourceList outputs)
    : TownieUnitClassT(std::move(inputs), std::move(outputs))
{
}

bool ProductionUnit::accepts(game::map::Unit* unit)
{
    return unit && unit->getController();
}

game::map::UnitTask* ProductionUnit::makeFetchTask(game::map::Unit* unit, game::map::ResourceSlot* slot)
{
    const game::eco::Resource* resource = slot->getStock()->getResource();
    float amount = 0.0f;
    for (const game::eco::ResourceAmount& input : getInputs()) {
        if (input.resource == resource) {
            amount = input.amount;
        }
    }
    if (amount <= 0.0f) {
        return nullptr;
    }
    return new game::map::PickUpTask(unit, game::eco::ResourceAmount{resource, amount}, slot,
                                     std::uint32_t{0}, 0.0f);
}

} // namespace varnholt
