// What a raid asks of its presentation over the raided building: the status indicator with its
// progress, the fight with one icon per fighter, the strike animations and the knock-down of the
// losers. The model links no engine code: the presentation installs a maker at start-up, and
// without one (or when the building has no building drawable) a raid runs without effects.
//
// The building classes the raid rules single out (the guard tower, the bandit camp and the
// battleground) are installed by the building catalogue when it makes its class objects.
#pragma once

#include <functional>

namespace game::map {
class BuildingClass;
class Unit;
} // namespace game::map

namespace varnholt {

class RaidAction;

class RaidFx {
public:
    // Takes the effect off the building's drawable.
    virtual ~RaidFx() = default;
    virtual void setState(int state) = 0;
    virtual void setProgress(float progress) = 0;
    // The fighter icons of both parties.
    virtual void refresh() = 0;
    // A loser is thrown from the raid's gate to its tile.
    virtual void showKnockedDown(game::map::Unit* unit) = 0;
};

// Makes the effect of a raid that is being attached; null when the raid has none.
using RaidFxMaker = std::function<RaidFx*(RaidAction* raid)>;
// Installs the maker; an empty one removes it.
void setRaidFxMaker(RaidFxMaker maker);
RaidFx* makeRaidFx(RaidAction* raid);

struct RaidBuildingClasses {
    // The level-1 classes of the guard tower and the bandit camp, and the one battleground.
    const game::map::BuildingClass* guardtower = nullptr;
    const game::map::BuildingClass* banditcamp = nullptr;
    const game::map::BuildingClass* battleGround = nullptr;
};
void setRaidBuildingClasses(const RaidBuildingClasses& classes);
const RaidBuildingClasses& getRaidBuildingClasses();

} // namespace varnholt
