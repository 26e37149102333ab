/*
 * Builds the ticket window in two steps: createEventsMenu turns a scene into a page context, and
 * createEventsMenuFor makes the window from it and sets it up.
 */
#include "ui/menus/EventsMenu.h"

#include "ui/pages/TicketListPage.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/TabBarWidget.h"

namespace vhui::window {

Tab createTicketListTab()
{
    // The title is kept as it is: only the (hidden) title bar would show it.
    return Tab("ticket_list", "subcat_icon_buildinginfo.png", "TicketList", vhui::TicketListPageFactory());
}

WindowBaseWidget* createEventsMenuFor(const PageContext& context)
{
    WindowBaseWidget* window = WindowBaseWidget::create(context, {createTicketListTab()});
    // A failed creation has to end here, before the setters below use the pointer.
    if (!window) {
        return nullptr;
    }
    window->setId(EventsMenuId);
    window->setTabBarVisible(false);
    window->setHeaderVisible(false);
    window->getTabBar()->showTextOnly();
    window->setWindowSize(EventsMenuWidth, EventsMenuHeight);
    return window;
}

WindowBaseWidget* createEventsMenu(game::scenes::mapscene::MapSceneView* scene)
{
    if (!scene) {
        return nullptr;
    }
    // The null window and level 0 are filled in by the window itself.
    return createEventsMenuFor(PageContext{nullptr, scene, 0, scene->getGameInstance()});
}

} // namespace vhui::window
