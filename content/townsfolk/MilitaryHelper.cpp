#include "content/townsfolk/MilitaryHelper.h"

#include "content/keys/ContentKeys.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"

namespace varnholt {

namespace {

bool supplied(const std::map<const game::eco::Resource*, float>& state, const char* name)
{
    const game::eco::Resource* resource = game::eco::Resource::findByName(name);
    auto it = resource ? state.find(resource) : state.end();
    return it != state.end() && it->second > 0.0f;
}

} // namespace

CombatValues MilitaryHelper::getCombatValues(const std::string& side, game::map::Unit* unit)
{
    if (side == "bandits") {
        return getBanditCombatValues(unit);
    }
    if (side == "townies") {
        return getGuardCombatValues(unit);
    }
    return {};
}

CombatValues MilitaryHelper::getBanditCombatValues(game::map::Unit*)
{
    return {3, 2, 2};
}

CombatValues MilitaryHelper::getGuardCombatValues(game::map::Unit* unit)
{
    CombatValues values{2, 2, 2};
    const std::map<const game::eco::Resource*, float> state = getSupplyState(unit);
    if (supplied(state, "sausage")) {
        values = {3, 3, 3};
    }
    if (supplied(state, "brew")) {
        values.initiative += 1;
        values.attack += 1;
        values.defence += 1;
    }
    if (supplied(state, "armor")) {
        values.initiative += 1;
        values.defence += 2;
    }
    if (supplied(state, "weapons")) {
        values.initiative += 1;
        values.attack += 2;
    }
    return values;
}

game::map::ResourceSlot* MilitaryHelper::findSupplySlot(const game::map::Building* building,
                                                        const game::eco::Resource* resource)
{
    return building ? building->findResourceSlot(resource, game::map::ResourceSlotInfo::Input) : nullptr;
}

std::map<const game::eco::Resource*, float> MilitaryHelper::getSupplyState(game::map::Unit* unit)
{
    std::map<const game::eco::Resource*, float> state;
    const game::map::Building* workplace = unit ? unit->getWorkplace() : nullptr;
    if (!workplace) {
        return state;
    }
    for (const game::eco::Resource* resource : keys::getMilitarySupplies()) {
        if (game::map::ResourceSlot* slot = findSupplySlot(workplace, resource)) {
            state[resource] = slot->getStock()->getAmount() > 0.0f ? 1.0f : 0.0f;
        }
    }
    return state;
}

} // namespace varnholt
