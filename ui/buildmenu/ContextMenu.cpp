/*
 * Assembles a building's context menu: it turns the tab ids that the building's class yields into
 * tabs with page factories and opens a window over them. The factories of building pages share one
 * BuildingWatch, which listens to the building and holds the pointer they read when a page is
 * requested. Once the building leaves, that pointer is null, so later requests give a plain
 * message page, and the window's closing is queued. The window is handed to the watch only after
 * its creation, because the tabs with their factories must exist first.
 */
#include "ui/buildmenu/ContextMenu.h"

#include "game/world/Building.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildingBanditCampPage.h"
#include "ui/buildmenu/BuildingContextInfoWidget.h"
#include "ui/buildmenu/BuildingInfoPage.h"
#include "ui/buildmenu/BuildingKinds.h"
#include "ui/buildmenu/BuildingMilitaryPage.h"
#include "ui/buildmenu/BuildingUpgradePage.h"
#include "ui/buildmenu/ContextMenuSharedPages.h"
#include "ui/buildmenu/InstantBuildPage.h"
#include "ui/buildmenu/WorkerSlotsPage.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/SimpleMessagePage.h"
#include "ui/window/WindowBaseWidget.h"

#include <memory>
#include <new>
#include <vector>

namespace vhui::window {

namespace {

// Each row is id, title, icon, while the Tab built from it takes the icon before the title. The
// order of the rows does not set the order of the tabs, which follows contextMenuTabIds().
const ContextMenuTabInfo TabTable[] = {
    {"info", "T_CONTEXT_MENU_CATEGORY_BUILDINGINFO", "subcat_icon_buildinginfo.png"},
    {"instant_build", "T_CONTEXT_MENU_CATEGORY_INSTANT_BUILD", "subcat_icon_instantbuild.png"},
    {"workers", "T_CONTEXT_MENU_CATEGORY_WORKERS", "subcat_icon_workerslots.png"},
    {"upgrade", "T_CONTEXT_MENU_CATEGORY_UPGRADE", "subcat_icon_upgrade.png"},
    {"military", "T_CONTEXT_MENU_CATEGORY_MILITARY", "subcat_icon_military.png"},
    {"bandit_camp", "T_CONTEXT_MENU_CATEGORY_BANDITS", "subcat_icon_military.png"},
    {"trade", "T_STATISTICS_MENU_SUBCATEGORY_MERCHANT", "subcat_icon_merchant.png"},
    {"auto_trade", "T_STATISTICS_MENU_SUBCATEGORY_TRADEGUILD", "subcat_icon_trade_guild.png"},
    {"trade_log", "T_GAME_BUILDING_INFO_TRADEGUILD_AUTOTRADE", "subcat_icon_description.png"},
    {"stock", "T_STATISTICS_MENU_SUBCATEGORY_WAREHOUSES", "tab_icon_stock.png"},
};

// The building as the tab factories see it: forgotten when it leaves the map or is demolished,
// which also closes the window. Shared by the factories of one window.
class BuildingWatch : public game::map::BuildingListener {
public:
    explicit BuildingWatch(game::map::Building* building) : building(building)
    {
        if (building) {
            building->addListener(this);
        }
    }
    ~BuildingWatch() override { forget(); }
    BuildingWatch(const BuildingWatch&) = delete;
    BuildingWatch& operator=(const BuildingWatch&) = delete;

    void onRemovedFromMap() override { leave(); }
    void onDemolished() override { leave(); }

    game::map::Building* building = nullptr;
    // Not owned. Null until createContextMenu() has made the window, and null again once leave()
    // has queued the closing.
    WindowBaseWidget* window = nullptr;

private:
    // Can be called repeatedly: the pointer is cleared with the deregistration, so the destructor
    // does nothing more after leave() has run.
    void forget()
    {
        if (building) {
            building->removeListener(this);
            building = nullptr;
        }
    }

