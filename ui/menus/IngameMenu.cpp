/*
 * Builds the town-management window from a fixed tree of six categories and decides which page it
 * opens on. createIngameMenuAtLastPage gets a path from getIngameMenuOpeningPage, createIngameMenu
 * wraps the scene in a page context, and createIngameMenuFor makes the window, opens the path and
 * attaches the commands. On closing, the window hands its path to rememberIngameMenuPage, and that
 * global is the fallback for the next opening. Tab ids tie these parts together: shortcuts, path
 * search and remembered path all name tabs by them, so an id has to change everywhere at once.
 */
#include "ui/menus/IngameMenu.h"

#include "game/instance/GameInstance.h"
#include "game/quests/Objective.h"
#include "game/quests/ObjectivesUi.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "ui/menus/QuestListPage.h"
#include "ui/menus/ResearchOverviewPage.h"
#include "ui/menus/ResearchPages.h"
#include "ui/pages/AutoTradePage.h"
#include "ui/pages/BuildingsPage.h"
#include "ui/pages/HappinessDesiresPage.h"
#include "ui/pages/HappinessNeedsPage.h"
#include "ui/pages/HappinessOverviewPage.h"
#include "ui/pages/HappinessTaxesPage.h"
#include "ui/pages/InfluencesPage.h"
#include "ui/pages/MilitaryPages.h"
#include "ui/pages/StockPage.h"
#include "ui/pages/TownInfoPage.h"
#include "ui/pages/TradeLogPage.h"
#include "ui/pages/TradeMenuPageFactory.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/SimpleMessagePage.h"

#include <utility>

