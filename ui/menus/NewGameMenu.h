// The new-game window: the tabs "tutorial", "scenario" and "sandbox", each listing the maps of its
// mode in "maps/maps.csv" as picture tabs whose pages start a new game.
#pragma once

namespace vhui::window {

class WindowBaseWidget;

WindowBaseWidget* createNewGameMenu();

} // namespace vhui::window
