// A forest: a placeable resource object of 1 x 1 or 2 x 2 tiles whose wood the lumberjacks fell.
// A forest cut bare regrows slowly and turns idle again when it is full; one disabled by the
// world (withered) is put back to regrow by its ten-second tick.
#pragma once

#include "content/buildings/TownMenuBuildingClass.h"

namespace varnholt {

class Forest : public TownMenuBuildingClass {
public:
    // "forest_" + width + "x" + height.
    Forest(int width, int height);

    // A forest named after the class and one of its sprite variants: "forest_WxH_k" with k drawn
    // from 0..3 for 1 x 1, 0..1 for 2 x 2 and 0 for other sizes.
    game::map::Building* createBuilding(game::GameInstance* game) override;
    using TownMenuBuildingClass::createBuilding;
    // The availability update: a disabled forest regrows.
    void tick(game::map::Building* building, float interval) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

    // The number of sprite variants of the size.
    int getVariantCount() const;
};

} // namespace varnholt
