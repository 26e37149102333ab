#include "ui/buildmenu/BuildMenu.h"

#include "scenes/mapscene/MapScene.h"
#include "ui/menus/TitlePage.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui::window {

namespace {

WindowBaseWidget* titledWindow(game::scenes::mapscene::MapScene* scene, const char* id, const Tab& tab,
                               const char* closeCommand)
{
    PageContext context;
    context.scene = scene;
    context.gameInstance = scene ? scene->getGameInstance() : nullptr;
    WindowBaseWidget* window = WindowBaseWidget::create(context, {tab});
    if (!window) {
        return nullptr;
    }
    window->setId(id);
    if (closeCommand) {
        window->addCloseCommand(closeCommand);
    }
    window->getTabBar()->showTextOnly();
    return window;
}

} // namespace

WindowBaseWidget* createBuildMenu(game::scenes::mapscene::MapScene* scene)
{
    return titledWindow(scene, BuildMenuId,
                        Tab(BuildTabId, "", "T_MENU_ACTIONS_BUILDMENU", TitlePage::factory()),
                        "menu.buildmenu");
}

WindowBaseWidget* createBuildMenu(const game::map::BuildingClass*, BuildRequest,
                                  game::scenes::mapscene::MapScene* scene)
{
    // The entry of the class and the request go to the build menu's pages once they exist.
    return createBuildMenu(scene);
}

} // namespace vhui::window
