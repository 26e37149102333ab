#include "content/townsfolk/AnimalController.h"

namespace varnholt {

bool AnimalController::isAnimal(const game::map::Unit* unit)
{
    return false;
}

} // namespace varnholt
