// Listener interfaces of the game instance. Every operation has an empty default; a listener
// overrides what it needs. The game instance tells its listeners last registered first, over a
// copy of the list.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

namespace eco {
class Resource;
}
namespace map {
class Building;
class Unit;
} // namespace map

class StreetConstructionListener {
public:
    virtual ~StreetConstructionListener() = default;
    // The tile positions that received street and the key of the street type laid.
    virtual void onStreetConstructed(const std::vector<std::pair<float, float>>& positions, int streetType) {}
};

class UnlockListener {
public:
    virtual ~UnlockListener() = default;
    virtual void onKeyUnlocked(const std::string& key) {}
    virtual void onKeyAllowedChanged(const std::string& key, bool allowed) {}
};

// Goods flow: completed deliveries of produced goods and full repairs.

class ProductionListener {
public:
    virtual ~ProductionListener() = default;
    // A unit completed a delivery of produced goods.
    virtual void onResourceProduced(map::Unit* unit, const eco::Resource* resource, float amount) {}
};

class BuildingRepairedListener {
public:
    virtual ~BuildingRepairedListener() = default;
    // A repair brought the building to full durability; the cause says what repaired it.
    virtual void onBuildingRepaired(map::Building* building, const std::string& cause) {}
};

} // namespace game
