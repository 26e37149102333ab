// The new-game window: one button per map of the tutorial, scenario and sandbox modes of
// "maps/maps.csv", in list order, each starting a new game of its map.
#pragma once

namespace glimmerix::ui {
class UiState;
}

namespace vhui::window {

constexpr const char* NewGameMenuId = "new_game_menu";

glimmerix::ui::UiState* createNewGameMenu();

} // namespace vhui::window
