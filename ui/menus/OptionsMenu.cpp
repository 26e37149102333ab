#include "ui/menus/OptionsMenu.h"

#include "framework/core/StringUtils.h"
#include "framework/l10n/choice/LanguageList.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/menus/LeaveGameToMenuPage.h"
#include "ui/menus/MenuWindowPattern.h"
#include "ui/menus/help/HelpTabs.h"
#include "ui/menus/info/LegalInformationPage.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/TabBarWidget.h"

namespace vhui::window {

using namespace glimmerix::ui;

namespace {

constexpr float ButtonGap = 12.0f;
constexpr float LanguageButtonWidth = 320.0f;

} // namespace

void LanguageSettingsPage::build()
{
    PageContentWidget::build();
    auto* column = vhui::makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setGap(ButtonGap);
    column->setHorizontalAlignment(AlignCentre);
    column->setChildHorizontalAlignment(AlignFill);
    column->setMargins(8.0f, 8.0f, 8.0f, 8.0f);
    for (const qvutil::Locale& locale : game::getAvailableLocales()) {
        auto* button = vhui::makeWidget<vhui::UiButtonWidget>();
        button->setId("language_" + locale.language);
        button->setText("{T_LANGUAGE_" + qvutil::toUpper(locale.language) + "}");
        button->getLabel()->setTextWidth(LanguageButtonWidth);
        button->setOnAction([this, locale]() {
            if (onChosen) {
                // A copy: the handler may close the window that holds this page.
                const LanguageHandler handler = onChosen;
                handler(locale);
            }
        });
        column->addChild(button);
        buttons.push_back(button);
    }
    selector = vhui::makeWidget<vhui::SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignCentre);
    selector->setContent(column);
    auto* scroller = vhui::makeWidget<vhui::UiScrollLayerWidget>();
    scroller->setHorizontalAlignment(AlignFill);
    scroller->setVerticalAlignment(AlignFill);
    scroller->setContent(selector);
    getContentBody()->setContent(scroller);
}

void LanguageSettingsPage::focusLanguage(const std::string& language)
{
    const std::string id = "language_" + language;
    for (Widget* button : buttons) {
        if (button->getId() == id && button->canTakeFocus(FocusNone)) {
            button->focusAncestors();
            button->focus(FocusNone);
            button->ensureVisible();
            return;
        }
    }
}

void focusLanguageInUse(WindowBaseWidget* window)
{
    if (auto* page = window ? dynamic_cast<LanguageSettingsPage*>(window->getCurrentPage()) : nullptr) {
        page->focusLanguage(game::getSelectedLocale().language);
    }
}

WindowBaseWidget* createOptionsMenu(const PageContext& context, const PageReference& path,
                                    LanguageHandler onLanguageChosen)
{
    const Tab settings(SettingsTabId, SettingsTabIcon, SettingsTabTitle,
                       [onLanguageChosen](const Tab& tab, PageContext pageContext) -> PageView* {
                           auto* page = PageView::createPage<LanguageSettingsPage>(tab, pageContext);
                           if (page) {
                               page->setId("options_settings");
                               page->setOnLanguageChosen(onLanguageChosen);
                           }
                           return page;
                       });
    std::vector<Tab> tabs{settings};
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
