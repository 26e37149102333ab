#include "ui/menus/CreditsMenu.h"

#include "ui/menus/MenuListWindow.h"

#include <memory>

namespace vhui::window {

glimmerix::ui::UiState* createCreditsMenu()
{
    auto window = std::make_shared<MenuListWindow*>(nullptr);
    std::vector<MenuListWindow::Entry> entries{{"{T_CREDITS_TEXT}", nullptr, "credits_text"},
                                               {"{T_MENU_ACTIONS_BACK}",
                                                [window]() {
                                                    if (*window) {
                                                        (*window)->close();
                                                    }
                                                },
                                                "back"}};
    MenuListWindow* created = MenuListWindow::create(CreditsMenuId, "T_MENU_CREDITS", entries);
    *window = created;
    return created;
}

} // namespace vhui::window
