#include "ui/menus/IngameMenu.h"

#include "scenes/mapscene/MapScene.h"
#include "ui/menus/TitlePage.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui::window {

namespace {

constexpr const char* IngameTabTitles[] = {"T_STATISTIC_MENU_CATEGORY_QUESTS",
                                           "T_STATISTIC_MENU_CATEGORY_STOCK",
                                           "T_STATISTIC_MENU_CATEGORY_RESEARCH",
                                           "T_STATISTIC_MENU_CATEGORY_STATISTICS",
                                           "T_STATISTIC_MENU_CATEGORY_HAPPINESS_FINANCES",
                                           "T_STATISTIC_MENU_CATEGORY_MILITARY"};

} // namespace

WindowBaseWidget* createIngameMenu(game::scenes::mapscene::MapScene* scene, const PageReference& path)
{
    if (!scene) {
        return nullptr;
    }
    std::vector<Tab> tabs;
    // Filled in once the window exists; the buttons' actions reach it through it.
    auto window = std::make_shared<WindowBaseWidget*>(nullptr);
    const std::vector<TitlePage::Button> buttons{
        {IngameContinueId, "{T_MENU_CONTINUE}",
         [window]() {
             if (*window) {
                 (*window)->close();
             }
         }},
        {IngameSaveAndExitId, "{T_GAME_MENU_SAVE_AND_EXIT}", [scene]() { scene->saveGame(); }},
        {IngameExitId, "{T_GAME_MENU_EXIT_WITHOUT_SAVING}", [scene]() { scene->exitToMainMenu(); }}};
    for (size_t i = 0; i < std::size(IngameTabIds); ++i) {
        tabs.emplace_back(IngameTabIds[i], "", IngameTabTitles[i], TitlePage::factory(buttons));
    }
    PageContext context;
    context.scene = scene;
    context.gameInstance = scene->getGameInstance();
    WindowBaseWidget* created = WindowBaseWidget::create(context, tabs);
    if (!created) {
        return nullptr;
    }
    *window = created;
    created->setId(IngameMenuId);
    created->addCloseCommand("menu.ingame");
    created->getTabBar()->showTextOnly();
    created->openTabPath(path);
    return created;
}

} // namespace vhui::window
