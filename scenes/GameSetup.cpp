/*
 * One shared object hands new maps to the map populator; a null map gives default-constructed
 * counts instead.
 */
#include "scenes/GameSetup.h"

namespace varnholt {

GameSetup& GameSetup::getInstance()
{
    static GameSetup setup;
    return setup;
}

GameSetup::GameSetup() : populator(MapPopulator::getInstance()) {}

MapPopulator::Counts GameSetup::populateNewMap(game::map::TileMap* map)
{
    return map ? populator.populate(map) : MapPopulator::Counts();
}

} // namespace varnholt
