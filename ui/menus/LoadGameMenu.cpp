#include "ui/menus/LoadGameMenu.h"

#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "scenes/LoadingSceneGame.h"
#include "ui/menus/GameStart.h"
#include "ui/menus/MenuListWindow.h"

#include <algorithm>

namespace vhui::window {

glimmerix::ui::UiState* createLoadGameMenu()
{
    std::vector<std::shared_ptr<game::SaveGame>> saves;
    for (const auto& group : varnholt::SaveGameGroup::listAll()) {
        if (const std::shared_ptr<game::SaveGame>& save = group->getLastSave()) {
            // A save whose header does not read is still offered; loading it says why it fails.
            save->readHeader();
            saves.push_back(save);
        }
    }
    std::stable_sort(saves.begin(), saves.end(),
                     [](const auto& a, const auto& b) { return a->getTime() > b->getTime(); });
    auto window = std::make_shared<MenuListWindow*>(nullptr);
    std::vector<MenuListWindow::Entry> entries;
    for (const std::shared_ptr<game::SaveGame>& save : saves) {
        MenuListWindow::Entry entry;
        entry.id = save->getDirectory().getPath();
        entry.text = save->getName().empty() ? save->getDirectory().getName() : save->getName();
        entry.action = [save, window]() {
            startLoadingScene(LoadingSceneGame::createWithSaveGame(save),
                              *window ? (*window)->getStack() : nullptr);
        };
        entries.push_back(entry);
    }
    MenuListWindow* created = MenuListWindow::create(LoadGameMenuId, "T_MAIN_MENU_LOADGAME", entries);
    *window = created;
    return created;
}

} // namespace vhui::window
