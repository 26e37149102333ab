/*
 * Passes a workshop's inputs and outputs to the base job and adds the errand that fetches a
 * missing input, with a load scaled by the transporter modifier.
 */
#include "content/townsfolk/ProductionUnit.h"

#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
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

game::map::UnitTask* ProductionUnit::makeFetchTask(game::map::Unit* unit, game::map::ResourceSlot* slot)
{
    game::GameInstance* game = unit ? unit->getGame() : nullptr;
    const float capacity =
        game && game->getModifiers() ? game->getModifiers()->getValue("mod_transporter_capacity") : 1.0f;
    const game::eco::Resource* resource = slot->getStock()->getResource();
    // A modifier of 1.5 gives a load of 30; without a game or modifier set the factor stays 1 and
    // the load 20. The slot must not be null, as its stock names the resource.
    return new game::map::PickUpTask(unit, game::eco::ResourceAmount{resource, 20.0f * capacity}, slot,
                                     std::uint32_t{2}, 0.0f);
}

} // namespace varnholt
