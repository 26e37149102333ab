// The product's game set-up, made once per process on first use: making it registers the
// product's type factories (unit controllers, tasks, building actions) through the map populator,
// whose own generator, seeded with the calendar time, furnishes the new maps of scenarios.
#pragma once

#include "game/instance/MapPopulator.h"

namespace game::map {
class TileMap;
}

namespace varnholt {

class GameSetup {
public:
    // Thread-safe on first use.
    static GameSetup& getInstance();

    // Adds what a scenario's map file leaves out: patches, animals and ambient objects.
    MapPopulator::Counts populateNewMap(game::map::TileMap* map);

private:
    GameSetup();

    MapPopulator& populator;
};

} // namespace varnholt
