// The tabs of the options windows and of the main menu's load window, each with the factory of its
// page: load (the save groups), settings, keyboard, controller (Xbox or PlayStation layout, by the
// glyph style when the tab is made) and the legal information. The in-game options window uses the
// keyboard tab and the settings and controller page factories too.
#pragma once

#include "ui/window/Tab.h"

namespace vhui {
class SaveGamesOwner;
}

namespace vhui::window {

class WindowBaseWidget;

constexpr const char* LoadTabId = "load";
constexpr const char* LoadTabTitle = "T_STATISTICS_MENU_SUBCATEGORY_LOAD";
constexpr const char* SaveLoadIcon = "subcat_icon_options_saveload_disc.png";
constexpr const char* SettingsTabId = "options_settings";
constexpr const char* SettingsTabTitle = "T_STATISTICS_MENU_SUBCATEGORY_OPTIONS";
constexpr const char* SettingsIcon = "subcat_icon_options_settings.png";
constexpr const char* ControllerTabId = "options_controller";
constexpr const char* ControllerTabTitle = "T_STATISTICS_MENU_SUBCATEGORY_CONTROLLER";
constexpr const char* ControllerIcon = "subcat_icon_options_controller.png";
constexpr const char* KeyboardTabId = "options_keyboard";
constexpr const char* KeyboardTabTitle = "T_OPTIONS_TAB_TITLE_KEYBOARD";
// The glyph style that shows the PlayStation layout.
constexpr int PlaystationGlyphStyle = 2;

// Moves the focus of a pushed window to the first row of its settings page (the language outside
// a game), when that page shows.
void focusFirstSetting(WindowBaseWidget* window);

// Page factories, one per page class; each page is named after its tab and titled with its title.
PageFactory createSettingsPageFactory();
PageFactory createKeyboardPageFactory();
PageFactory createControllerPageFactoryXBox();
PageFactory createControllerPageFactoryPlaystation();
// The Xbox or PlayStation factory by the controller manager's glyph style now.
PageFactory createControllerPageFactory();

// The load tab: its page lists the save groups; `owner` hears when groups are deleted.
Tab createLoadTab(SaveGamesOwner* owner);
Tab createSettingsTab();
Tab createControllerTabXBox();
Tab createControllerTabPlaystation();
// One of the two by the glyph style when the tab is made.
Tab createControllerTab();
Tab createKeyboardTab();

} // namespace vhui::window
