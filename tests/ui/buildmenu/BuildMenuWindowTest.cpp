// The build menu over a test game holding the game's building classes: category and entry tabs,
// entries the game does not know, the remembered page, the single-building window, the pages'
// build button handing (entry, kind, request) to the build mode, the cost rows' warning style,
// locks and group pages.
#include "content/buildings/StaticBuildings.h"
#include "framework/l10n/Localization.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TypesList.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildMenuPages.h"
#include "ui/buildmenu/BuildmenuTabbedWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace windowtest;
using game::BuildMenuConfig;
using game::BuildMenuEntry;

// The arguments of one call to the build mode factory, kept so that a test can check what a page
// handed over.
struct BuildCall {
    BuildMenuEntry entry;
    int kind = 0;
    BuildRequest request;
};

// Gives each test its own resource folder with a small menu, a test game that knows the real
// building classes, and a factory that records calls instead of starting the build mode. The
// menu's configuration, the remembered page, the factory, the sprite frames and the texts are
// shared by the process, so TearDown resets them.
class BuildMenuWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
        std::filesystem::create_directories(resources.path() + "/data/buildings");
        // The menu holds one example of each case the tests need: known buildings, one the game
        // doesn't know, a group with known items, a group whose item is unknown, and the invisible
        // category between the two visible ones.
        writeMenu(R"(<m>
          <category id="cat_one" icon="one.png" textId="T_ONE">
            <building id="building_well"><image_icon name="well.png"/><image_preview name="well.png"/></building>
            <building id="building_nonexistent"/>
            <group id="group_fields"><textId name="T_FIELDS"/><item name="cornfield_1x1"/><item name="hopfield_1x1"/></group>
          </category>
          <category id="cat_build_invisible"><building id="building_hq"/></category>
          <category id="cat_two" textId="T_TWO">
            <building id="building_farm"/>
            <building id="building_church"/>
            <group id="group_unknown"><textId name="T_BUILDMENU_DECORATIONS_X"/><item name="nothing_here"/></group>
          </category>
        </m>)");
        // Registers the real building classes. Without them the menu's buildings would be as
        // unknown to the game as "building_nonexistent".
        game.getTypes()->addPackage("global/buildings",
                                    varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
        game::setupEconomy(game);
        // Takes the place of the build mode. It notes the arguments and returns an empty state,
        // which the page's build action then leaves on the stack. The callback holds this fixture,
        // so TearDown has to remove it.
        vhui::setBuildModeFactory([this](game::scenes::mapscene::MapSceneView*, const BuildMenuEntry& entry,
                                         int kind, BuildRequest request) -> glimmerix::ui::UiState* {
            calls.push_back({entry, kind, std::move(request)});
            return vhui::makeWidget<TestState>();
        });
        // The remembered page outlives its window. Cleared here and in TearDown, so the order of
        // the tests doesn't matter.
        setRememberedBuildMenuPage({});
    }
    void TearDown() override
    {
        vhui::setBuildModeFactory(nullptr);
        setRememberedBuildMenuPage({});
        // The quest marker's test adds a frame to the shared cache.
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        BuildMenuConfig::getInstance().resetForTesting();
        qvutil::Localization::clear();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        WindowTest::TearDown();
    }
    // Writes the file first and resets afterwards, so the next access reads the new text and not a
    // menu already held.
    void writeMenu(const std::string& text)
    {
        std::ofstream(resources.path() + "/data/buildings/buildmenu.xml") << text;
        BuildMenuConfig::getInstance().resetForTesting();
    }
    // An empty path leaves the choice of the page to the window. The layout runs at once because
    // the tests look at the focus and at the page right after opening.
    WindowBaseWidget* open(PageReference path = {})
    {
        WindowBaseWidget* window = createBuildMenu(nullptr, &game, std::move(path));
        stack->push(window);
        layoutStack();
        return window;
    }
    static std::vector<std::string> tabIds(WindowBaseWidget* window)
    {
        std::vector<std::string> ids;
        for (const Tab& tab : window->getTabBar()->getTabs()) {
            ids.push_back(tab.getId());
        }
        return ids;
    }
    // The page must be a category's page, since the cast is not checked. The buttons carry the
    // entry's id with "_tab" appended.
    static std::vector<std::string> entryButtonIds(PageView* page)
    {
        std::vector<std::string> ids;
        for (const auto& entry : dynamic_cast<BuildmenuTabbedWidget*>(page)->getEntries()) {
            ids.push_back(entry.second->getId());
        }
        return ids;
    }
    // Null when there is no widget of that id and also when it has another type.
    template <typename T> static T* find(glimmerix::ui::Widget* root, const std::string& id)
    {
        return dynamic_cast<T*>(root->findById(id));
    }
    // Closes the window with the build menu's own command and then steps half a second, five times
    // 0.1, so that a closing that takes time can finish before the test goes on.
    void close(WindowBaseWidget* window)
    {
        glimmerix::ui::Event event;
        window->processCommand("menu.buildmenu", event);
        for (int i = 0; i < 5; ++i) {
            step(0.1f);
        }
    }

    class TestState : public glimmerix::ui::UiState {
    protected:
        // The constructor is protected, so this friendship is what lets the widget factory
        // construct the state.
        friend class glimmerix::ui::Widget;
        TestState() = default;
    };

    vhtest::TempSaveRoot saveRoot;
    vhtest::TempDir resources;
    std::string previousRoot;
    // Stands before the game, and members are initialised in this order: the static buildings have
    // been fetched by the time the test game is constructed.
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    gametest::TestGameInstance game;
    std::vector<BuildCall> calls;
};

