/*
 * Gives storage buildings their slots and their effective storage room. Each slot can both take
 * goods in and give them out and is bound to the global stock; goods other than coins are also
 * bound to the shared stockyard. The capacity a building reports is scaled by a game modifier when
 * it is asked for.
 */
#include "content/buildings/BasicStorageBuildingClass.h"

#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

void BasicStorageBuildingClass::addStorageSlots(game::map::BuildingClass* storageClass)
{
    constexpr std::uint32_t inOut = ResourceSlotInfo::Input | ResourceSlotInfo::Output;
    auto add = [storageClass](const game::eco::Resource* resource, std::uint32_t flags) {
        // Adding a slot recomputes the output icon.
        storageClass->addResourceSlot(ResourceSlotInfo(0.0f, resource, flags));
    };
    // Coins go without UseSharedStockyard, so they do not draw on the room that the goods below
    // share.
    add(&Resources::coins, inOut | ResourceSlotInfo::UseGlobalStock);
    const game::eco::Resource* stored[] = {
        &Resources::stone,  &Resources::coal,    &Resources::ore,     &Resources::nuggets,
        &Resources::iron,   &Resources::gold,    &Resources::wood,    &Resources::planks,
        &Resources::wool,   &Resources::fabric,  &Resources::flour,   &Resources::corn,
        &Resources::water,  &Resources::bread,   &Resources::fish,    &Resources::tools,
        &Resources::grapes, &Resources::juice,   &Resources::cloths,  &Resources::jewelry,
        &Resources::meat,   &Resources::herbs,   &Resources::sausage, &Resources::skins,
        &Resources::armor,  &Resources::weapons, &Resources::leather, &Resources::hops,
        &Resources::brew,   &Resources::pig,
    };
    for (const game::eco::Resource* resource : stored) {
        add(resource, inOut | ResourceSlotInfo::UseGlobalStock | ResourceSlotInfo::UseSharedStockyard);
    }
}

float BasicStorageBuildingClass::getStockyardCapacity(game::GameInstance* game) const
{
    const float capacity = AbstractBuildingClass::getStockyardCapacity(game);
    if (!game || !game->getModifiers()) {
        return capacity;
    }
    // The factor is applied on each query and not stored, so a changed modifier counts from the
    // next call: a capacity of 100 with a value of 1.5 gives 150.
    return capacity * game->getModifiers()->getValue("mod_warehouse_capacity");
}

} // namespace varnholt
