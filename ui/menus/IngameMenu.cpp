#include "ui/menus/IngameMenu.h"

#include "scenes/mapscene/MapScene.h"
#include "ui/menus/MenuListWindow.h"

#include <memory>

namespace vhui::window {

glimmerix::ui::UiState* createIngameMenu(game::scenes::mapscene::MapScene* scene)
{
    if (!scene) {
        return nullptr;
    }
    auto window = std::make_shared<MenuListWindow*>(nullptr);
    std::vector<MenuListWindow::Entry> entries{
        {"{T_MENU_CONTINUE}",
         [window]() {
             if (*window) {
                 (*window)->close();
             }
         },
         IngameContinueId},
        {"{T_GAME_MENU_SAVE_AND_EXIT}", [scene]() { scene->saveGame(); }, IngameSaveAndExitId},
        {"{T_GAME_MENU_EXIT_WITHOUT_SAVING}", [scene]() { scene->exitToMainMenu(); }, IngameExitId}};
    MenuListWindow* created = MenuListWindow::create(IngameMenuId, "T_GAME_MENU_TITLE", entries);
    *window = created;
    return created;
}

} // namespace vhui::window
