/*
 * Shows the tabs built from the scenario list in a window of default width but its own height.
 */
#include "ui/menus/NewGameMenu.h"

#include "ui/menus/scenarios/ScenarioTabs.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui::window {

WindowBaseWidget* createNewGameMenu()
{
    WindowBaseWidget* window =
        WindowBaseWidget::create(PageContext(), createScenarioSelectionTabs(loadScenarioList()));
    // A window that could not be made is passed on as null, so callers must check.
    if (window) {
        window->setWindowSize(WindowBaseWidget::DefaultWidth, NewGameMenuHeight);
        window->setHeaderVisible(false);
        window->getTabBar()->showTextOnly();
    }
    return window;
}

} // namespace vhui::window