    void leave()
    {
        forget();
        if (!window) {
            return;
        }
        // The building is telling its listeners, the pages among them: the window goes after.
        glimmerix::ui::RefPtr<WindowBaseWidget> kept(window);
        window = nullptr;
        // The lambda's copy of the reference keeps the window alive until the queue runs it, even
        // if its other owners let go before then. As the window pointer is already cleared, a
        // second notification cannot queue another close.
        qvutil::runOnMainThread([kept]() { kept->close(); });
    }
};

// Makes the factory for a page bound to the building. The building is looked up when the factory
// is called, not when it is made, so a tab first opened after a demolition gets the message page
// instead of a dangling pointer.
template <typename Page>
PageFactory buildingPageFactory(std::shared_ptr<BuildingWatch> watch,
                                glimmerix::ui::RefPtr<BuildingContextInfoWidget> header)
{
    return [watch, header](const Tab& tab, PageContext context) -> PageView* {
        if (!watch->building) {
            return SimpleMessagePage::create(tab, context, tab.getTitle());
        }
        // A page's constructor may be protected, as BuildingUpgradePage's is; a derived class can
        // reach it, where a plain new of the page could not.
        class Made : public Page {};
        Made* page = new (std::nothrow) Made();
        if (!page) {
            return nullptr;
        }
        // The page must know its tab, context, building and header before init() runs. If init()
        // fails the page is deleted directly, as it has not yet been given to the autorelease
        // pool.
        page->setup(tab, context, watch->building, header.get());
        if (!page->init()) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        nameAfterTab(page, tab);
        return page;
    };
}

PageFactory factoryFor(const std::string& id, const std::shared_ptr<BuildingWatch>& watch,
                       const glimmerix::ui::RefPtr<BuildingContextInfoWidget>& header)
{
    if (id == "info") {
        return buildingPageFactory<BuildingInfoPage>(watch, header);
    }
    if (id == "instant_build") {
        return buildingPageFactory<InstantBuildPage>(watch, header);
    }
    if (id == "workers") {
        return buildingPageFactory<WorkerSlotsPage>(watch, header);
    }
    if (id == "upgrade") {
        return buildingPageFactory<BuildingUpgradePage>(watch, header);
    }
    if (id == "military") {
        return buildingPageFactory<BuildingMilitaryPage>(watch, header);
    }
    if (id == "bandit_camp") {
        return buildingPageFactory<BuildingBanditCampPage>(watch, header);
    }
    // Ids without a building page of their own, such as "stock" or "trade", come here; their
    // factories receive neither the watch nor the header.
    return contextmenu::sharedPageFactory(id);
}

} // namespace

// Compares the text of the ids and returns a pointer into the static table, which stays valid for
// the whole run. An unknown id gives null.
const ContextMenuTabInfo* findContextMenuTab(const std::string& id)
{
    for (const ContextMenuTabInfo& info : TabTable) {
        if (id == info.id) {
            return &info;
        }
    }
    return nullptr;
}

// Returns null without a building, or when the header or the window cannot be made.
WindowBaseWidget* createContextMenu(game::map::Building* building,
                                    game::scenes::mapscene::MapSceneView* scene)
{
    if (!building) {
        return nullptr;
    }
    glimmerix::ui::RefPtr<BuildingContextInfoWidget> header(
        BuildingContextInfoWidget::create(scene, building, false));
    if (!header) {
        return nullptr;
    }
    // Listening starts here, before there is a window; a building that left at this stage would
    // only be forgotten, with nothing to close.
    auto watch = std::make_shared<BuildingWatch>(building);
    std::vector<Tab> tabs;
    for (const std::string& id : buildingkinds::contextMenuTabIds(building->getBuildingClass())) {
        const ContextMenuTabInfo* info = findContextMenuTab(id);
        // An id missing from the table is skipped without an error, so a new tab needs a row there
        // as well as a factory.
        if (info) {
            tabs.emplace_back(info->id, info->icon, info->title, factoryFor(id, watch, header));
        }
    }
    PageContext context;
    context.scene = scene;
    // Without a scene (tests, tools) the building's own game serves.
    context.gameInstance = scene ? scene->getGameInstance() : building->getGame();
    WindowBaseWidget* window = WindowBaseWidget::create(context, tabs);
    if (!window) {
        return nullptr;
    }
    watch->window = window;
    window->setId(ContextMenuId);
    window->setTabBarVisible(true);
    window->setHeaderVisible(true);
    window->setTitleWidget(header.get());
    window->setWindowSize(ContextMenuWidth, ContextMenuHeight);
    return window;
}

} // namespace vhui::window
