// What is left of buildings. The ruin pile ("ruins"): a one-tile heap holding what a torn-down
// building or site gave back until the carriers have taken it away; piles are volatile, so a later
// pile or building may be placed over one, and the player may erase them. The ruined mine
// ("ruin_mine"): a derelict mine on a cliff that keeps the deposit of the vein or mine it replaced
// until a new mine is built over it.
#pragma once

#include "game/world/BuildingClass.h"

namespace varnholt {

class Ruin : public game::map::BuildingClass {
public:
    Ruin();

    // A pile named "ruins_00" to "ruins_04", the variant drawn at random.
    game::map::Building* createBuilding(game::GameInstance* game) override;
    using game::map::BuildingClass::createBuilding;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class RuinMine : public game::map::BuildingClass {
public:
    static constexpr const char* TypeId = "ruin_mine";

    RuinMine();

    // Directions 7 and 1.
    std::uint8_t getAllowedOrientations() const override { return 0x82; }
    // In the play area, on a cliff edge (which turns it), over nothing but a vein whose origin is
    // (x, y).
    bool canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                    game::map::IPlacementFeedbackReceiver* feedback) const override;
    // Takes over every deposit holding more than 0 of the building on (x, y).
    void onPlaced(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
