/*
 * Keeps a season in the registry from construction until destruction.
 */
#include "game/instance/Season.h"

#include <utility>

namespace game {

Season::Season(std::string seasonId) : id(std::move(seasonId))
{
    // Uses the member, since the parameter has been moved from.
    registerInstance(id, this);
}

Season::~Season()
{
    unregisterSeasonalType(id, this);
}

} // namespace game
