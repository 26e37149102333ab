/*
 * Assembles the options windows out of tabs: one with an options and a help category for a running
 * game, and a flat one for the main menu. The in-game functions all end in createOptionsMenuFor(),
 * which has the window report its page on closing; that page is kept in lastOptionsMenuPage, where
 * createOptionsMenuAtLastPage() picks it up. Choosing the leave tab runs askLeaveGame(), which
 * asks on the window's own stack.
 */
#include "ui/menus/OptionsMenu.h"

#include "framework/l10n/Localization.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/LeaveGameToMenuPage.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/menus/help/HelpTabs.h"
#include "ui/menus/info/LegalInformationPage.h"
#include "ui/menus/saves/SaveDescriptions.h"
#include "ui/menus/saves/SaveGameGroupLoadPage.h"
#include "ui/menus/saves/SaveGameSavePage.h"
#include "ui/menus/window/OptionsTabs.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/SimpleMessagePage.h"
#include "ui/window/TabBarWidget.h"

namespace vhui::window {

// Belongs to no window or scene, so the remembered page outlasts both.
PageReference lastOptionsMenuPage;

void rememberOptionsMenuPage(PageReference path)
{
    lastOptionsMenuPage = std::move(path);
}

// Returns as soon as the question is put; whatever happens next is done by the callback on yes.
// The callbacks hold a plain pointer to the scene, so the scene has to outlive the question.
glimmerix::ui::Command::Result askLeaveGame(const PageContext& context)
{
    glimmerix::ui::UiStack* stack = context.window ? context.window->getStack() : nullptr;
    game::scenes::mapscene::MapSceneView* scene = context.scene;
    if (!varnholt::VarnholtSaveGameUtil::getSavingOffReason().empty()) {
        // Nothing can be saved: the question says so, and yes leaves at once.
        askQuestion(stack, qvutil::Localization::getTextRef(LeaveUnsavedQuestion), [scene]() {
            if (scene) {
                scene->exitToMainMenu();
            }
        });
        return glimmerix::ui::Command::HandledNoRepeat;
    }
    // When saving is possible, yes calls saveGame() rather than exitToMainMenu().
    askQuestion(stack, qvutil::Localization::getTextRef(LeaveGameQuestion), [scene]() {
        if (scene) {
            scene->saveGame();
        }
    });
    return glimmerix::ui::Command::HandledNoRepeat;
}

namespace {

Tab createIngameLoadTab()
{
    PageFactory factory = [](const Tab& tab, PageContext context) -> PageView* {
        class Made : public SaveGameGroupLoadPageFromIngame {};
        Made* page = new (std::nothrow) Made();
        if (!page) {
            return nullptr;
        }
        // The page gets its tab and context before init() runs. If init() fails, the page is not
        // autoreleased yet and has to be deleted here.
        page->setup(tab, context);
        if (!page->init()) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        return nameAfterTab(page, tab);
    };
    return Tab(LoadGameTabId, SaveLoadIcon, LoadTabTitle, std::move(factory));
}

Tab createOptionsCategoryTab()
{
    std::vector<Tab> tabs;
    // A game that cannot save says so on its save page, in place of the slots.
    PageFactory savePage = [slots = makePageFactory<SaveGameSavePage>()](const Tab& tab,
                                                                         PageContext context) -> PageView* {
        // Asked each time the page is made, not once when the tab is, so the choice between slots
        // and notice follows the state at that moment.
        const std::string off = SaveDescriptions::noDataFolderNotice();
        return off.empty() ? slots(tab, context) : SimpleMessagePage::create(tab, context, off);
    };
    tabs.emplace_back(SaveGameTabId, SaveLoadIcon, SaveGameTabTitle, std::move(savePage));
    tabs.push_back(createIngameLoadTab());
    tabs.push_back(
        makeTab(IngameSettingsTabId, SettingsIcon, IngameSettingsTabTitle, createSettingsPageFactory()));
    tabs.push_back(createKeyboardTab());
    tabs.push_back(
        makeTab(ControllerTabId, ControllerIcon, ControllerTabTitle, createControllerPageFactory()));
    Tab leave =
        makeTab(LeaveGameTabId, SettingsIcon, LeaveGameTabTitle, makePageFactory<LeaveGameToMenuPage>());
    // Has to be set before push_back(), which stores a copy of the tab; a handler set later would
    // miss the one in the list.
    leave.setActionHandler(askLeaveGame);
    tabs.push_back(leave);
    return makeCategoryTab(OptionsCategoryId, OptionsCategoryIcon, OptionsCategoryTitle,
                           OptionsCategoryBackground, std::move(tabs));
}

// Lets null through, so the result of a create call can be handed in directly.
WindowBaseWidget* finishMainWindow(WindowBaseWidget* window)
{
    if (window) {
        window->setHeaderVisible(false);
        window->getTabBar()->showTextOnly();
    }
    return window;
}

} // namespace

WindowBaseWidget* createOptionsMenuFor(const PageContext& context, PageReference path)
{
    const std::vector<Tab> tabs{createOptionsCategoryTab(), createHelpCategoryTab()};
    WindowBaseWidget* window = WindowBaseWidget::create(context, tabs);
    if (!window) {
        return nullptr;
    }
    window->setId(OptionsMenuId);
    window->setHeaderVisible(false);
    window->addCloseCommand(OptionsMenuCloseCommand);
    window->setOnClosed(rememberOptionsMenuPage);
    // An empty path leaves the window on the page it opens with by itself.
    if (!path.empty()) {
        window->openTabPath(std::move(path));
    }
    return window;
}

// Without a scene the game instance is null as well, and the window is still made.
WindowBaseWidget* createOptionsMenu(game::scenes::mapscene::MapSceneView* scene, PageReference path)
{
    PageContext context;
    context.scene = scene;
    context.gameInstance = scene ? scene->getGameInstance() : nullptr;
    return createOptionsMenuFor(context, std::move(path));
}

// The path is copied, so the remembered page stays until a closing window replaces it.
WindowBaseWidget* createOptionsMenuAtLastPage(game::scenes::mapscene::MapSceneView* scene)
{
    return createOptionsMenu(scene, lastOptionsMenuPage);
}

// Uses an empty context, as no map belongs to it. No closing handler is set, so pages visited here
// do not change what the in-game window remembers.
WindowBaseWidget* createMainOptionsMenu()
{
    const std::vector<Tab> tabs{createSettingsTab(), createKeyboardTab(), createControllerTab(),
                                createLegalInformationTab()};
    return finishMainWindow(WindowBaseWidget::create(PageContext(), tabs));
}

} // namespace vhui::window
