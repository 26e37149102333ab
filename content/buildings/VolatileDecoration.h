// Scenery that stands as a building: crumbled walls, a waypoint and battlefield debris. Each
// occupies one tile, can be erased by the player and gives way to any building placed over it;
// it has no slots, workers or behaviour beyond placement and its sprite.
#pragma once

#include "game/world/BuildingClass.h"

#include <array>
#include <string>

namespace varnholt {

class VolatileDecoration : public game::map::BuildingClass {
public:
    // The ids of the program's decorations, in the order they are made.
    static const std::array<const char*, 29>& getIds();

    explicit VolatileDecoration(const std::string& typeId);

    // The base placement test, then a free ring: every building on the 3 x 3 block around the
    // tile must be volatile or walkable (tiles off the map are ignored).
    bool canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                    game::map::IPlacementFeedbackReceiver* feedback) const override;
    // A sprite of the building's name followed by ".png".
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
