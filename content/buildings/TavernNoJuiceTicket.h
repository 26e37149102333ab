// The tavern's no-juice ticket is one class shared with the game's tavern-supply hints; it lives
// with the game instance, which both the buildings and the game reach.
#pragma once

#include "game/instance/TavernNoJuiceTicket.h"
