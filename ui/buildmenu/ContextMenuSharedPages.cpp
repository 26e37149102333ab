/*
 * Picks a page factory by exact comparison with the tab id, the first match winning; the three
 * trade pages bring factories of their own, while the stock page gets one from makePageFactory().
 */
#include "ui/buildmenu/ContextMenuSharedPages.h"

#include "ui/pages/AutoTradePage.h"
#include "ui/pages/StockPage.h"
#include "ui/pages/TradeLogPage.h"
#include "ui/pages/TradeMenuPageFactory.h"
#include "ui/window/MenuWindowPattern.h"

namespace vhui::contextmenu {

window::PageFactory sharedPageFactory(const std::string& tabId)
{
    if (tabId == "trade") {
        return TradeMenuPageFactory();
    }
    if (tabId == "auto_trade") {
        return AutoTradePageFactory();
    }
    if (tabId == "trade_log") {
        return TradeLogPageFactory();
    }
    if (tabId == "stock") {
        return window::makePageFactory<StockPage>();
    }
    return {};
}

} // namespace vhui::contextmenu
