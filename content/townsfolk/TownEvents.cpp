/*
 * Sets the first fire and plague timeouts, each a base interval scaled by a game modifier.
 */
#include "content/townsfolk/TownEvents.h"

#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"

namespace varnholt {

namespace {

float modifier(game::GameInstance* game, const char* name)
{
    // Without a game or modifiers the factor is 1, leaving 1800 and 900 seconds unchanged.
    return game && game->getModifiers() ? game->getModifiers()->getValue(name) : 1.0f;
}

} // namespace

FireGameEvent::FireGameEvent(game::GameInstance* game)
    : GameEvent(game), fireTimer(FireInterval * modifier(game, "mod_event_fire_timeout"))
{
}

PlagueGameEvent::PlagueGameEvent(game::GameInstance* game)
    : GameEvent(game), timer(PlagueInterval * modifier(game, "mod_event_plague_timeout"))
{
}

} // namespace varnholt
