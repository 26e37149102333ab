// The one-tile decorations fixed in code: the dixi ("ambient_1x1_dixi") and the two decorative
// forests, which look like forest resource objects but yield no wood.
#pragma once

#include "content/buildings/DecoBuildingClass.h"

namespace varnholt {

class DecoDixi : public DecoBuildingClass {
public:
    DecoDixi();
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class DecoForestSmall : public DecoBuildingClass {
public:
    DecoForestSmall();
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class DecoForestBig : public DecoBuildingClass {
public:
    DecoForestBig();
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
