// The new-game window: the tabs "tutorial", "scenario" and "sandbox", each listing the maps of its
// mode in "maps/maps.csv" as picture tabs whose pages start a new game. It stands a little taller
// than the other windows, so that the tutorial's six missions show whole one below the other.
#pragma once

namespace vhui::window {

class WindowBaseWidget;

constexpr float NewGameMenuHeight = 540.0f;

WindowBaseWidget* createNewGameMenu();

} // namespace vhui::window