TEST_F(BuildMenuWindowTest, CategoriesBecomeTabsWithoutTheInvisibleOneAndUnknownBuildingsAreLeftOut)
{
    WindowBaseWidget* window = open();
    EXPECT_EQ(window->getId(), BuildMenuId);
    // The invisible category stands between these two in the file and gets no tab.
    EXPECT_EQ(tabIds(window), (std::vector<std::string>{"cat_one", "cat_two"}));
    PageView* page = window->getCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getId(), "cat_one");
    // "building_nonexistent" stood between the two in the file. It is left out without leaving a
    // gap or an empty button.
    EXPECT_EQ(entryButtonIds(page), (std::vector<std::string>{"building_well_tab", "group_fields_tab"}));
    auto* button =
        dynamic_cast<BuildmenuTab*>(dynamic_cast<BuildmenuTabbedWidget*>(page)->getEntries()[0].second.get());
    ASSERT_NE(button, nullptr);
    // No language is loaded, so the button shows the text id itself.
    EXPECT_EQ(button->getTitle()->getText(), "T_GAME_BUILDING_WELL");
    // The first button is the chosen one; the others rest faded.
    EXPECT_EQ(button->getPreview()->getOpacity(), 255);
    auto* group =
        dynamic_cast<BuildmenuTab*>(dynamic_cast<BuildmenuTabbedWidget*>(page)->getEntries()[1].second.get());
    EXPECT_EQ(group->getTitle()->getText(), "T_FIELDS");
    EXPECT_EQ(group->getPreview()->getOpacity(), BuildmenuTab::PreviewRestingOpacity);
}

TEST_F(BuildMenuWindowTest, TheQuestMarkerComesOnceWithItsKeyAndGoesWithIt)
{
    // The marker's frame without its sheet's texture.
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(
        cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, 16, 16)), QuestMarker::Image);
    // Opened after the frame is registered, so the marker's picture can be found by name once the
    // modifier asks for it.
    WindowBaseWidget* window = open();
    auto* page = dynamic_cast<BuildmenuTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    auto* button = dynamic_cast<BuildmenuTab*>(page->getEntries()[0].second.get());
    // The tab is the page's own, not a copy: changing its modifiers here is what the button
    // answers to, without a layout or a step in between.
    const Tab& tab = page->getEntries()[0].first;
    EXPECT_EQ(button->getQuestMarker(), nullptr);
    tab.addModifier("other");
    EXPECT_EQ(button->getQuestMarker(), nullptr);
    tab.addModifier(Tab::QuestModifier);
    cocos2d::Sprite* marker = button->getQuestMarker();
    ASSERT_NE(marker, nullptr);
    tab.removeModifier(Tab::QuestModifier);
    // Added twice and removed once further down. The modifier is a flag and not a count, so the
    // second addition brings no second marker and a single removal takes the marker away.
    tab.addModifier(Tab::QuestModifier);
    tab.addModifier(Tab::QuestModifier);
    ASSERT_NE(button->getQuestMarker(), nullptr);
    EXPECT_EQ(button->getQuestMarker()->getParent(), button);
    tab.removeModifier(Tab::QuestModifier);
    EXPECT_EQ(button->getQuestMarker(), nullptr);
    // No quest runs in the test game: no class is a target.
    EXPECT_FALSE(isQuestTarget(game.getTypes()->findBuildingClass("building_well"), &game));
}

