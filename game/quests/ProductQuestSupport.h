// What the product's objectives and rewards ask of the town: which units are townsfolk and
// whether they are ill, which buildings can burn and whether they burn, and which buildings
// belong to a building type of the catalogue whatever their level.
#pragma once

#include <string>

namespace game {
class GameInstance;
namespace eco {
struct ResourceAmount;
}
namespace map {
class Building;
class Unit;
} // namespace map
} // namespace game

namespace varnholt {

class BasicTownieController;

// The unit's townsfolk controller, null for other units.
BasicTownieController* findTownieController(game::GameInstance* game, game::map::Unit* unit);
// Ill, or recovering after being knocked out.
bool needsCare(const BasicTownieController& controller);
// A building whose class wears out over a lifetime and lets random events strike it.
bool canBurn(const game::map::Building* building);
// A fire of the building that is not in its extinguished phase.
bool isBurning(const game::map::Building* building);
// canBurn, and the building has no building action.
bool mayHostEvent(const game::map::Building* building);
// The building's class is a level of the type with that base id ("building_watchtower").
bool isOfType(const game::map::Building* building, const char* baseId);
bool isCoins(const game::eco::ResourceAmount& amount);

} // namespace varnholt
