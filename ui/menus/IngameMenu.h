// The in-game menu: continue (closes it), save and exit (saves into the autosave slots and
// leaves for the main menu), and exit without saving.
#pragma once

namespace glimmerix::ui {
class UiState;
}

namespace game::scenes::mapscene {
class MapScene;
}

namespace vhui::window {

constexpr const char* IngameMenuId = "ingame_menu";
constexpr const char* IngameContinueId = "continue";
constexpr const char* IngameSaveAndExitId = "save_and_exit";
constexpr const char* IngameExitId = "exit";

glimmerix::ui::UiState* createIngameMenu(game::scenes::mapscene::MapScene* scene);

} // namespace vhui::window
