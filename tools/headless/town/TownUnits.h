// The units of the generated test town: the jobs of its lumber huts and workshops, the town
// controller that sends jobless townsfolk to wells and houses or for a walk, and the counters of
// what they did.
#pragma once

#include "tools/headless/town/TownGenerator.h"

#include <map>
#include <vector>

namespace game::map {
class Building;
class BuildingClass;
class TileMap;
class UnitClass;
} // namespace game::map

namespace vhtown {

// Adds the jobs and slots to the town's classes (once per process).
void equipTownClasses(game::map::BuildingClass& lumberHut, game::map::BuildingClass& workshop,
                      game::map::BuildingClass& forest);

// Places the units on street tiles; workers get their jobs at once, each the building's first
// job unless the staffing names one per seat (such buildings are workplaces whatever their first
// job). Returns (units, workers).
std::pair<int, int>
placeTownUnits(game::GameInstance& game, const TownOptions& options,
               const std::map<game::map::Building*, std::vector<game::map::UnitClass*>>& staffing = {});

} // namespace vhtown
