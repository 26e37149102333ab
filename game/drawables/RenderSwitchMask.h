// The process-wide render mask of the map view. The map scene sets it to 1 when it starts; while it
// renders a map snapshot it clears bit 0 and sets bit 1, and restores bit 0 afterwards. Render
// switch nodes draw only while their own mask shares a bit with it.
#pragma once

#include <cstdint>

namespace game::scenes::mapscene {

extern std::uint32_t renderSwitchMask;

} // namespace game::scenes::mapscene
