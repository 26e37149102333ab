// The tavern: a happiness building whose guests drink juice and brew from the town's stock. It has
// no workers and no room of its own.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Tavern : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_tavern";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Tavern(int level);
};

} // namespace varnholt
