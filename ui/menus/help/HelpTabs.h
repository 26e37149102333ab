// The help category of the options window ("cat_helppage", "T_ENCYCLOPEDIA"): a tabbed page of
// the ten topic tabs, each making its topic page.
#pragma once

#include "ui/window/Tab.h"

#include <vector>

namespace vhui::window {

constexpr const char* HelpCategoryId = "cat_helppage";
constexpr const char* HelpCategoryTitle = "T_ENCYCLOPEDIA";
constexpr const char* HelpCategoryIcon = "tab_icon_helppage.png";
constexpr const char* HelpCategoryBackground = "ingame_menu_background_helppage.png";
constexpr const char* HelpTabIcon = "subcat_icon_options_settings.png";

// The ten topic tabs, in order.
std::vector<Tab> createHelpTabs();
Tab createHelpCategoryTab();

} // namespace vhui::window
