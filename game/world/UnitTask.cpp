#include "game/world/UnitTask.h"

#include "game/world/Building.h"
#include "game/world/BuildingClass.h"

namespace game::map {

bool UnitTask::canVisit(const Building* building) const
{
    if (!building) {
        return false;
    }
    return !(building->getBuildingClass()->getDecayRate() > 0.0f && building->getDurability() <= 0.0f);
}

} // namespace game::map
