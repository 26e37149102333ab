/*
 * Makes a new credits window through the widget factory on each call.
 */
#include "ui/menus/CreditsMenu.h"

#include "ui/menus/info/CreditsWindow.h"

namespace vhui::window {

glimmerix::ui::UiState* createCreditsMenu()
{
    return glimmerix::ui::Widget::create<CreditsWindow>();
}

} // namespace vhui::window
