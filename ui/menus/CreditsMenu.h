// The credits window: the makers' lines and a button back.
#pragma once

namespace glimmerix::ui {
class UiState;
}

namespace vhui::window {

constexpr const char* CreditsMenuId = "credits_menu";

glimmerix::ui::UiState* createCreditsMenu();

} // namespace vhui::window
