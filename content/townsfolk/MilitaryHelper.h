// The military rules that are not tied to one unit or building: the combat values with which
// units fight in raids and duels, and the effect of the military supplies that a guard's tower
// holds.
#pragma once

#include <map>
#include <string>

namespace game::eco {
class Resource;
}
namespace game::map {
class Building;
class ResourceSlot;
class Unit;
} // namespace game::map

namespace varnholt {

struct CombatValues {
    int initiative = 0;
    int attack = 0;
    int defence = 0;
};

inline bool operator==(const CombatValues& a, const CombatValues& b)
{
    return a.initiative == b.initiative && a.attack == b.attack && a.defence == b.defence;
}

class MilitaryHelper {
public:
    virtual ~MilitaryHelper() = default;

    // "bandits" and "townies" fight with their rules; any other side with {0, 0, 0}.
    static CombatValues getCombatValues(const std::string& side, game::map::Unit* unit);
    // {3, 2, 2}; a bandit's camp adds its level to each value.
    static CombatValues getBanditCombatValues(game::map::Unit* unit);
    // {2, 2, 2} raised by each supply the guard's workplace holds: sausage makes every value 3,
    // brew adds 1 to each, armor 1 initiative and 2 defence, weapons 1 initiative and 2 attack.
    static CombatValues getGuardCombatValues(game::map::Unit* unit);
    // For each military supply that the unit's workplace has a supply slot for: 1 when the slot
    // holds some, else 0. Without a workplace the map is empty.
    static std::map<const game::eco::Resource*, float> getSupplyState(game::map::Unit* unit);
    // The first input slot of the building for the resource; null when it has none.
    static game::map::ResourceSlot* findSupplySlot(const game::map::Building* building,
                                                   const game::eco::Resource* resource);
};

} // namespace varnholt
