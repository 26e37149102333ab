/*
 * Turns the scenario list into nested tabs. Each mode tab carries a factory for a tabbed page, and
 * each scenario in it carries a factory for its own page, so widgets are created only when a
 * factory is called. The factories own what they need by value.
 */
#include "ui/menus/scenarios/ScenarioTabs.h"

#include "game/instance/Scenario.h"
#include "ui/menus/scenarios/ScenarioPage.h"
#include "ui/menus/scenarios/ScenarioSelectionMenuTab.h"

namespace vhui::window {

std::vector<std::shared_ptr<game::Scenario>> loadScenarioList()
{
    return game::Scenario::loadAll();
}

// The scenario must not be null, as it is read at once. The factory's captured shared pointer
// keeps it alive for as long as the tab or a copy of it exists.
Tab createScenarioTab(const std::shared_ptr<game::Scenario>& scenario)
{
    PageFactory factory = [scenario](const Tab& tab, PageContext context) -> PageView* {
        // ScenarioPage's constructor is protected, and this local subclass makes it usable from a
        // free function.
        class Made : public ScenarioPage {};
        Made* page = new (std::nothrow) Made();
        if (!page) {
            return nullptr;
        }
        // This overload hands over the scenario; it has to come before the plain init below, which
        // sets up the widget.
        page->init(context, scenario);
        page->setPageContext(tab, context);
        if (!page->init()) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        page->setId(tab.getId());
        page->setTitle(tab.getTitle());
        return page;
    };
    const bool soldiers = scenario->isMilitary() && scenario->getMode() != "sandbox";
    return Tab(scenario->getId(), soldiers ? "info_icon_soldiers.png" : "", scenario->getTextId1(),
               scenario->getBanner(), std::move(factory));
}

Tab createScenarioKindTab(const std::vector<std::shared_ptr<game::Scenario>>& scenarios,
                          const std::string& mode, const std::string& title)
{
    std::vector<Tab> subTabs;
    for (const std::shared_ptr<game::Scenario>& scenario : scenarios) {
        // Null entries are dropped here, which keeps createScenarioTab's precondition.
        if (scenario && scenario->getMode() == mode) {
            subTabs.push_back(createScenarioTab(scenario));
        }
    }
    // The sub-tabs are captured as a copy, so the factory can run again after the scenario list is
    // gone.
    PageFactory factory = [subTabs](const Tab& tab, PageContext context) -> PageView* {
        class Made : public ScenarioSelectionMenuTabbedWidget {};
        Made* page = new (std::nothrow) Made();
        if (!page) {
            return nullptr;
        }
        page->setPageContext(tab, context);
        if (!page->init()) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        page->setTitle(tab.getTitle());
        page->setId(tab.getId());
        // Added only after init has succeeded, so a failed page is deleted without any buttons in
        // it.
        for (const Tab& subTab : subTabs) {
            addScenarioTab(page, subTab);
        }
        return page;
    };
    return Tab(mode, "", title, std::move(factory));
}

std::vector<Tab> createScenarioSelectionTabs(const std::vector<std::shared_ptr<game::Scenario>>& scenarios)
{
    return {createScenarioKindTab(scenarios, "tutorial", "T_GAME_MAP_CAMPAIGN_SUBTITLE"),
            createScenarioKindTab(scenarios, "scenario", "T_GAME_TAB_SCENARIO"),
            createScenarioKindTab(scenarios, "sandbox", "T_GAME_TAB_SANDBOX")};
}

} // namespace vhui::window
