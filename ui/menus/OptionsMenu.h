// The options window ("options_menu"). Its first tab, "cat_settings", shows the settings page
// (language outside a game, hint bar, border scrolling, window mode, resolution, vertical sync,
// sound and volumes), then the keyboard layout "options_keyboard" and the controller layout
// "options_controller"; then the encyclopedia "cat_helppage" with its ten topics and the legal
// information "options_legal_information"; over a running map a further tab, "leave_game", saves
// and leaves or leaves without saving. The main menu's Options button and the game's options key
// open the same window.
#pragma once

#include "ui/window/WindowBaseWidget.h"

namespace vhui::window {

constexpr const char* OptionsMenuId = "options_menu";
constexpr const char* SettingsTabId = "cat_settings";
constexpr const char* SettingsTabTitle = "T_MENU_OPTIONS_SETTINGS";
// The tab shows its title only.
constexpr const char* SettingsTabIcon = "";

// Moves the focus of a pushed options window to the first row of its settings page (the language
// outside a game), when that page shows.
void focusFirstSetting(WindowBaseWidget* window);

// The window, opened at `path` when it names a tab; closes with "menu.options" too.
WindowBaseWidget* createOptionsMenu(const PageContext& context, const PageReference& path);

} // namespace vhui::window