namespace vhui::window {

// Holds ids rather than pointers to tabs, so it stays usable after the window it came from is
// gone.
PageReference lastIngameMenuPage;

namespace {

// Pairs of command and category id. The ids go to openTabPath as they stand, so they have to match
// those in the category functions below: "menu.ingame.trade", for example, opens "cat_stock".
const std::pair<const char*, const char*> IngameShortcuts[] = {
    {"menu.ingame.quests", "cat_quests"},
    {"menu.ingame.trade", "cat_stock"},
    {"menu.ingame.research", "cat_research"},
    {"menu.ingame.towninfo", "cat_statistics"},
    {"menu.ingame.happiness", "cat_happiness_finances"},
    {"menu.ingame.military", "cat_military"}};

// The sub-tabs of the categories, in their order.
std::vector<Tab> stockTabs()
{
    // Both the category tab and pathOfIngameView take their pages from this list, so a tab added
    // here is shown and can be found by its id. The same holds for the four lists below.
    return {createWarehousesTab(), createMerchantTab(), createTradeGuildTab(), createTradeLogTab()};
}

std::vector<Tab> happinessFinancesTabs()
{
    return {createHappinessOverviewTab(), createHappinessNeedsTab(), createHappinessDesiresTab(),
            createTaxesTab()};
}

std::vector<Tab> researchTabs()
{
    return {createResearchOverviewTab(), createResearchBuildingsTab(), createResearchFinancesTab(),
            createResearchPopulationTab(), createResearchMilitaryTab()};
}

std::vector<Tab> statisticsTabs()
{
    return {createInfluencesTab(), createTownInfoTab(), createBuildingsTab()};
}

std::vector<Tab> militaryTabs()
{
    return {createMilitaryOverviewTab(), createMilitaryBuildingsTab(), createMilitarySuppliesTab()};
}

} // namespace

void rememberIngameMenuPage(PageReference path)
{
    lastIngameMenuPage = std::move(path);
}

// Walks a temporary copy of the menu's tab tree. A category is compared before its own pages, and
// the first match ends the search: "cat_stock" gives {"cat_stock"}, "merchant" gives {"cat_stock",
// "merchant"}, and an unknown id gives an empty path.
PageReference pathOfIngameView(const std::string& id)
{
    // Has to name the same categories as createIngameMenuFor, or a path could point to a tab the
    // window lacks. Quests have no sub-tabs, so their list is empty and a quest's id is not looked
    // up here.
    const std::vector<std::pair<Tab, std::vector<Tab>>> categories = {
        {createQuestsCategoryTab(), {}},
        {createStockCategoryTab(), stockTabs()},
        {createHappinessFinancesCategoryTab(), happinessFinancesTabs()},
        {createResearchCategoryTab(), researchTabs()},
        {createStatisticsCategoryTab(), statisticsTabs()},
        {createMilitaryCategoryTab(), militaryTabs()}};
    for (const auto& [category, pages] : categories) {
        if (category.getId() == id) {
            return {id};
        }
        for (const Tab& page : pages) {
            if (page.getId() == id) {
                return {category.getId(), id};
            }
        }
    }
    return {};
}

// Goes through the active trackers in their order, and the first that yields a path wins, be it by
// a waiting reward or by an unopened view. A met quest further back therefore does not overtake a
// running one in front of it that waits for a page of this menu.
PageReference getIngameMenuOpeningPage(game::GameInstance* game)
{
    // Without a game or its quest handler there is no quest to follow, which leaves the remembered
    // page.
    game::QuestHandler* quests = game ? game->getQuestHandler() : nullptr;
    if (!quests) {
        return lastIngameMenuPage;
    }
    for (const auto& tracker : quests->getActiveTrackers()) {
        const game::Quest* quest = tracker ? tracker->getQuest() : nullptr;
        // Hidden and ordinary quests do not steer the menu. A null tracker is skipped here too,
        // since it gives a null quest.
        if (!quest || !quest->visible || !quest->isKeyQuest) {
            continue;
        }
        // Tested before the InProgress check, which would skip a met quest. The quest's id stands
        // where other categories have the id of a sub-tab.
        if (tracker->getState() == game::QuestTracker::Successful) {
            // Met, its reward waits for the claim on its page.
            return {createQuestsCategoryTab().getId(), quest->id};
        }
        if (tracker->getState() != game::QuestTracker::InProgress) {
            continue;
        }
        for (const auto& objective : tracker->getObjectiveTrackers()) {
            // The cast gives null for any other kind of objective, so only one that waits for a
            // view to be opened can pass the test below. Reached ones are passed over so that the
            // next open one gets its turn.
            auto* view =
                objective ? dynamic_cast<game::ObjectiveUiViewOpened*>(objective->getObjective()) : nullptr;
            if (view && !objective->isReached()) {
                PageReference path = pathOfIngameView(view->getId());
                // A view that is not part of this menu gives an empty path. The search then goes
                // on to the next objective or quest instead of returning a path that opens
                // nothing.
                if (!path.empty()) {
                    return path;
                }
            }
        }
    }
    return lastIngameMenuPage;
}

Tab createQuestsCategoryTab()
{
    // The one category with a page of its own, made by makeTab; the other five pass their sub-tabs
    // to makeCategoryTab.
    return makeTab("cat_quests", "tab_icon_quest.png", "T_STATISTIC_MENU_CATEGORY_QUESTS",
                   "ingame_menu_background_quest.png", makePageFactory<QuestListPage>());
}

Tab createStockCategoryTab()
{
    return makeCategoryTab("cat_stock", "tab_icon_stock.png", "T_STATISTIC_MENU_CATEGORY_STOCK",
                           "ingame_menu_background_stock.png", stockTabs());
}

Tab createHappinessFinancesCategoryTab()
{
    return makeCategoryTab("cat_happiness_finances", "tab_icon_happiness.png",
                           "T_STATISTIC_MENU_CATEGORY_HAPPINESS_FINANCES",
                           "ingame_menu_background_happiness.png", happinessFinancesTabs());
}

Tab createResearchCategoryTab()
{
    return makeCategoryTab("cat_research", "tab_icon_research.png", "T_STATISTIC_MENU_CATEGORY_RESEARCH",
                           "ingame_menu_background_research.png", researchTabs());
}

Tab createStatisticsCategoryTab()
{
    return makeCategoryTab("cat_statistics", "tab_icon_statistics.png",
                           "T_STATISTIC_MENU_CATEGORY_STATISTICS", "ingame_menu_background_towninfo.png",
                           statisticsTabs());
}

Tab createMilitaryCategoryTab()
{
    return makeCategoryTab("cat_military", "tab_icon_military.png", "T_STATISTIC_MENU_CATEGORY_MILITARY",
                           "ingame_menu_background_military.png", militaryTabs());
}

Tab createWarehousesTab()
{
    return makeTab("warehouses", "subcat_icon_stock_warehouses.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_WAREHOUSES", makePageFactory<vhui::StockPage>());
}

Tab createMerchantTab()
{
    return makeTab("merchant", "subcat_icon_stock_merchant.png", "T_STATISTICS_MENU_SUBCATEGORY_MERCHANT",
                   vhui::TradeMenuPageFactory());
}

Tab createTradeGuildTab()
{
    return makeTab("tradeguild", "subcat_icon_stock_tradeguild.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_TRADEGUILD", vhui::AutoTradePageFactory());
}

Tab createTradeLogTab()
{
    // Its own icon, the one the trade guild's context menu gives the same page: beside the trade
    // guild's tab, the same picture would not tell the two apart.
    return makeTab("tradelog", "subcat_icon_description.png", "T_GAME_BUILDING_INFO_TRADEGUILD_AUTOTRADE",
                   vhui::TradeLogPageFactory());
}

Tab createHappinessOverviewTab()
{
    // The research and military overviews use the same title key. Only the id tells the three
    // apart, and it has to stay unique because pathOfIngameView stops at the first match.
    return makeTab("happiness_overview", "subcat_icon_happiness_overview.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_OVERVIEW", makePageFactory<vhui::HappinessOverviewPage>());
}

Tab createHappinessNeedsTab()
{
    return makeTab("happiness_needs", "subcat_icon_happiness_needs.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_NEEDS", makePageFactory<vhui::HappinessNeedsPage>());
}

Tab createHappinessDesiresTab()
{
    return makeTab("happiness_desires", "subcat_icon_happiness_desires.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_DESIRES", makePageFactory<vhui::HappinessDesiresPage>());
}

Tab createTaxesTab()
{
    // The id lacks the "happiness_" prefix of its siblings, so an objective that waits for this
    // page has to name it "taxes".
    return makeTab("taxes", "subcat_icon_happiness_taxes.png", "T_STATISTICS_MENU_SUBCATEGORY_TAXES",
                   makePageFactory<vhui::HappinessTaxesPage>());
}

Tab createResearchOverviewTab()
{
    return makeTab("research_overview", "subcat_icon_research_overview.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_OVERVIEW", makePageFactory<vhui::ResearchOverviewPage>());
}

Tab createResearchBuildingsTab()
{
    return makeTab("research_buildings", "subcat_icon_research_buildings.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_BUILDINGS", makePageFactory<vhui::ResearchBuildingsPage>());
}

Tab createResearchFinancesTab()
{
    return makeTab("research_finances", "subcat_icon_research_finances.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_FINANCES", makePageFactory<vhui::ResearchFinancesPage>());
}

Tab createResearchPopulationTab()
{
    return makeTab("research_population", "subcat_icon_research_population.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_POPULATION",
                   makePageFactory<vhui::ResearchPopulationPage>());
}

Tab createResearchMilitaryTab()
{
    // Uses the title key of the military category, while its own id keeps it apart from
    // "cat_military" and the tabs there.
    return makeTab("research_military", "subcat_icon_research_military.png",
                   "T_STATISTIC_MENU_CATEGORY_MILITARY", makePageFactory<vhui::ResearchMilitaryPage>());
}

Tab createInfluencesTab()
{
    return makeTab("statistics_influences", "subcat_icon_statistics_influences.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_INFLUENCES", makePageFactory<vhui::InfluencesPage>());
}

Tab createTownInfoTab()
{
    return makeTab("statistics_towninfo", "subcat_icon_statistics_towninfo.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_TOWN_INFO", makePageFactory<vhui::TownInfoPage>());
}

Tab createBuildingsTab()
{
    // Shares its title key with the research buildings tab; the military buildings tab has a key
    // of its own.
    return makeTab("statistics_buildings", "subcat_icon_statistics_buildings.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_BUILDINGS", makePageFactory<vhui::BuildingsPage>());
}

Tab createMilitaryOverviewTab()
{
    return makeTab("military_overview", "subcat_icon_military_overview.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_OVERVIEW", makePageFactory<vhui::MilitaryOverviewPage>());
}

Tab createMilitaryBuildingsTab()
{
    return makeTab("military_buildings", "subcat_icon_military_buildings.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_MILITARY_BUILDINGS",
                   makePageFactory<vhui::MilitaryBuildingsPage>());
}

Tab createMilitarySuppliesTab()
{
    return makeTab("military_supplies", "subcat_icon_military_supplies.png",
                   "T_STATISTICS_MENU_SUBCATEGORY_SUPPLIES", makePageFactory<vhui::MilitarySuppliesPage>());
}

WindowBaseWidget* createIngameMenuFor(const PageContext& context, PageReference path)
{
    // The first entry is the one an empty path leaves showing, so moving the quests away from the
    // front changes the default page.
    const std::vector<Tab> tabs{
        createQuestsCategoryTab(),   createStockCategoryTab(),      createHappinessFinancesCategoryTab(),
        createResearchCategoryTab(), createStatisticsCategoryTab(), createMilitaryCategoryTab()};
    WindowBaseWidget* window = WindowBaseWidget::create(context, tabs);
    if (!window) {
        return nullptr;
    }
    window->setId(IngameMenuId);
    window->setHeaderVisible(false);
    window->addCloseCommand(IngameMenuCloseCommand);
    // A free function that writes a global, so the callback depends on no object that goes away
    // with the window.
    window->setOnClosed(rememberIngameMenuPage);
    if (!path.empty()) {
        window->openTabPath(std::move(path));
    }
    for (const auto& [command, category] : IngameShortcuts) {
        glimmerix::ui::Action action(command);
        // The lambda needs a copy under a plain name, because C++17 does not let it capture a
        // structured binding. The path is made of strings anyway.
        const std::string id = category;
        // The handler keeps a plain window pointer, so the action must not outlive the window it
        // is added to. The path has one element: a shortcut names a category and no page in it.
        action.setHandler([window, id]() { window->openTabPath({id}); });
        action.hide();
        window->addAction(action);
    }
    return window;
}

WindowBaseWidget* createIngameMenu(game::scenes::mapscene::MapSceneView* scene, PageReference path)
{
    if (!scene) {
        return nullptr;
    }
    return createIngameMenuFor(PageContext{nullptr, scene, 0, scene->getGameInstance()}, std::move(path));
}

WindowBaseWidget* createIngameMenuAtLastPage(game::scenes::mapscene::MapSceneView* scene)
{
    // The test only guards the getGameInstance call. With a null scene an opening page is still
    // worked out, and createIngameMenu then returns null.
    return createIngameMenu(scene, getIngameMenuOpeningPage(scene ? scene->getGameInstance() : nullptr));
}

} // namespace vhui::window
