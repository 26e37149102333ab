// The weather layer's three built-in effects: drifting cloud shadows that also darken the ground
// through the map shaders' "u_cloudyness", rain, and the thunderstorm's flashes and thunder.
#pragma once

#include "game/instance/AmbientParticleConfig.h"

namespace game::scenes::mapscene {

game::AmbientParticleConfig makeCloudShadowConfig();
game::AmbientParticleConfig makeRainConfig();
game::AmbientParticleConfig makeThunderstormConfig();

} // namespace game::scenes::mapscene
