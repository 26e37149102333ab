// The travelling artist camp: a happiness building where the jugglers entertain the town.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Travelingartist : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_jugglercamp";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Travelingartist(int level);
};

} // namespace varnholt
