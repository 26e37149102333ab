// The rules behind the building pages: instant building paid in prestige, upgrading a building in
// place and repairing it. The pages and the map's building view make a BuildingRules for one call;
// the rules check whether the action is possible, take its price from the town's stock and carry
// it out. A refused action answers false and changes nothing.
#pragma once

#include "game/eco/ResourceList.h"

#include <vector>

namespace game {
class GameInstance;
}

namespace game::map {
class Building;
class BuildingClass;
} // namespace game::map

namespace varnholt {

class BuildingRules {
public:
    explicit BuildingRules(game::GameInstance* game) : m_game(game) {}

    // Per construction-material slot of the site, in slot order: the room its stockyard still
    // has for goods not yet delivered or under way. A slot holding more than its stockyard allows
    // counts 0, so it never lowers the price of the others.
    std::vector<game::eco::ResourceAmount>
    getMissingConstructionMaterials(const game::map::Building* site) const;
    // The price-list value of the missing materials, rounded as roundPrice does.
    float getInstantBuildPrice(const game::map::Building* site) const;
    // Between 0 and 1 exclusive: 1; otherwise rounded half away from zero.
    static float roundPrice(float value);

    // Pays the price in prestige, fills the site's material slots and finishes a site whose
    // progress is full. True for a building that is no construction site at all (nothing
    // happens); false for a site of another site class or when the prestige does not suffice.
    bool finishInstantly(game::map::Building* site);

    // Whether the class may be taken as an upgrade now.
    bool isUpgradeAvailable(const game::map::BuildingClass* targetClass) const;
    // Turns the building into the target class in place (the target may be several levels
    // ahead), repairs it, puts out a fire on it and grants the new class's experience. False
    // when the target is not reachable from the building's class.
    bool upgradeBuilding(game::map::Building* building, game::map::BuildingClass* targetClass);

private:
    game::GameInstance* m_game = nullptr;
};

// Pays the costs from the town's stock and repairs the building fully; false, with nothing
// paid, when the town cannot afford them.
bool repairBuilding(game::map::Building* building, const game::eco::ResourceList& costs);

} // namespace varnholt
