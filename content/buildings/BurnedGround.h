// Burned ground: the scorched patch a building leaves when fire, a disaster or a bandit raid
// destroys it. It remembers the lost building's class, so that tapping it offers to rebuild it.
// One static class per square size from 1 x 1 to 5 x 5.
#pragma once

#include "game/world/BuildingClass.h"

#include <string>

namespace varnholt {

class BurnedGround : public game::map::BuildingClass {
public:
    static constexpr int MaxSize = 5;

    explicit BurnedGround(int size);

    // "burned_ground_" followed by the size.
    static std::string makeId(int size);
    // The static class of that size; null outside 1 to 5.
    static BurnedGround* forSize(int size);

    // A burned-ground building that remembers the destroyed building's class and name.
    game::map::Building* createFor(game::GameInstance* game, game::map::Building* destroyed);

    // Opens the build menu for the lost building's class at this tile; false when the class is
    // unknown or not remembered.
    bool onTapped(game::map::Building* building, game::IGameUi* ui) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
