/*
 * Turns the build-menu configuration into a tabbed window and chooses the page it opens on. Tabs
 * are made up front, pages later: createEntryTab gives a building or group a callback that makes
 * its page, and createBuildMenu nests those entry tabs in the callbacks of the category tabs. The
 * full menu and the one-building window both end in createWindow. Quest marks come from
 * isQuestTarget, asked both while choosing the opening page and while making tabs. Windows share
 * one piece of state, the remembered page, written when a full menu closes or through its setter.
 */
#include "ui/buildmenu/BuildMenu.h"

#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/instance/GameInstance.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/Objective.h"
#include "game/quests/ObjectivesBuildings.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"
#include "ui/buildmenu/BuildMenuPages.h"
#include "ui/buildmenu/BuildmenuTabbedWidget.h"
#include "ui/menus/TitlePage.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <cstdio>

namespace vhui::window {

namespace {

// Hands out a mutable reference to one path kept for the life of the process, so an assignment
// through it changes what later menus see. It starts empty, which createBuildMenu takes as no page
// to open.
PageReference& rememberedPage()
{
    static PageReference path;
    return path;
}

// A missing game or type list gives null just as a failed lookup can, so callers need a single
// null check.
const game::map::BuildingClass* findClass(game::GameInstance* game, const std::string& id)
{
    game::TypesList* types = game ? game->getTypes() : nullptr;
    return types ? types->findBuildingClass(id) : nullptr;
}

// The common last step of both kinds of window, which therefore share the same id, hidden header
// and close command. Pages later receive the scene and game through this context; either may be
// null.
WindowBaseWidget* createWindow(game::scenes::mapscene::MapSceneView* scene, game::GameInstance* game,
                               const std::vector<Tab>& tabs)
{
    loadBuildMenuImages();
    PageContext context;
    context.scene = scene;
    context.gameInstance = game;
    WindowBaseWidget* window = WindowBaseWidget::create(context, tabs);
    if (!window) {
        return nullptr;
    }
    window->setId(BuildMenuId);
    window->setHeaderVisible(false);
    window->addCloseCommand("menu.buildmenu");
    return window;
}

game::GameInstance* gameOf(game::scenes::mapscene::MapSceneView* scene)
{
    return scene ? scene->getGameInstance() : nullptr;
}

} // namespace

bool loadBuildMenuImages()
{
    // One frame stands for the whole sheet: while it is in the cache nothing is loaded, and once
    // the cache has dropped it the sheet is read again.
    if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(BuildMenuProbeImage)) {
        return true;
    }
    qvutil::SpriteSheetRequest sheet(qvutil::FilePath(BuildMenuSheet, qvutil::Resources), nullptr);
    // The probe name above ends in ".png", and the pages ask for their pictures by such names too,
    // so the frames have to keep that ending to be found.
    sheet.keepPngExtension = 1;
    return qvutil::loadSpriteSheet(sheet);
}

const PageReference& getRememberedBuildMenuPage()
{
    return rememberedPage();
}

void setRememberedBuildMenuPage(PageReference path)
{
    rememberedPage() = std::move(path);
}

// Searches the active trackers for a matching building objective and stops at the first hit. A
// null class or a game without a quest handler counts as not marked, so callers may pass the
// result of findClass unchecked.
bool isQuestTarget(const game::map::BuildingClass* buildingClass, game::GameInstance* game)
{
    game::QuestHandler* quests = game ? game->getQuestHandler() : nullptr;
    if (!buildingClass || !quests) {
        return false;
    }
    // The cast drops const for the selector call below; nothing here changes the class.
    auto* target = const_cast<game::map::BuildingClass*>(buildingClass);
    for (const auto& tracker : quests->getActiveTrackers()) {
        // Trackers in another state than 1, or whose quest is absent or hidden, are passed over
        // before their objectives are looked at.
        if (!tracker || tracker->getState() != 1 || !tracker->getQuest() || !tracker->getQuest()->visible) {
            continue;
        }
        for (const auto& objectiveTracker : tracker->getObjectiveTrackers()) {
            if (!objectiveTracker || objectiveTracker->getState() != 1) {
                continue;
            }
            game::Objective* objective = objectiveTracker->getObjective();
            auto* building = dynamic_cast<game::ObjectiveBuildingBase*>(objective);
            // Deriving from the building base is not enough: the objective must also be one of
            // these three kinds, and other building objectives leave the class unmarked. A null
            // objective fails every cast and so never matches.
            const bool kind = dynamic_cast<game::ObjectiveBuildingConstructed*>(objective) ||
                              dynamic_cast<game::ObjectiveBuildingConstructionStarted*>(objective) ||
                              dynamic_cast<game::ObjectiveBuildingAvailable*>(objective);
            if (building && kind && game::BuildingSelector::matchesClass(building->getSelector(), target)) {
                return true;
            }
        }
    }
    return false;
}

