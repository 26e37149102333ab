// The game model links neither the engine nor the platform's utilities, so the shell hands it
// what it needs of them at start-up: the process's random generator, the engine's sprite-frame
// cache, the main-thread queue, the player's profile and the save-games folder.
#pragma once

namespace varnholt {

// Installs qvutil::globalRandom as the world's random source, the engine's shared sprite-frame
// cache as the frame look-up of the modifier catalogue and of the quest objectives, the quest
// system's UI objectives onto the UI manager, the HUD's map shake for the model's shakes of the
// view, the game loading scene for the reward that loads the next scenario, the user profile's
// property store as the model's profile store, and the product services. The start-up calls it
// once, after the platform.
void installModelHooks();
// Ends the model's own workers (the save-space watcher) with the platform singletons at exit.
void releaseModelServices();

} // namespace varnholt
