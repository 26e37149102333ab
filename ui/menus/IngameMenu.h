// The in-game menu ("ingame_menu"): the town-management window over the running map, six
// categories as icon tabs (quests, stock and trade, happiness and finances, research,
// statistics, military), five of them with sub-tabs. Opened at a path of tab ids (outermost
// first) or, without one, at the page a running step of the tutorial or a scenario names (the
// page it waits to see opened, the quest whose reward waits for its claim), else at the page shown
// when an in-game menu was last closed in this run; the category keys switch categories while it
// is open (hidden actions), "menu.ingame" closes it. Sub-tabs whose pages belong to the trade,
// statistics and military pages show their title until those pages exist.
#pragma once

#include "ui/window/PageContext.h"
#include "ui/window/Tab.h"
#include "ui/window/WindowBaseWidget.h"

namespace game {
class GameInstance;
namespace scenes::mapscene {
class MapSceneView;
}
} // namespace game

namespace vhui::window {

constexpr const char* IngameMenuId = "ingame_menu";
constexpr const char* IngameMenuCloseCommand = "menu.ingame";

// The path shown when the last in-game menu of this run closed; empty at start.
extern PageReference lastIngameMenuPage;
// The in-game menu's page-closed callback: keeps the path (an empty one too).
void rememberIngameMenuPage(PageReference path);

// A new window for the running map, opened at `path` (an empty path opens nothing, so the first
// category shows). Autoreleased; null without a scene or when it cannot be built.
WindowBaseWidget* createIngameMenu(game::scenes::mapscene::MapSceneView* scene, PageReference path = {});
// The same at the page getIngameMenuOpeningPage gives for the scene's game.
WindowBaseWidget* createIngameMenuAtLastPage(game::scenes::mapscene::MapSceneView* scene);
// Where the menu opens without a path: the first running key quest of the game that is met and
// waits for its claim gives its page of the quest list; the first that waits to see a category or
// page of the menu opened gives that page; else the remembered page.
PageReference getIngameMenuOpeningPage(game::GameInstance* game);
// The path of a category or page of the menu by its id (a category alone, a page after its
// category); empty for an id that names neither.
PageReference pathOfIngameView(const std::string& id);
// As createIngameMenu, for a page context made by the caller (its window and level are set by the
// window).
WindowBaseWidget* createIngameMenuFor(const PageContext& context, PageReference path);

// The categories.
Tab createQuestsCategoryTab();
Tab createStockCategoryTab();
Tab createHappinessFinancesCategoryTab();
Tab createResearchCategoryTab();
Tab createStatisticsCategoryTab();
Tab createMilitaryCategoryTab();
// The sub-tabs.
Tab createWarehousesTab();
Tab createMerchantTab();
Tab createTradeGuildTab();
Tab createTradeLogTab();
Tab createHappinessOverviewTab();
Tab createHappinessNeedsTab();
Tab createHappinessDesiresTab();
Tab createTaxesTab();
Tab createResearchOverviewTab();
Tab createResearchBuildingsTab();
Tab createResearchFinancesTab();
Tab createResearchPopulationTab();
Tab createResearchMilitaryTab();
Tab createInfluencesTab();
Tab createTownInfoTab();
Tab createBuildingsTab();
Tab createMilitaryOverviewTab();
Tab createMilitaryBuildingsTab();
Tab createMilitarySuppliesTab();

} // namespace vhui::window
