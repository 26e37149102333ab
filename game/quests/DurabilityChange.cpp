#include "game/quests/DurabilityChange.h"

#include "game/world/Building.h"
#include "game/world/RandomSource.h"

#include <algorithm>

namespace varnholt {

void DurabilityChange::apply()
{
    if (!building || building->getState() == game::map::Building::StateDestroyed) {
        return;
    }
    if (change > 0.0f) {
        building->repair(change / 100.0f, reason);
        return;
    }
    if (change < 0.0f) {
        const float durability = std::max(0.0f, building->getDurability() + change / 100.0f);
        building->setDurability(durability);
        building->applyDurabilityLevel(building->getDurabilityLevel());
        if (destroyOnNoDurability && durability <= 0.0f) {
            building->setState(game::map::Building::StateDestroyed);
        }
    }
}

std::vector<DurabilityChange> selectDurabilityChanges(const std::vector<game::map::Building*>& buildings,
                                                      float minChange, float x, float y, float width,
                                                      float height, float maxChange,
                                                      bool destroyOnNoDurability, bool produceFire)
{
    std::vector<DurabilityChange> changes;
    for (game::map::Building* building : buildings) {
        const float tileX = static_cast<float>(static_cast<int>(building->getX() + 0.5f));
        const float tileY = static_cast<float>(static_cast<int>(building->getY() + 0.5f));
        if (tileX < x || tileX > x + width || tileY < y || tileY > y + height) {
            continue;
        }
        // u in [0, 1) from the top 24 bits of the shared generator.
        const float u = static_cast<float>(game::map::nextRandomUInt32() >> 8) / 16777216.0f;
        changes.push_back({building, std::string(), minChange + u * (maxChange - minChange),
                           destroyOnNoDurability, produceFire});
    }
    return changes;
}

} // namespace varnholt
