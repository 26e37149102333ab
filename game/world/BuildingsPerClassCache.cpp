/*
 * Answers which buildings of a map belong to a class by scanning the map on the first request for
 * that class and then updating the stored set as the map reports objects added or removed.
 */
#include "game/world/BuildingsPerClassCache.h"

#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"

namespace game::map {

BuildingsPerClassCache::BuildingsPerClassCache(TileMap* map) : m_map(map)
{
    // The registration lasts until the destructor, which calls the map again, so the map must
    // outlive this cache.
    m_map->addListener(this);
}

BuildingsPerClassCache::~BuildingsPerClassCache()
{
    m_map->removeListener(this);
}

const std::set<Building*>& BuildingsPerClassCache::getBuildings(const BuildingClass* buildingClass)
{
    auto it = m_sets.find(buildingClass);
    if (it != m_sets.end()) {
        return it->second;
    }
    // An empty result is stored too, which spares a second scan. References handed out stay valid
    // as other classes are added, since std::map does not move its elements.
    std::set<Building*>& set = m_sets[buildingClass];
    for (Building* building : m_map->getBuildings()) {
        if (building->getBuildingClass()->isA(buildingClass)) {
            set.insert(building);
        }
    }
    return set;
}

void BuildingsPerClassCache::onObjectAdded(MapObject* object)
{
    auto* building = dynamic_cast<Building*>(object);
    if (!building) {
        return;
    }
    // Updates only the classes already asked for; others pick the building up in their first scan.
    // Through isA one building can enter several sets.
    for (auto& [key, set] : m_sets) {
        if (building->getBuildingClass()->isA(key)) {
            set.insert(building);
        }
    }
}

void BuildingsPerClassCache::onObjectRemoved(MapObject* object)
{
    auto* building = dynamic_cast<Building*>(object);
    if (!building) {
        return;
    }
    // No class test is needed, as erasing an absent element does nothing.
    for (auto& [key, set] : m_sets) {
        set.erase(building);
    }
}

} // namespace game::map
