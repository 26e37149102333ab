/*
 * Defines the shared render mask, starting with only bit 0 set.
 */
#include "game/drawables/RenderSwitchMask.h"

namespace game::scenes::mapscene {

std::uint32_t renderSwitchMask = 1;

} // namespace game::scenes::mapscene
