/*
 * Three decorations fixed in code each pass a type id, a size and no extra flags to
 * DecoBuildingClass and fetch their drawable by name.
 */
#include "content/buildings/DecoDixi.h"

#include "content/buildings/BuildingDrawables.h"

namespace varnholt {

DecoDixi::DecoDixi() : DecoBuildingClass("ambient_1x1_dixi", 1, 1, 0)
{
    // Volatile makes field planting and the fisher hut treat the tile under this object as free.
    m_flags |= Volatile | UserErasable;
}

game::drawables::IDrawable* DecoDixi::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("DecoDixiDrawable", building);
}

DecoForestSmall::DecoForestSmall() : DecoBuildingClass("deco_1x1_forest", 1, 1, 0) {}

game::drawables::IDrawable* DecoForestSmall::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("DecoForestSmallDrawable", building);
}

DecoForestBig::DecoForestBig() : DecoBuildingClass("deco_2x2_forest", 2, 2, 0) {}

game::drawables::IDrawable* DecoForestBig::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("DecoForestBigDrawable", building);
}

} // namespace varnholt