// A running quest asks for the church, the second entry of the second category: that category
// opens on the church, focused, not on its first entry; a page asked for by its path still opens
// there, and the category's tab clicked again goes back to the church.
TEST_F(BuildMenuWindowTest, ACategoryOpensOnTheEntryTheQuestMarks)
{
    // The quest starts at once and asks for one church. The file lies at the top of the temporary
    // resource folder, where the handler looks for the name given below.
    std::ofstream(resources.path() + "/quests.xml") << R"(<questdb><group id="g">
      <quest id="CHURCH" title="T_CHURCH" start="instant">
        <objectives><construct type="building_church" count="1"/></objectives>
      </quest>
    </group></questdb>)";
    ASSERT_TRUE(game.getQuestHandler()->loadDatabase("quests.xml"));
    game.getQuestHandler()->startInstantQuests();
    // Makes sure that the quest really marks the church. Otherwise a failure further down could
    // come from the quest file and not from the menu.
    ASSERT_TRUE(isQuestTarget(game.getTypes()->findBuildingClass("building_church"), &game));

    WindowBaseWidget* window = open();
    // The path names just the category. The window completes it with the marked church; the
    // category's first entry would be the farm.
    ASSERT_TRUE(window->openTabPath({"cat_two"}));
    layoutStack();
    EXPECT_EQ(window->getPath(), (PageReference{"cat_two", "building_church"}));
    auto* page = dynamic_cast<BuildmenuTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    auto* church = find<BuildmenuTab>(page, "building_church_tab");
    ASSERT_NE(church, nullptr);
    // Focus and full opacity both belong to the chosen button, so the church is chosen outright
    // and not merely shown.
    EXPECT_EQ(glimmerix::ui::UiManager::getInstance()->getFocusedWidget(), church);
    EXPECT_EQ(church->getPreview()->getOpacity(), 255);
    close(window);

    // A full path wins over the mark, so the farm is shown although the quest asks for the church.
    WindowBaseWidget* asked = open({"cat_two", "building_farm"});
    EXPECT_EQ(asked->getPath(), (PageReference{"cat_two", "building_farm"}));

    // A click on the open category's tab goes back to the marked church (it changed nothing); a
    // click on another category's tab opens that one, and on its own tab again keeps its page.
    glimmerix::ui::PointerEvent event;
    // Finds the tab's button in the bar and calls its click handler directly. A failed ASSERT
    // leaves just this lambda, so the path check after the call still runs.
    auto clickTab = [&](const char* id) {
        auto* button = find<glimmerix::ui::ButtonWidget>(asked->getTabBar(), std::string(id) + "_button");
        ASSERT_NE(button, nullptr) << id;
        button->onClick(event);
        layoutStack();
    };
    clickTab("cat_two");
    EXPECT_EQ(asked->getPath(), (PageReference{"cat_two", "building_church"}));
    clickTab("cat_one");
    // Nothing in this category is marked, so it opens on its first entry.
    EXPECT_EQ(asked->getPath(), (PageReference{"cat_one", "building_well"}));
    clickTab("cat_one");
    EXPECT_EQ(asked->getPath(), (PageReference{"cat_one", "building_well"}));
}

