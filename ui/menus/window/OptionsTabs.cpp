/*
 * Makes the tabs of the options and load windows, together with the factories that produce their
 * pages. A tab carries its factory, and the page is created when that factory is called with the
 * tab and a context. The load page is assembled by hand because it needs its owner before it is
 * initialised; the other pages come from the shared page template. The controller layout is picked
 * at the moment of the call, so a tab made earlier keeps its layout when the glyph style changes
 * later.
 */
#include "ui/menus/window/OptionsTabs.h"

#include "framework/controller/VHControllerManager.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/menus/controls/ControllerLayoutPage.h"
#include "ui/menus/controls/KeyboardLayoutPage.h"
#include "ui/menus/saves/SaveGameGroupListPage.h"
#include "ui/menus/settings/SettingsPage.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui::window {

PageFactory createSettingsPageFactory()
{
    return makePageFactory<SettingsPage>();
}

PageFactory createKeyboardPageFactory()
{
    return makePageFactory<KeyboardLayoutPage>();
}

PageFactory createControllerPageFactoryXBox()
{
    return makePageFactory<ControllerLayoutPageXBox>();
}

PageFactory createControllerPageFactoryPlaystation()
{
    return makePageFactory<ControllerLayoutPagePlaystation>();
}

void focusFirstSetting(WindowBaseWidget* window)
{
    // Each step passes a null on, so a missing window, another page being current, a page without
    // a table or a table without a focusable entry leaves the focus where it was.
    auto* page = window ? dynamic_cast<SettingsPage*>(window->getCurrentPage()) : nullptr;
    glimmerix::ui::TableLayoutWidget* table = page ? page->getSettingsTable() : nullptr;
    glimmerix::ui::Widget* first = table ? table->findEntryFocus(glimmerix::ui::FocusNone) : nullptr;
    if (first && first->canTakeFocus(glimmerix::ui::FocusNone)) {
        first->focusAncestors();
        first->focus(glimmerix::ui::FocusNone);
        first->ensureVisible();
    }
}

PageFactory createControllerPageFactory()
{
    // Any style other than PlaystationGlyphStyle gets the Xbox layout.
    return VHControllerManager::getInstance()->getGlyphStyle() == PlaystationGlyphStyle
               ? createControllerPageFactoryPlaystation()
               : createControllerPageFactoryXBox();
}

Tab createLoadTab(SaveGamesOwner* owner)
{
    // The factory keeps the owner as a plain pointer, so the owner has to outlive the tab and any
    // copy of this factory.
    PageFactory factory = [owner](const Tab& tab, PageContext context) -> PageView* {
        class Made : public SaveGameGroupListPage {};
        Made* page = new (std::nothrow) Made();
        if (!page) {
            return nullptr;
        }
        // Context and owner go in before init, so that they are there for whatever the page sets
        // up during it.
        page->setPageContext(tab, context, owner);
        if (!page->init()) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        return nameAfterTab(page, tab);
    };
    return makeTab(LoadTabId, SaveLoadIcon, LoadTabTitle, std::move(factory));
}

Tab createSettingsTab()
{
    return makeTab(SettingsTabId, SettingsIcon, SettingsTabTitle, createSettingsPageFactory());
}

Tab createControllerTabXBox()
{
    return Tab(ControllerTabId, ControllerIcon, ControllerTabTitle, createControllerPageFactoryXBox());
}

Tab createControllerTabPlaystation()
{
    return Tab(ControllerTabId, ControllerIcon, ControllerTabTitle, createControllerPageFactoryPlaystation());
}

Tab createControllerTab()
{
    return VHControllerManager::getInstance()->getGlyphStyle() == PlaystationGlyphStyle
               ? createControllerTabPlaystation()
               : createControllerTabXBox();
}

// Shares its icon with the controller tab; the id and the title tell the two apart.
Tab createKeyboardTab()
{
    return Tab(KeyboardTabId, ControllerIcon, KeyboardTabTitle, createKeyboardPageFactory());
}

} // namespace vhui::window
