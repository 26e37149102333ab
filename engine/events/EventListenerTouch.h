// Listener classes live together in EventListeners.h; this header keeps the customary name.
#pragma once

#include "engine/events/EventListeners.h"
