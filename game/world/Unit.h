// A unit walking on the map: a townie, an animal, a bandit, the merchant. Units are map objects
// of footprint 1 x 1 named "unit"; the tile map keeps them in its unit list.
#pragma once

#include "game/world/MapObject.h"

namespace game::map {

class Unit : public MapObject {
public:
    Unit() : MapObject("unit", 1, 1) {}
};

} // namespace game::map
