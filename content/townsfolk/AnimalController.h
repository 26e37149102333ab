// The controller of the map's wild and farm animals. The buildings only ask whether a unit is
// one of them, to clear the animals off a footprint where something is built.
#pragma once

namespace game::map {
class Unit;
}

namespace varnholt {

class AnimalController {
public:
    virtual ~AnimalController() = default;

    // Whether the unit is driven by an animal controller. Units get their controllers with the
    // townsfolk behaviour; until then no unit is an animal.
    static bool isAnimal(const game::map::Unit* unit);
};

} // namespace varnholt
