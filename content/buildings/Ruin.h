// The ruin pile ("ruins"): a one-tile heap holding what a torn-down building or site gave back
// until the carriers have taken it away. Piles are volatile, so a later pile or building may be
// placed over one, and the player may erase them. Its drawable comes with the ruin catalogue.
#pragma once

#include "game/world/BuildingClass.h"

namespace varnholt {

class Ruin : public game::map::BuildingClass {
public:
    Ruin();

    // A pile named "ruins_00" to "ruins_04", the variant drawn at random.
    game::map::Building* createBuilding(game::GameInstance* game) override;
    using game::map::BuildingClass::createBuilding;
};

} // namespace varnholt
