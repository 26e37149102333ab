// The options windows. Over a running map, "options_menu": the options category "cat_settings"
// (save, load, settings, keyboard, controller, and "leave_game", which asks and then saves into
// the autosave slots and returns to the main menu) and the encyclopedia "cat_helppage"; it closes
// with "menu.options" too and reopens, for the rest of the program run, on the page it was left
// at. From the main menu: the settings, keyboard, controller and legal information tabs, titled
// by text.
#pragma once

#include "ui/window/WindowBaseWidget.h"

namespace game::scenes::mapscene {
class MapSceneView;
}

namespace vhui::window {

constexpr const char* OptionsMenuId = "options_menu";
constexpr const char* OptionsMenuCloseCommand = "menu.options";
constexpr const char* OptionsCategoryId = "cat_settings";
constexpr const char* OptionsCategoryTitle = "T_STATISTICS_MENU_SUBCATEGORY_OPTIONS";
constexpr const char* OptionsCategoryIcon = "tab_icon_settings.png";
constexpr const char* OptionsCategoryBackground = "ingame_menu_background_settings.png";
constexpr const char* SaveGameTabId = "save_game";
constexpr const char* SaveGameTabTitle = "T_STATISTICS_MENU_SUBCATEGORY_SAVE";
constexpr const char* LoadGameTabId = "load_game";
constexpr const char* IngameSettingsTabId = "settings";
constexpr const char* IngameSettingsTabTitle = "T_STATISTIC_MENU_CATEGORY_SETTINGS";
constexpr const char* LeaveGameTabId = "leave_game";
constexpr const char* LeaveGameTabTitle = "T_STATISTICS_MENU_SUBCATEGORY_OPTIONS_EXIT";
constexpr const char* LeaveGameQuestion = "T_GAME_QUESTION_LEAVE";
constexpr const char* LeaveUnsavedQuestion = "T_GAME_QUESTION_LEAVE_UNSAVED";

// The page the last options window over a map showed when it closed; empty at start.
extern PageReference lastOptionsMenuPage;
void rememberOptionsMenuPage(PageReference path);

// The action of "leave_game": asks "T_GAME_QUESTION_LEAVE" on the window's stack; yes saves and
// leaves through the map scene. A game that cannot save asks "T_GAME_QUESTION_LEAVE_UNSAVED",
// whose yes leaves without saving. Answers HandledNoRepeat, so the tab's page is not entered.
glimmerix::ui::Command::Result askLeaveGame(const PageContext& context);

// The window over the map scene, opened at the path when it is not empty.
WindowBaseWidget* createOptionsMenu(game::scenes::mapscene::MapSceneView* scene, PageReference path);
WindowBaseWidget* createOptionsMenuAtLastPage(game::scenes::mapscene::MapSceneView* scene);
// The same for a given context (tests build it without a map scene).
WindowBaseWidget* createOptionsMenuFor(const PageContext& context, PageReference path);

// The main menu's options window.
WindowBaseWidget* createMainOptionsMenu();

} // namespace vhui::window