// Makes the tab without making its page. A group brings its own title text, while a building takes
// its title from its class and so must be known to the game. Groups get no quest mark here,
// whatever they contain.
Tab createEntryTab(const game::BuildMenuEntry& entry, const BuildRequest& request, game::GameInstance* game)
{
    if (entry.isGroup()) {
        // The entry and request are captured by value because the page is made after this call has
        // returned, when the caller's references may be gone.
        return Tab(entry.id, entry.imageIcon, entry.textId, entry.imagePreview,
                   [entry, request](const Tab& tab, PageContext context) -> PageView* {
                       auto* page = vhui::createEntryPage<vhui::BuildMenuBuildingGroupPage>(tab, context,
                                                                                            entry, request);
                       if (page) {
                           page->setId(tab.getId());
                           page->setTitle(tab.getTitle());
                       }
                       return page;
                   });
    }
    const game::map::BuildingClass* buildingClass = findClass(game, entry.id);
    // An empty tab tells the callers to leave the entry out, so one unknown id does not cost the
    // player the rest of the menu.
    if (!buildingClass) {
        std::fprintf(stderr, "Build menu: no building class \"%s\"; its entry is left out.\n",
                     entry.id.c_str());
        return Tab();
    }
    Tab tab(entry.id, entry.imageIcon, buildingClass->getNameTextId(), entry.imagePreview,
            [entry, request](const Tab& tab, PageContext context) -> PageView* {
                auto* page = vhui::createEntryPage<vhui::BuildMenuBuildingPage>(tab, context, entry, request);
                if (page) {
                    page->setId(tab.getId());
                    page->setTitle(tab.getTitle());
                }
                return page;
            });
    // The mark is settled once, as the tab is made; a quest that advances while the window is open
    // does not change it here.
    if (isQuestTarget(buildingClass, game)) {
        tab.addModifier(Tab::QuestModifier);
    }
    return tab;
}

// Scans the whole menu rather than stopping at the first marked building, because the remembered
// page wins if it is marked too. With "farm" before "mill", both marked and "mill" remembered,
// "farm" is noted first but "mill" is returned; with only "farm" marked, "farm" is returned.
PageReference getBuildMenuOpeningPage(game::GameInstance* game)
{
    const PageReference& remembered = rememberedPage();
    PageReference marked;
    for (const game::BuildMenuCategory& category : game::BuildMenuConfig::getInstance().getCategories()) {
        if (category.id == game::BuildMenuInvisibleCategoryId) {
            continue;
        }
        for (const game::BuildMenuEntry& entry : category.entries) {
            if (entry.isGroup() || !isQuestTarget(findClass(game, entry.id), game)) {
                continue;
            }
            // Only a path of exactly category and entry can match; a shorter or longer remembered
            // path gives way to a marked building.
            if (remembered.size() == 2 && remembered[0] == category.id && remembered[1] == entry.id) {
                // The player left the menu on a building the quest asks for: there again.
                return remembered;
            }
            // Filled once, so later marked buildings do not replace the first in menu order.
            if (marked.empty()) {
                marked = {category.id, entry.id};
            }
        }
    }
    return marked.empty() ? remembered : marked;
}

WindowBaseWidget* createBuildMenu(game::scenes::mapscene::MapSceneView* scene)
{
    return createBuildMenu(scene, gameOf(scene), getBuildMenuOpeningPage(gameOf(scene)));
}

WindowBaseWidget* createBuildMenu(game::scenes::mapscene::MapSceneView* scene, PageReference path)
{
    return createBuildMenu(scene, gameOf(scene), std::move(path));
}

