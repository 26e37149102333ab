// The credits window (a CreditsWindow), as the main menu opens it.
#pragma once

namespace glimmerix::ui {
class UiState;
}

namespace vhui::window {

constexpr const char* CreditsMenuId = "credits_menu";

glimmerix::ui::UiState* createCreditsMenu();

} // namespace vhui::window
