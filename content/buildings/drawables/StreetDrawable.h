// The look of a street building in the build menu and the placement preview: the resource-object
// drawable with the streets' selection rectangle.
#pragma once

#include "game/drawables/ResourceObjectDrawable.h"

namespace varnholt {

class StreetDrawable : public game::drawables::ResourceObjectDrawable {
public:
    explicit StreetDrawable(game::map::Building* building);
};

} // namespace varnholt