// The sixth mission's build menu, opened again once the barracks stood, showed the barracks it
// was left on while the quest marked the guard tower. The menu opens on the building a running
// quest marks; on the remembered page when that shows a marked building too, or when no quest
// marks any.
TEST_F(BuildMenuWindowTest, TheMenuOpensOnTheBuildingARunningQuestMarks)
{
    struct Case {
        const char* name;
        std::vector<const char*> marked;
        PageReference remembered;
        PageReference opened;
    };
    // In the fourth case the church comes first among the quests, yet the well is opened: the
    // order of the menu decides, and "cat_one" stands before "cat_two". In the third case the
    // remembered church is marked itself, so it is kept although the well comes earlier in the
    // menu.
    const Case cases[] = {
        {"the quest marks another building",
         {"building_church"},
         {"cat_two", "building_farm"},
         {"cat_two", "building_church"}},
        {"another category's building",
         {"building_well"},
         {"cat_two", "building_farm"},
         {"cat_one", "building_well"}},
        {"two marked, the remembered one among them",
         {"building_well", "building_church"},
         {"cat_two", "building_church"},
         {"cat_two", "building_church"}},
        {"two marked, the remembered one not",
         {"building_church", "building_well"},
         {"cat_two", "building_farm"},
         {"cat_one", "building_well"}},
        {"nothing marked", {}, {"cat_two", "building_farm"}, {"cat_two", "building_farm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One quest for each marked building, with the building's id as the quest's id. The last
        // case writes an empty group.
        std::string quests;
        for (const char* type : c.marked) {
            quests += std::string("<quest id=\"") + type + "\" title=\"T_Q\" start=\"instant\"><objectives>" +
                      "<construct type=\"" + type + "\" count=\"1\"/></objectives></quest>";
        }
        std::ofstream(resources.path() + "/quests.xml")
            << "<questdb><group id=\"g\">" << quests << "</group></questdb>";
        // Loading has to replace the quests of the case before. The last case shows this: with the
        // church or the well still marked, the menu would not open on the remembered farm.
        ASSERT_TRUE(game.getQuestHandler()->loadDatabase("quests.xml"));
        game.getQuestHandler()->startInstantQuests();
        // Set anew for each case, because closing the window at the end of a case stores the page
        // it was left on.
        setRememberedBuildMenuPage(c.remembered);

        // Checks the choice by itself and then, through the window's path, that the window accepts
        // and shows that page.
        EXPECT_EQ(getBuildMenuOpeningPage(&game), c.opened);
        WindowBaseWidget* window = open(getBuildMenuOpeningPage(&game));
        EXPECT_EQ(window->getPath(), c.opened);
        close(window);
    }
}

TEST_F(BuildMenuWindowTest, AMissingDefinitionGivesAWindowWithoutTabs)
{
    // Removes the file that SetUp wrote. The reset then makes sure that no menu is held from
    // before, so the window is built from an empty configuration and still has to come up.
    std::filesystem::remove(resources.path() + "/data/buildings/buildmenu.xml");
    BuildMenuConfig::getInstance().resetForTesting();
    WindowBaseWidget* window = open();
    EXPECT_TRUE(tabIds(window).empty());
}

TEST_F(BuildMenuWindowTest, TheNextMenuOpensWhereTheLastWasClosedAndTheSingleBuildingWindowChangesNothing)
{
    WindowBaseWidget* window = open();
    ASSERT_TRUE(window->openTabPath({"cat_two", "building_church"}));
    layoutStack();
    // Closing is what stores the page; opening the tab alone is not what the next check relies on.
    close(window);
    EXPECT_EQ(getRememberedBuildMenuPage(), (PageReference{"cat_two", "building_church"}));

    WindowBaseWidget* single = createBuildMenuForBuilding(game.getTypes()->findBuildingClass("building_well"),
                                                          BuildRequest(), nullptr, &game);
    ASSERT_NE(single, nullptr);
    stack->push(single);
    layoutStack();
    // This window shows the well, but closing it must leave the church as the remembered page,
    // since it is not the full menu.
    close(single);
    EXPECT_EQ(getRememberedBuildMenuPage(), (PageReference{"cat_two", "building_church"}));

    WindowBaseWidget* again = open(getRememberedBuildMenuPage());
    EXPECT_EQ(again->getPath(), (PageReference{"cat_two", "building_church"}));
}

TEST_F(BuildMenuWindowTest, TheSingleBuildingWindowReachesTheInvisibleCategoryAndRefusesClassesWithoutEntry)
{
    const game::map::BuildingClass* hq = game.getTypes()->findBuildingClass("building_hq");
    // The headquarters' one entry is in the invisible category. It has no tab in the full menu,
    // but the lookup by building still finds it.
    WindowBaseWidget* window = createBuildMenuForBuilding(hq, BuildRequest(), nullptr, &game);
    ASSERT_NE(window, nullptr);
    stack->push(window);
    layoutStack();
    EXPECT_EQ(window->getId(), BuildMenuId);
    ASSERT_NE(window->getCurrentPage(), nullptr);
    EXPECT_EQ(window->getCurrentPage()->getId(), "building_hq");
    // The mint has no entry in the menu written by SetUp, so no window is made. A null class gives
    // the same answer, and callers have to expect null.
    EXPECT_EQ(createBuildMenuForBuilding(game.getTypes()->findBuildingClass("building_mint"), BuildRequest(),
                                         nullptr, &game),
              nullptr);
    EXPECT_EQ(createBuildMenuForBuilding(nullptr, BuildRequest(), nullptr, &game), nullptr);
}

TEST_F(BuildMenuWindowTest, TheBuildButtonClearsTheStackAndHandsEntryKindAndRequestToTheBuildMode)
{
    BuildRequest request(game::map::Coordinate(12, 7));
    // Kept apart from the request, so the checks below compare with the original value.
    const auto position = request.position;
    WindowBaseWidget* window = createBuildMenuForBuilding(game.getTypes()->findBuildingClass("building_well"),
                                                          request, nullptr, &game);
    stack->push(window);
    layoutStack();
    auto* page = dynamic_cast<vhui::BuildMenuBuildingPage*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getBuildButton(), nullptr);
    EXPECT_EQ(page->getBuildButton()->getId(), vhui::BuildMenuEntryPage::BuildButtonId);
    // Calls the page's build action directly, without a pointer event on the button.
    page->startBuilding();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].entry.id, "building_well");
    EXPECT_EQ(calls[0].kind, vhui::PlaceBuilding);
    EXPECT_EQ(calls[0].request.position, position);
    // The page keeps its own copy for another press.
    EXPECT_EQ(page->getRequest().position, position);
    // The menu has left the stack, and the one state on it is what the factory returned.
    ASSERT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(stack->getStates()[0]->getId(), "");
    EXPECT_NE(dynamic_cast<TestState*>(stack->getStates()[0].get()), nullptr);
}

