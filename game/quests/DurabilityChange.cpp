/*
 * Carries out single durability changes and plans them in bulk for an area. collect walks a
 * building list and draws one random percentage per building in the area, and each resulting
 * record can be applied at once or kept for later. apply then turns the percentage into a repair
 * or a decay, with demolition or fire as a possible consequence. Because time may pass in between,
 * apply checks the building again before it touches it.
 */
#include "game/quests/DurabilityChange.h"

#include "content/townsfolk/FireAction.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/ProductQuestSupport.h"
#include "game/world/Building.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

bool isInArea(const game::map::Building* building, float x, float y, float width, float height)
{
    // The cast cuts off the fraction, so 3.4 gives tile 3 and 3.6 gives tile 4. With x 3 and width
    // 2 the tiles 3, 4 and 5 all match.
    const float tileX = static_cast<float>(static_cast<int>(building->getX() + 0.5f));
    const float tileY = static_cast<float>(static_cast<int>(building->getY() + 0.5f));
    return tileX >= x && tileX <= x + width && tileY >= y && tileY <= y + height;
}

float nextUnitRandom()
{
    return static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) / 4294967296.0);
}

void DurabilityChange::apply()
{
    if (!building) {
        return;
    }
    if (map) {
        const std::vector<game::map::Building*>& onMap = map->getBuildings();
        // Compares pointers only, so a building that was freed in the meantime is not
        // dereferenced. This has to stay ahead of getState.
        if (std::find(onMap.begin(), onMap.end(), building) == onMap.end()) {
            return;
        }
    }
    if (building->getState() == game::map::Building::StateDestroyed) {
        return;
    }
    // The sign picks the branch and the size is passed as a positive fraction: -25 becomes
    // decay(0.25).
    const float amount = std::fabs(change / 100.0f);
    if (change > 0.0f) {
        building->repair(amount, "other");
        return;
    }
    building->decay(amount);
    if (destroyOnNoDurability && building->getDurability() <= 0.0f) {
        building->demolish(reason);
        return;
    }
    if (produceFire && !FireAction::findActive(building) && mayHostEvent(building)) {
        auto* fire = new FireAction(building);
        building->addAction(fire);
        fire->setState(FireAction::Burning);
    }
}

std::vector<DurabilityChange> DurabilityChange::collect(const std::vector<game::map::Building*>& buildings,
                                                        float minChange, float x, float y, float width,
                                                        float height, float maxChange,
                                                        bool destroyOnNoDurability, bool produceFire)
{
    std::vector<DurabilityChange> changes;
    for (game::map::Building* building : buildings) {
        if (!isInArea(building, x, y, width, height)) {
            continue;
        }
        const float u = nextUnitRandom();
        // With a range of -40 to -20, u = 0.25 gives -35.
        changes.push_back({building, "disaster", minChange + u * (maxChange - minChange),
                           destroyOnNoDurability, produceFire, building->getMap()});
    }
    return changes;
}

} // namespace varnholt
