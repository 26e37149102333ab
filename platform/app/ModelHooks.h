// The game model links neither the engine nor the platform's utilities, so the shell hands it
// what it needs of them at start-up: the process's random generator and the engine's sprite-frame
// cache.
#pragma once

namespace varnholt {

// Installs qvutil::globalRandom as the world's random source and the engine's shared sprite-frame
// cache as the frame look-up of the modifier catalogue and of the quest objectives. The start-up
// calls it once, after the platform.
void installModelHooks();

} // namespace varnholt
