// What a window page is opened for: the object or place that asked for it. The build menu
// opened from burned ground carries the tile the lost building stood on, so that the chosen
// building can be placed there.
#pragma once

#include "game/world/Coordinate.h"

#include <optional>

namespace vhui::window {

class PageContext {
public:
    PageContext() = default;
    explicit PageContext(game::map::Coordinate owner) : m_owner(owner) {}

    // Empty for the default context.
    const std::optional<game::map::Coordinate>& getOwner() const { return m_owner; }

private:
    std::optional<game::map::Coordinate> m_owner;
};

} // namespace vhui::window
