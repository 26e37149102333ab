// The show grounds: the archery contest and the jousting site. They have no goods and no
// workers; they serve the town's satisfaction "entertainment" with the hooks of the public
// buildings, and visitors stand at their front row.
#pragma once

#include "content/buildings/HappinessBuildings.h"

namespace varnholt {

// Townsfolk watch from a cheering crowd along the north-east edge.
class Archerycontest : public SatisfactionBuildingClass {
public:
    explicit Archerycontest(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class Jousting : public SatisfactionBuildingClass {
public:
    explicit Jousting(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
