// The load window: one button per save group, newest first, each loading the group's newest save.
#pragma once

namespace glimmerix::ui {
class UiState;
}

namespace vhui::window {

constexpr const char* LoadGameMenuId = "load_game_menu";

glimmerix::ui::UiState* createLoadGameMenu();

} // namespace vhui::window
