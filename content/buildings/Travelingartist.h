// The travelling artist camp: a happiness building where the jugglers entertain the town. It
// serves "entertainment" like the other public buildings; its visitors and the carpenter's and the
// bandits' visits stand along the far row, where the cheering crowd gathers.
#pragma once

#include "content/buildings/HappinessBuildings.h"

namespace varnholt {

class Travelingartist : public SatisfactionBuildingClass {
public:
    static constexpr const char* BaseId = "building_jugglercamp";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Travelingartist(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
