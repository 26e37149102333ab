#include "ui/buildmenu/ContextMenuSharedPages.h"

#include "ui/menus/SimpleMessagePage.h"

namespace vhui::contextmenu {

namespace {

// Until the trade and stock pages exist, each of these tabs shows its title.
window::PageFactory titledStandIn()
{
    return [](const window::Tab& tab, window::PageContext context) -> window::PageView* {
        return SimpleMessagePage::create(tab, context, tab.getTitle());
    };
}

} // namespace

window::PageFactory sharedPageFactory(const std::string& tabId)
{
    if (tabId == "trade" || tabId == "auto_trade" || tabId == "trade_log" || tabId == "stock") {
        return titledStandIn();
    }
    return {};
}

} // namespace vhui::contextmenu
