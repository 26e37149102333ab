/*
 * Wraps the single load tab in a window that has no map or game behind it, showing a text-only tab
 * bar instead of a header.
 */
#include "ui/menus/LoadGameMenu.h"

#include "ui/menus/window/OptionsTabs.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui::window {

WindowBaseWidget* createLoadGameMenu(SaveGamesOwner* owner)
{
    WindowBaseWidget* window = WindowBaseWidget::create(PageContext(), {createLoadTab(owner)});
    if (window) {
        window->setHeaderVisible(false);
        window->setTabBarVisible(true);
        window->getTabBar()->showTextOnly();
    }
    return window;
}

} // namespace vhui::window
