// Connects the world model to the drawables: installs the model's drawable hooks, through which
// map objects make, place, update and drop their drawables.
#pragma once

namespace game::drawables {

// Installs the hooks once; later calls do nothing.
void installDrawableHooks();

} // namespace game::drawables
