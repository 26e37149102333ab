// The context menu's tabs onto the town's trade facilities: the merchant ("trade"), the trade
// guild's automatic trade ("auto_trade") and trade log ("trade_log") and the warehouses
// ("stock"). Their pages do not depend on the building; the in-game menu's stock category shows
// the same pages.
#pragma once

#include "ui/window/Tab.h"

#include <string>

namespace vhui::contextmenu {

// The page factory of one of the four tab ids; an empty factory for any other id.
window::PageFactory sharedPageFactory(const std::string& tabId);

} // namespace vhui::contextmenu
