/*
 * Pairs each help topic with a factory for its page and gathers the resulting tabs under one
 * category tab. The position in the topic table doubles as the HelpTopicIndex, so a tab's title
 * and its page's blocks come from the same entry.
 */
#include "ui/menus/help/HelpTabs.h"

#include "ui/menus/help/HelpTopicPages.h"
#include "ui/window/MenuWindowPattern.h"

namespace vhui::window {

namespace {

PageFactory helpFactoryOf(std::size_t topic)
{
    switch (topic) {
    case HelpTutorial:
        return makePageFactory<HelpTutorialPage>();
    case HelpBuildings:
        return makePageFactory<HelpBuildingsPage>();
    case HelpTownies:
        return makePageFactory<HelpTowniesPage>();
    case HelpResources:
        return makePageFactory<HelpResourcesPage>();
    case HelpDisasters:
        return makePageFactory<HelpDisastersPage>();
    case HelpTrading:
        return makePageFactory<HelpTradingPage>();
    case HelpSatisfactions:
        return makePageFactory<HelpSatisfactionsPage>();
    case HelpResearch:
        return makePageFactory<HelpResearchPage>();
    case HelpMilitary:
        return makePageFactory<HelpMilitaryPage>();
    // HelpWeather lands here, and so would an index beyond it: a new topic needs its own case, or
    // its tab opens the weather page.
    default:
        return makePageFactory<HelpWeatherPage>();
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
    // The category's and its topics' titles are kept as text ids; the tab bar shows their texts.
    return Tab(HelpCategoryId, HelpCategoryIcon, HelpCategoryTitle, HelpCategoryBackground,
               createTabbedCategoryPage(createHelpTabs()));
}

} // namespace vhui::window
