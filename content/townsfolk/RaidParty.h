// One side of a raid or duel: the side's name ("townies" or "bandits"), how many of its members
// reached the raided building, the members standing there and those still on their way. The
// sets are ordered by unit address; the party's first unit is the first present one in that
// order. Listeners of finished raids receive the party after its sets were cleared.
#pragma once

#include <set>
#include <string>

namespace game::map {
class Unit;
}

namespace varnholt {

struct RaidParty {
    std::string side;
    int arrivals = 0;
    std::set<game::map::Unit*> present;
    std::set<game::map::Unit*> approaching;

    // The side is set, someone stands there and nobody is still on the way.
    bool isReady() const { return !side.empty() && !present.empty() && approaching.empty(); }
    // The first present unit; null when nobody is there.
    game::map::Unit* first() const { return present.empty() ? nullptr : *present.begin(); }
    bool contains(game::map::Unit* unit) const
    {
        return present.count(unit) != 0 || approaching.count(unit) != 0;
    }
    bool isEmpty() const { return present.empty() && approaching.empty(); }
    int size() const { return static_cast<int>(present.size() + approaching.size()); }
};

} // namespace varnholt
