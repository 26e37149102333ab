// A planned change of one building's durability, as town events apply it: damage (negative) or
// repair (positive), in percent.
#pragma once

#include <string>
#include <vector>

namespace game::map {
class Building;
}

namespace varnholt {

struct DurabilityChange {
    game::map::Building* building = nullptr;
    std::string reason;
    // Percent; negative damages.
    float change = 0.0f;
    bool destroyOnNoDurability = false;
    bool produceFire = false;

    // Nothing without a building or for a destroyed one. Damage that takes the durability to 0
    // destroys the building when the flag is set. Fires are not lit yet.
    void apply();
};

// One change per building of the list whose nearest tile lies in the area (edges included), in
// list order, each drawn uniformly between minChange and maxChange.
std::vector<DurabilityChange> selectDurabilityChanges(const std::vector<game::map::Building*>& buildings,
                                                      float minChange, float x, float y, float width,
                                                      float height, float maxChange,
                                                      bool destroyOnNoDurability, bool produceFire);

} // namespace varnholt
