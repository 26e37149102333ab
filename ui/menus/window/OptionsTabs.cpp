#include "ui/menus/window/OptionsTabs.h"

#include "ui/menus/MenuWindowPattern.h"
#include "ui/menus/SimpleMessagePage.h"
#include "ui/menus/saves/SaveGameGroupListPage.h"
#include "ui/toolkit/controller/VHControllerManager.h"

namespace vhui::window {

PageFactory createSettingsPageFactory(LanguageHandler onLanguageChosen)
{
    return [onLanguageChosen](const Tab& tab, PageContext context) -> PageView* {
        auto* page = PageView::createPage<LanguageSettingsPage>(tab, context);
        if (page) {
            nameAfterTab(page, tab);
            page->setOnLanguageChosen(onLanguageChosen);
        }
        return page;
    };
}

PageFactory createKeyboardPageFactory()
{
    return SimpleMessagePage::createFactory(KeyboardTabTitle);
}

PageFactory createControllerPageFactoryXBox()
{
    return SimpleMessagePage::createFactory(ControllerTabTitle);
}

PageFactory createControllerPageFactoryPlaystation()
{
    return SimpleMessagePage::createFactory(ControllerTabTitle);
}

PageFactory createControllerPageFactory()
{
    return VHControllerManager::getInstance()->getGlyphStyle() == PlaystationGlyphStyle
               ? createControllerPageFactoryPlaystation()
               : createControllerPageFactoryXBox();
}

Tab createLoadTab(SaveGamesOwner* owner)
{
    PageFactory factory = [owner](const Tab& tab, PageContext context) -> PageView* {
        class Made : public SaveGameGroupListPage {};
        Made* page = new (std::nothrow) Made();
        if (!page) {
            return nullptr;
        }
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

Tab createSettingsTab(LanguageHandler onLanguageChosen)
{
    return makeTab(SettingsTabId, SettingsIcon, SettingsTabTitle,
                   createSettingsPageFactory(std::move(onLanguageChosen)));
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

Tab createKeyboardTab()
{
    return Tab(KeyboardTabId, ControllerIcon, KeyboardTabTitle, createKeyboardPageFactory());
}

} // namespace vhui::window