TEST_F(BuildMenuWindowTest, ACostTheStockDoesNotCoverShowsInTheCostRowsWarningStyle)
{
    WindowBaseWidget* window =
        createBuildMenuForBuilding(game.getTypes()->findBuildingClass("building_well"),
                                   BuildRequest(game::map::Coordinate(1, 1)), nullptr, &game);
    stack->push(window);
    layoutStack();
    auto* page = dynamic_cast<vhui::BuildMenuBuildingPage*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    auto* lower = page->findById(vhui::BuildMenuBuildingPage::CostLowerRowId);
    ASSERT_NE(lower, nullptr);
    std::vector<game::widgets::ResourceRequiredDisplayWidget*> displays;
    // Walks the whole tree under the row, because the displays needn't be its direct children. It
    // is a std::function so that the lambda can call itself by name.
    std::function<void(glimmerix::ui::Widget*)> collect = [&](glimmerix::ui::Widget* widget) {
        if (auto* display = dynamic_cast<game::widgets::ResourceRequiredDisplayWidget*>(widget)) {
            displays.push_back(display);
        }
        for (const auto& child : widget->getChildWidgets()) {
            collect(child.get());
        }
    };
    collect(lower);
    // Without a display the loop below would check nothing and the test would pass.
    ASSERT_FALSE(displays.empty());
    const cocos2d::FontStyle& warning = vhui::TextStyles::getInstance()->getStyle(13);
    for (game::widgets::ResourceRequiredDisplayWidget* display : displays) {
        // The style matters where the stock falls short, so this comes first: it proves that the
        // display is in that state.
        ASSERT_TRUE(display->isShowingFailed()) << display->getId() << ": the test town stocks nothing";
        EXPECT_TRUE(display->getFontStyle() == warning) << display->getId();
    }
}

TEST_F(BuildMenuWindowTest, ALockedBuildingShowsWhyAndItsButtonStartsNothing)
{
    // Locked before the window opens, so the page is built with the lock in place.
    game.setKeyAllowed("building_farm", false);
    WindowBaseWidget* window = open({"cat_two", "building_farm"});
    auto* tabbed = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(tabbed, nullptr);
    // Two levels are involved: the window's page is the category, and the category's own current
    // page is the building.
    auto* page = dynamic_cast<vhui::BuildMenuBuildingPage*>(tabbed->getCurrentPage());
    ASSERT_NE(page, nullptr);
    auto* notice = find<glimmerix::ui::TextWidget>(page, vhui::BuildMenuEntryPage::LockNoticeId);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "T_GAME_REQUIREMENT_TEMPORARY_LOCKED");
    page->startBuilding();
    // The refusal comes before anything is touched. The factory isn't called, and the stack still
    // holds the menu, which a build that starts would have cleared.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(stack->getStates().size(), 1u);
}

