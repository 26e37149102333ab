// The tavern: a happiness building whose guests drink juice and brew from the town's stock. It has
// no workers and no room of its own. It serves the town's "tavern" need; a new game starts with
// the tavern well liked and the drinks not yet served.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Tavern : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_tavern";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Tavern(int level);

    // Ten rounds of the samples "tavern" 1.0, "brew" 0.0 and "juice" 0.0.
    void onGameStarted(game::map::Building* building) override;
    // Replaces the framework's hook (no borders, no animals cleared, no key): one sample of
    // "tavern" at the quality of the building's repair.
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
