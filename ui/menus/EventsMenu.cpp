#include "ui/menus/EventsMenu.h"

#include "scenes/mapscene/MapScene.h"
#include "ui/menus/TitlePage.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui::window {

WindowBaseWidget* createEventsMenu(game::scenes::mapscene::MapScene* scene)
{
    if (!scene) {
        return nullptr;
    }
    PageContext context;
    context.scene = scene;
    context.gameInstance = scene->getGameInstance();
    WindowBaseWidget* window = WindowBaseWidget::create(
        context, {Tab(TicketListTabId, "", "T_EVENTS_MENU_TICKET_LIST", TitlePage::factory())});
    if (!window) {
        return nullptr;
    }
    window->setId(EventsMenuId);
    window->addCloseCommand("menu.eventsmenu");
    window->getTabBar()->showTextOnly();
    return window;
}

} // namespace vhui::window
