#include "ui/buildmenu/BuildMenu.h"

#include "game/world/Building.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/modes/BuildingViewMode.h"
#include "ui/framework/Action.h"
#include "ui/hud/VarnholtGameUi.h"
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

WindowBaseWidget* createContextMenu(game::map::Building* building, game::scenes::mapscene::MapScene* scene)
{
    if (!building) {
        return nullptr;
    }
    WindowBaseWidget* window = titledWindow(
        scene, ContextMenuId, Tab(ContextInfoTabId, "", building->getName(), TitlePage::factory()), nullptr);
    if (window && scene) {
        // Until the context menu's pages exist: the buildings of this kind, in the building view.
        glimmerix::ui::Action buildings(BuildingsOfKindCommand);
        buildings.setText(BuildingsOfKindText);
        buildings.setHandler([scene, building] {
            if (game::scenes::mapscene::VarnholtGameUi* ui = scene->getGameUi()) {
                ui->pushBuildingView(game::scenes::mapscene::BuildingViewMode::buildingsOfKind(building));
            }
        });
        window->addAction(buildings);
    }
    return window;
}

} // namespace vhui::window
