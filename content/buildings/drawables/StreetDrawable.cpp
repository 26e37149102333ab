/*
 * Sets one static selection rectangle, 40 wide, 44 high and centred on x = 0, for all street
 * drawables.
 */
#include "content/buildings/drawables/StreetDrawable.h"

#include "game/drawables/SelectionShape.h"

namespace varnholt {

StreetDrawable::StreetDrawable(game::map::Building* building) : ResourceObjectDrawable(building)
{
    static game::drawables::RectangleShape shape(-20.0f, 0.0f, 40.0f, 44.0f);
    selectionShape = &shape;
}

} // namespace varnholt
