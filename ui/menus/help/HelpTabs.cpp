#include "ui/menus/help/HelpTabs.h"

#include "ui/menus/help/HelpTopicPages.h"
#include "ui/window/PageContentTabbedWidget.h"

namespace vhui::window {

namespace {

template <typename Page> PageFactory helpPageFactory()
{
    return [](const Tab& tab, PageContext context) -> PageView* {
        auto* page = PageView::createPage<Page>(tab, context);
        if (page) {
            page->setId(tab.getId());
            page->setTitle(tab.getTitle());
        }
        return page;
    };
}

PageFactory helpFactoryOf(std::size_t topic)
{
    switch (topic) {
    case HelpTutorial:
        return helpPageFactory<HelpTutorialPage>();
    case HelpBuildings:
        return helpPageFactory<HelpBuildingsPage>();
    case HelpTownies:
        return helpPageFactory<HelpTowniesPage>();
    case HelpResources:
        return helpPageFactory<HelpResourcesPage>();
    case HelpDisasters:
        return helpPageFactory<HelpDisastersPage>();
    case HelpTrading:
        return helpPageFactory<HelpTradingPage>();
    case HelpSatisfactions:
        return helpPageFactory<HelpSatisfactionsPage>();
    case HelpResearch:
        return helpPageFactory<HelpResearchPage>();
    case HelpMilitary:
        return helpPageFactory<HelpMilitaryPage>();
    default:
        return helpPageFactory<HelpWeatherPage>();
    }
}

} // namespace

std::vector<Tab> createHelpTabs()
{
    std::vector<Tab> tabs;
    const std::vector<HelpTopic>& topics = getHelpTopics();
    for (std::size_t i = 0; i < topics.size(); ++i) {
        tabs.emplace_back(topics[i].tabId, HelpTabIcon, topics[i].tabTitle, helpFactoryOf(i));
    }
    return tabs;
}

Tab createHelpCategoryTab()
{
    return Tab(HelpCategoryId, HelpCategoryIcon, HelpCategoryTitle, HelpCategoryBackground,
               makeTabbedPageFactory(createHelpTabs()));
}

} // namespace vhui::window
