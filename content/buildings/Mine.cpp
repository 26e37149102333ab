#include "content/buildings/Mine.h"

#include "content/buildings/StaticBuildings.h"
#include "content/buildings/WorkshopSetup.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"

#include <cmath>
#include <limits>
#include <vector>

namespace varnholt {

using game::eco::ResourceAmount;
using game::eco::Resources;
using game::map::Building;
using game::map::ResourceSlotInfo;
using game::map::TileMap;

int findCliffOrientation(TileMap* map, int x, int y, int width, int height)
{
    game::map::TileMapGround& ground = map->getGround();
    if (ground.matchesGroundPattern(x, y, width + 1, height + 1, "gggcccggg", "111111000")) {
        return 7;
    }
    if (ground.matchesGroundPattern(x, y, width + 1, height + 1, "gcggcggcg", "110110110")) {
        return 1;
    }
    return 0;
}

Mine::Mine(int level) : AbstractBuildingClass(BaseId, level, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_MINE");
    setInfoTextId("T_GAME_BUILDING_INFO_MINE");
    setPlacementTextId("T_GAME_CONSTRUCT_ON_CLIFF");
    addRequiredKey("building_lumberjack_constructed");
    // Only side 3 stays open.
    setSideFlag(1, 0);
    setSideFlag(5, 0);
    setSideFlag(7, 0);
    ResourceSlotInfo cliff(0.0f, &Resources::stone, ResourceSlotInfo::Harvest);
    cliff.capacity = cliff.initialMin = cliff.initialMax = std::numeric_limits<float>::infinity();
    addResourceSlot(cliff);
    setVisitorAssignment(0);
    if (level >= 1 && level <= 3) {
        const struct {
            std::vector<ResourceAmount> costs;
            float capacity;
            std::vector<ResourceAmount> repair;
            float lifetime;
        } levels[] = {
            {{{&Resources::wood, 8}, {&Resources::planks, 20}, {&Resources::coins, 200}},
             20,
             {{&Resources::coins, 67}},
             3600},
            {{{&Resources::wood, 16},
              {&Resources::planks, 40},
              {&Resources::tools, 15},
              {&Resources::coins, 300}},
             80,
             {{&Resources::planks, 20}, {&Resources::coins, 100}},
             7200},
            {{{&Resources::wood, 20},
              {&Resources::planks, 50},
              {&Resources::stone, 20},
              {&Resources::tools, 20},
              {&Resources::coins, 400}},
             240,
             {{&Resources::planks, 25}, {&Resources::tools, 10}, {&Resources::coins, 133}},
             10800},
        };
        const auto& row = levels[level - 1];
        for (const ResourceAmount& cost : row.costs) {
            addConstructionCost(cost.resource, cost.amount);
        }
        for (const game::eco::Resource* resource :
             {&Resources::stone, &Resources::nuggets, &Resources::ore}) {
            ResourceSlotInfo out(row.capacity, resource, ResourceSlotInfo::Output);
            if (level == 1) {
                out.name = "out_slot_" + resource->getId();
            }
            addResourceSlot(out);
        }
        for (const ResourceAmount& cost : row.repair) {
            addRepairCost(cost.resource, cost.amount);
        }
        setDecayRate(1.0f / row.lifetime);
        if (level > 1) {
            addRequiredKey("building_level_" + std::to_string(level) + "_harvesting");
        }
        setMaxWorkers(level);
    }
    setOutputIcon("res_mine.png");
}

Building* Mine::createConstructionSite(game::GameInstance* game, const std::string& name)
{
    return getStaticBuildings().mineSite.createSiteFor(game, this, name);
}

bool Mine::canPlaceAt(Building* building, TileMap* map, int x, int y,
                      game::map::IPlacementFeedbackReceiver* feedback) const
{
    const int w = building ? building->getWidth() : getWidth();
    const int h = building ? building->getHeight() : getHeight();
    bool result = map->isAreaInPlayArea(x, y, w, h, feedback);
    if (!result && !feedback) {
        return false;
    }
    for (int i = 0; i < w && result; ++i) {
        for (int j = 0; j < h && result; ++j) {
            const game::map::Tile* tile = map->getTile(x + i, y + j);
            if (!tile) {
                result = false;
            } else if (Building* occupant = tile->building) {
                // A vein standing on the mine's origin, or the site this mine finishes.
                const bool vein = dynamic_cast<const OreVein*>(occupant->getBuildingClass()) &&
                                  static_cast<int>(occupant->getX() + 0.5f) == x &&
                                  static_cast<int>(occupant->getY() + 0.5f) == y;
                result =
                    vein || (building && occupant->getBuildingClass()->canBeReplacedBy(occupant, building));
            }
        }
    }
    if (!result && !feedback) {
        return false;
    }
    const int orientation = findCliffOrientation(map, x, y, w, h);
    if (orientation != 0 && building) {
        building->setOrientation(orientation);
    }
    game::map::reportPlacementArea(feedback, x, y, w, h, orientation != 0);
    if (orientation == 0) {
        return false;
    }
    const bool borders = checkPlacementBorders(building, map, x, y, feedback);
    return result && borders;
}

OreVein::OreVein(const game::eco::Resource* resource)
    : BuildingClass(resource->getId() + "_vein_00", 2, 2, Volatile | IsResourceObject), m_resource(resource)
{
    ResourceSlotInfo deposit(1000.0f, resource, ResourceSlotInfo::Harvest);
    deposit.name = "orevein_" + resource->getId();
    deposit.initialMin = 500.0f;
    addResourceSlot(deposit);
}

bool OreVein::canPlaceAt(Building* building, TileMap* map, int x, int y,
                         game::map::IPlacementFeedbackReceiver* feedback) const
{
    const int w = building ? building->getWidth() : getWidth();
    const int h = building ? building->getHeight() : getHeight();
    const int orientation = findCliffOrientation(map, x, y, w, h);
    if (orientation != 0 && building) {
        building->setOrientation(orientation);
    }
    game::map::reportPlacementArea(feedback, x, y, w, h, orientation != 0);
    return orientation != 0;
}

float OreVein::getCapacityFactor(const ResourceSlotInfo* definition, const Building* building) const
{
    float factor = BuildingClass::getCapacityFactor(definition, building);
    if (definition && definition->hasFlag(ResourceSlotInfo::Harvest) && building && building->getMap() &&
        building->getGame()) {
        factor *= building->getGame()->getModifiers()->getValue("mod_mine_capacity");
    }
    return factor;
}

} // namespace varnholt
