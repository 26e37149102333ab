#include "ui/menus/OptionsMenu.h"

#include "ui/framework/TableLayoutWidget.h"
#include "ui/menus/LeaveGameToMenuPage.h"
#include "ui/menus/MenuWindowPattern.h"
#include "ui/menus/controls/ControllerLayoutPage.h"
#include "ui/menus/controls/KeyboardLayoutPage.h"
#include "ui/menus/help/HelpTabs.h"
#include "ui/menus/info/LegalInformationPage.h"
#include "ui/menus/settings/SettingsPage.h"
#include "ui/window/TabBarWidget.h"

namespace vhui::window {

using namespace glimmerix::ui;

void focusFirstSetting(WindowBaseWidget* window)
{
    auto* page = window ? dynamic_cast<vhui::SettingsPage*>(window->getCurrentPage()) : nullptr;
    TableLayoutWidget* table = page ? page->getSettingsTable() : nullptr;
    Widget* first = table ? table->findEntryFocus(FocusNone) : nullptr;
    if (first && first->canTakeFocus(FocusNone)) {
        first->focusAncestors();
        first->focus(FocusNone);
        first->ensureVisible();
    }
}

WindowBaseWidget* createOptionsMenu(const PageContext& context, const PageReference& path)
{
    std::vector<Tab> tabs{
        makeTab(SettingsTabId, SettingsTabIcon, SettingsTabTitle,
                [](const Tab& tab, PageContext pageContext) -> PageView* {
                    RefPtr<vhui::SettingsPage> page = makePage<vhui::SettingsPage>(tab, pageContext);
                    if (page) {
                        page->setId("options_settings");
                    }
                    return page.get();
                }),
        makeTab("options_keyboard", "", "T_MENU_OPTIONS_KEYBOARD",
                makePageFactory<vhui::KeyboardLayoutPage>()),
        vhui::ControllerLayoutPage::makeTab("options_controller"),
    };
    if (context.scene) {
        // While a game runs: the way back to the main menu.
        tabs.push_back(makeTab(LeaveGameToMenuPage::TabId, "", LeaveGameToMenuPage::TabTitle,
                               makePageFactory<LeaveGameToMenuPage>()));
    }
    tabs.push_back(createHelpCategoryTab());
    tabs.push_back(createLegalInformationTab());
    WindowBaseWidget* window = WindowBaseWidget::create(context, tabs);
    if (!window) {
        return nullptr;
    }
    window->setId(OptionsMenuId);
    window->addCloseCommand("menu.options");
    window->getTabBar()->showTextOnly();
    window->openTabPath(path);
    return window;
}

} // namespace vhui::window
