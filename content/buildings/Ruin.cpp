#include "content/buildings/Ruin.h"

#include "content/buildings/BuildingHelpers.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"

#include <limits>

namespace varnholt {

using game::eco::Resource;
using game::map::ResourceSlotInfo;

Ruin::Ruin() : BuildingClass("ruins", 1, 1, Volatile | IsResourceObject | UserErasable)
{
    setNameTextId("T_GAME_BUILDING_MINE");
    setInfoTextId("T_GAME_BUILDING_INFO_MINE");
    const float unlimited = std::numeric_limits<float>::infinity();
    const std::uint32_t flags = ResourceSlotInfo::Output | ResourceSlotInfo::DestructWhenEmpty |
                                ResourceSlotInfo::HasTransportPriority;
    for (const Resource* resource :
         {&game::eco::Resources::wood, &game::eco::Resources::planks, &game::eco::Resources::stone,
          &game::eco::Resources::iron, &game::eco::Resources::gold, &game::eco::Resources::coins,
          &game::eco::Resources::tools}) {
        ResourceSlotInfo definition(0.0f, resource, flags);
        definition.capacity = unlimited;
        addResourceSlot(definition);
    }
}

game::map::Building* Ruin::createBuilding(game::GameInstance* game)
{
    game::map::Building* pile = BuildingClass::createBuilding(game);
    pile->setObjectName(getId() + "_0" + std::to_string(randomIndex(5)));
    return pile;
}

} // namespace varnholt
