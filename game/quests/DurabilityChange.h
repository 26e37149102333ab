// A planned change of one building's durability: damage (negative) or repair (positive), in
// percent, applied now or later (when a lightning strike lands or an avalanche arrives).
#pragma once

#include <string>
#include <vector>

namespace game::map {
class Building;
class TileMap;
} // namespace game::map

namespace varnholt {

struct DurabilityChange {
    game::map::Building* building = nullptr;
    // Demolition cause when the change destroys the building.
    std::string reason;
    // Percent; above 0 repairs, otherwise damages.
    float change = 0.0f;
    bool destroyOnNoDurability = false;
    // A damaged building that survives catches fire.
    bool produceFire = false;
    // The map the building stood on when the change was planned. When set, the building is
    // touched only while it is still among the map's buildings: a building demolished in the
    // meantime may have been freed already.
    game::map::TileMap* map = nullptr;

    // Nothing without a building, for one that left its map, or for a destroyed one. A repair
    // has the reason "other". Damage that takes the durability to 0 demolishes the building when
    // the flag is set; otherwise, with produceFire, a building that can host an event starts
    // burning at once.
    void apply();

    // One change per building of the list whose tile (position rounded to whole tiles) lies in
    // the area, edges included, in list order: reason "disaster", the change drawn uniformly
    // between minChange and maxChange with the shared generator.
    static std::vector<DurabilityChange> collect(const std::vector<game::map::Building*>& buildings,
                                                 float minChange, float x, float y, float width, float height,
                                                 float maxChange, bool destroyOnNoDurability,
                                                 bool produceFire);
};

// The tile of a building as the durability rewards see it: int(x + 0.5), int(y + 0.5).
bool isInArea(const game::map::Building* building, float x, float y, float width, float height);
// A uniform number in [0, 1) from the shared generator.
float nextUnitRandom();

} // namespace varnholt
