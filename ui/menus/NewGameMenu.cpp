#include "ui/menus/NewGameMenu.h"

#include "game/instance/Scenario.h"
#include "scenes/LoadingSceneGame.h"
#include "ui/menus/GameStart.h"
#include "ui/menus/MenuListWindow.h"

namespace vhui::window {

glimmerix::ui::UiState* createNewGameMenu()
{
    std::vector<MenuListWindow::Entry> entries;
    auto window = std::make_shared<MenuListWindow*>(nullptr);
    for (const std::shared_ptr<game::Scenario>& scenario : game::Scenario::loadAll()) {
        const std::string& mode = scenario->getMode();
        if (mode != "tutorial" && mode != "scenario" && mode != "sandbox") {
            continue;
        }
        MenuListWindow::Entry entry;
        entry.id = scenario->getId();
        entry.text = scenario->getTextId1().empty() ? scenario->getId() : "{" + scenario->getTextId1() + "}";
        entry.action = [scenario, window]() {
            startLoadingScene(LoadingSceneGame::createWithScenario(scenario),
                              *window ? (*window)->getStack() : nullptr);
        };
        entries.push_back(entry);
    }
    MenuListWindow* created = MenuListWindow::create(NewGameMenuId, "T_MENU_START", entries);
    *window = created;
    return created;
}

} // namespace vhui::window
