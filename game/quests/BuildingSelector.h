// The building selector: the rule by which a text picks buildings and building classes, used by
// the building objectives, by rewards, and by the game's tooltips and map markers. A selector
// matches a class when it is empty, when the class's tags hold the selector in lower case, or
// when the class id equals it exactly, with or without the id's level suffix ("_x" and one more
// character: building_bakery_x2 is building_bakery). It matches a building when it is empty,
// equals the building's own name, or matches the building's class.
#pragma once

#include <string>
#include <vector>

namespace game {

class TypesList;

namespace map {
class Building;
class BuildingClass;
class TileMap;
} // namespace map

namespace BuildingSelector {

bool matchesClass(const std::string& selector, map::BuildingClass* buildingClass);
bool matches(const std::string& selector, const map::Building* building);
int countMatching(const std::string& selector, const std::vector<map::Building*>& buildings);
map::Building* firstMatching(const std::string& selector, const std::vector<map::Building*>& buildings);
// The tile map's matching buildings in map order; none without a map.
std::vector<map::Building*> selectMatching(const std::string& selector, const map::TileMap* tileMap);

} // namespace BuildingSelector

// The building class of the type list whose id equals the text exactly; null for none.
map::BuildingClass* findBuildingClass(TypesList* types, const std::string& id);
// The id without its level suffix, or unchanged when it has none.
std::string stripLevelSuffix(const std::string& id);

} // namespace game