TEST_F(BuildMenuWindowTest, GroupPagesShowTheirFirstItemAndAnUnknownFirstItemDisablesBuilding)
{
    // A field may need keys that the test game hasn't got. With one missing, the start below would
    // be refused for the lock, as in the test before.
    for (const std::string& key : game.getTypes()->findBuildingClass("cornfield_1x1")->getRequiredKeys()) {
        game.unlockKey(key);
    }
    WindowBaseWidget* window = open({"cat_one", "group_fields"});
    auto* tabbed = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
    auto* fields = dynamic_cast<vhui::BuildMenuBuildingGroupPage*>(tabbed->getCurrentPage());
    ASSERT_NE(fields, nullptr);
    auto* table = find<glimmerix::ui::TableLayoutWidget>(fields, "buildmenu_properties");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->getRows().empty());
    // The group's text id with "_DESC" appended.
    EXPECT_EQ(find<glimmerix::ui::TextWidget>(fields, "buildmenu_description")->getText(), "T_FIELDS_DESC");
    fields->startBuilding();
    ASSERT_EQ(calls.size(), 1u);
    // The group is handed over as a whole: the kind says that it is a group, and its items keep
    // their order with the first one in front.
    EXPECT_EQ(calls[0].kind, vhui::PlaceGroup);
    EXPECT_EQ(calls[0].entry.items.front(), "cornfield_1x1");

    WindowBaseWidget* second = open({"cat_two", "group_unknown"});
    auto* unknown = dynamic_cast<vhui::BuildMenuBuildingGroupPage*>(
        dynamic_cast<PageContentTabbedWidget*>(second->getCurrentPage())->getCurrentPage());
    ASSERT_NE(unknown, nullptr);
    // The properties come from the group's first item. The game doesn't know "nothing_here", so
    // there are none to list, and the page must still open.
    EXPECT_TRUE(find<glimmerix::ui::TableLayoutWidget>(unknown, "buildmenu_properties")->getRows().empty());
    // This group's description is a text of its own and not the text id with "_DESC", unlike that
    // of the fields.
    EXPECT_EQ(find<glimmerix::ui::TextWidget>(unknown, "buildmenu_description")->getText(),
              "T_STATISTIC_MENU_DECO_TOOLTIP");
    unknown->startBuilding();
    // Still the one call from the fields: starting on an unknown item hands nothing to the build
    // mode.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BuildMenuWindowTest, PreviewNamesReplaceTheLastPngEnding)
{
    // Just the last ending is replaced, so "a.png.png" keeps its first. A name without the ending
    // gets the suffix appended, and an empty name becomes the suffix alone.
    const std::pair<const char*, const char*> cases[] = {
        {"well.png", "well_preview.png"},
        {"a.png.png", "a.png_preview.png"},
        {"well", "well_preview.png"},
        {"", "_preview.png"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(vhui::previewImageName(name), expected) << name;
    }
}

TEST_F(BuildMenuWindowTest, ResidencesFillTheirFamiliesIntoTheDescription)
{
    const game::map::BuildingClass* townhouse = game.getTypes()->findBuildingClass("building_residence_00");
    ASSERT_NE(townhouse, nullptr);
    // Puts a text with the placeholder under the townhouse's own text id, so the test doesn't
    // depend on a language file. TearDown clears it again.
    qvutil::Localization::addText(townhouse->getInfoTextId(), "Room for {FAMILIES} families.");
    const std::string text = vhui::BuildMenuBuildingPage::describe(townhouse, &game);
    EXPECT_EQ(text.find("{FAMILIES}"), std::string::npos) << text;
    // Searching backwards from position 0 can match at the very start alone, so this checks the
    // beginning of the text. The number of families is left open.
    EXPECT_EQ(text.rfind("Room for ", 0), 0u) << text;
}

} // namespace
