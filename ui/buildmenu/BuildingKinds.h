// What the context menu asks of a building's class: whether it is a construction site, which
// class the header and the information page describe, and which tabs the menu shows. A kind test
// matches against the level-1 class object of the kind, so upgraded buildings count as their kind.
#pragma once

#include <string>
#include <vector>

namespace game::map {
class Building;
class BuildingClass;
} // namespace game::map

namespace vhui::buildingkinds {

// Of kind of one of the three construction-site classes (plain, mine and fisher hut).
bool isConstructionSite(const game::map::BuildingClass* buildingClass);

// The class the header and the information page describe: for a construction site the owner of
// its first construction-material slot (the class being built), the site's own class when it has
// no such slot; otherwise the building's class. Null without a building.
game::map::BuildingClass* displayClassOf(const game::map::Building* building);

// Whether another level follows this class.
bool hasUpgrade(const game::map::BuildingClass* buildingClass);

// The tab ids of the context menu of a building of the class, in the order shown: a construction
// site opens on "instant_build", other buildings with workers on "workers".
std::vector<std::string> contextMenuTabIds(const game::map::BuildingClass* buildingClass);

} // namespace vhui::buildingkinds
