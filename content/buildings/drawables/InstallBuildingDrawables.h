// Registers the drawables of this folder with the building classes' drawable registry. The game
// calls it once at start-up, next to the world model's drawable hooks.
#pragma once

namespace varnholt {

void installBuildingDrawables();

} // namespace varnholt
