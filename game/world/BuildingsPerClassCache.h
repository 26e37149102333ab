// The buildings of the map per building class, for callers that ask "every building that is a
// bakery" often. A class's set is built on its first request and then kept current through the
// map's notifications. Sets are ordered by object identity: callers must not rely on the order.
#pragma once

#include "game/world/TileMapListener.h"

#include <map>
#include <set>

namespace game::map {

class Building;
class BuildingClass;
class TileMap;

class BuildingsPerClassCache : public TileMapListener {
public:
    explicit BuildingsPerClassCache(TileMap* map);
    ~BuildingsPerClassCache() override;
    BuildingsPerClassCache(const BuildingsPerClassCache&) = delete;
    BuildingsPerClassCache& operator=(const BuildingsPerClassCache&) = delete;

    // Every building of the map whose class is the class or one of its members.
    const std::set<Building*>& getBuildings(const BuildingClass* buildingClass);

    void onObjectAdded(MapObject* object) override;
    void onObjectRemoved(MapObject* object) override;

private:
    TileMap* m_map;
    std::map<const BuildingClass*, std::set<Building*>> m_sets;
};

} // namespace game::map