// Makes the entry tabs of each visible category first, then wraps them in a category tab. A
// category whose entries were all left out still gets its tab.
WindowBaseWidget* createBuildMenu(game::scenes::mapscene::MapSceneView* scene, game::GameInstance* game,
                                  PageReference path)
{
    const std::vector<game::BuildMenuCategory> categories =
        game::BuildMenuConfig::getInstance().getCategories();
    std::vector<Tab> tabs;
    for (const game::BuildMenuCategory& category : categories) {
        if (category.id == game::BuildMenuInvisibleCategoryId) {
            continue;
        }
        std::vector<Tab> entryTabs;
        bool questTarget = false;
        for (const game::BuildMenuEntry& entry : category.entries) {
            // The full menu places buildings with a default request; createBuildMenuForBuilding is
            // the way to pass a particular one.
            Tab tab = createEntryTab(entry, BuildRequest(), game);
            if (tab.isEmpty()) {
                continue;
            }
            // One marked building is enough to mark its category. This has to be gathered before
            // the category tab is finished below.
            questTarget |= !entry.isGroup() && tab.hasModifier(Tab::QuestModifier);
            entryTabs.push_back(tab);
        }
        // The callback owns a copy of the entry tabs, since the local vector ends with this loop
        // pass while the page is made later.
        Tab categoryTab(category.id, category.icon, category.textId,
                        [entryTabs](const Tab& tab, PageContext context) -> PageView* {
                            auto* page = PageView::createPage<BuildmenuTabbedWidget>(tab, context);
                            if (!page) {
                                return nullptr;
                            }
                            page->setTitle(tab.getTitle());
                            page->setId(tab.getId());
                            for (const Tab& entryTab : entryTabs) {
                                page->addEntryTab(entryTab);
                            }
                            return page;
                        });
        if (questTarget) {
            categoryTab.addModifier(Tab::QuestModifier);
        }
        tabs.push_back(categoryTab);
    }
    WindowBaseWidget* window = createWindow(scene, game, tabs);
    if (!window) {
        return nullptr;
    }
    // This hook is set on the full menu alone, so closing a one-building window leaves the
    // remembered page as it was.
    window->setOnClosed([](PageReference shown) { rememberedPage() = std::move(shown); });
    // The category's tab clicked again goes back to the building the quest marks there.
    window->getTabBar()->setOnSelectedTabClicked([window](const Tab&) {
        // If the current page is of another type the cast gives null and the click does nothing
        // more. The window is captured as a plain pointer, so this callback must not run after the
        // window is gone.
        if (auto* page = dynamic_cast<BuildmenuTabbedWidget*>(window->getCurrentPage())) {
            page->showMarkedEntry();
        }
    });
    if (!path.empty()) {
        window->openTabPath(std::move(path));
    }
    return window;
}

WindowBaseWidget* createBuildMenuForBuilding(const game::map::BuildingClass* buildingClass,
                                             BuildRequest request,
                                             game::scenes::mapscene::MapSceneView* scene)
{
    return createBuildMenuForBuilding(buildingClass, std::move(request), scene, gameOf(scene));
}

// Goes from the class to its configured entry and then to a window with that one tab. Null comes
// back for a null class, a class without an entry, an entry whose tab is empty, or a window that
// could not be made, so the caller must check.
WindowBaseWidget* createBuildMenuForBuilding(const game::map::BuildingClass* buildingClass,
                                             BuildRequest request,
                                             game::scenes::mapscene::MapSceneView* scene,
                                             game::GameInstance* game)
{
    if (!buildingClass) {
        return nullptr;
    }
    const game::BuildMenuEntry entry = game::BuildMenuConfig::getInstance().findEntry(*buildingClass);
    // An empty id is how a failed search shows itself here, as the entry is returned by value and
    // cannot be null.
    if (entry.id.empty()) {
        return nullptr;
    }
    Tab tab = createEntryTab(entry, request, game);
    if (tab.isEmpty()) {
        return nullptr;
    }
    WindowBaseWidget* window = createWindow(scene, game, {tab});
    if (window) {
        // With a single tab there is nothing to switch between.
        window->setTabBarVisible(false);
    }
    return window;
}

} // namespace vhui::window
