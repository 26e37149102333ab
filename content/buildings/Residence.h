// The two residence types. The townhouse houses two families on 2 x 2 tiles and is built in one
// of three looks (its buildings are named after the look); the country home houses five families
// on 3 x 3 tiles once the town has a tavern. Each comes in three levels that differ in costs,
// lifetime, repair costs, tax factor and the size of the treasury.
#pragma once

#include "content/buildings/ResidenceBase.h"

namespace varnholt {

class Residence : public ResidenceBase {
public:
    static constexpr const char* BaseId = "building_residence_00";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Residence(int level);

    // Named after the type id and a look drawn from 0, 1 and 2: "building_residence_00_x2_1".
    game::map::Building* createBuilding(game::GameInstance* game) override;
    using ResidenceBase::createBuilding;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class Residence01 : public ResidenceBase {
public:
    static constexpr const char* BaseId = "building_residence_01";

    explicit Residence01(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
