// The encyclopedia: the ten topic pages built from their tables (block counts after the title,
// unique anchors, the tabs in order), the jump to a section named by a path (at the first layout
// only, clamped, ignored for unknown anchors and for further path elements), the image-name rule
// with a missing picture, the tutorial's control-mode paragraphs swapping in place, and the
// options window opened at "cat_helppage" / "help_townies" / "daily_Life".
#include "framework/controller/VHControllerManager.h"
#include "platform/files/FilePath.h"
#include "tests/ui/menus/MenusTestSupport.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/Layout.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/menus/help/HelpTabs.h"
#include "ui/menus/help/HelpTopicPages.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/window/PageContentTabbedWidget.h"

#include <set>

namespace {

using namespace vhui;
using namespace vhui::window;
using glimmerix::ui::Widget;

// Builds the help pages from their tabs, lays them out by hand and reads the results back from the
// widget tree and the scroll layer. openPath only remembers a section; the next layout turns it
// into a scroll offset, so tests call it before layoutPage and read offsets afterwards. Small
// helpers unwrap blocks into their parts and measure where a section header ends up in the view.
// The control mode lives in a singleton shared between tests, so the test that changes it sets it
// back. The last test takes the same route through a real window on the stack.
std::vector<Widget*> childrenOf(Widget* widget)
{
    std::vector<Widget*> children;
    // A widget that is not a layout, or a null one, gives an empty list, so the result of
    // contentOf can be passed in unchecked.
    if (auto* layout = dynamic_cast<glimmerix::ui::Layout*>(widget)) {
        for (const auto& child : layout->getChildrenWidgets()) {
            // The pointers do not own the children, and the list is a snapshot: blocks added to
            // the page later are not in it.
            children.push_back(child.get());
        }
    }
    return children;
}

Widget* contentOf(Widget* widget)
{
    auto* holder = dynamic_cast<glimmerix::ui::ContentWidget*>(widget);
    // Null for a widget that holds no content. Callers can cast the result directly, since a
    // dynamic_cast of null is null again.
    return holder ? holder->getContent() : nullptr;
}

class HelpPagesTest : public menutest::MenuPagesTest {
protected:
    HelpTopicPage* makeTopicPage(std::size_t topic)
    {
        // Kept in the fixture so that the tabs outlive this call. Each call replaces the tabs of
        // the one before.
        tabs = createHelpTabs();
        auto* page = dynamic_cast<HelpTopicPage*>(tabs.at(topic).getPage(PageContext()));
        // ASSERT_NE cannot be used in a function that returns a value, so a failure is recorded
        // here and the caller still receives the null page.
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Lays the page out in a page-sized rectangle, as a window's content frame would.
    void layoutPage(HelpBasePage* page, float height = 420.0f)
    {
        // Measured and laid out with the same size, in this order, since the layout builds on the
        // measured sizes.
        page->measure(700.0f, height);
        page->layout(cocos2d::Rect(0.0f, 0.0f, 700.0f, height));
    }
    // The section header's top edge below the top of the scroll layer's view, in UI units.
    static float sectionTopInView(HelpBasePage* page, const std::string& anchor)
    {
        // The anchor must exist on the page, and the page must have been laid out, or there is no
        // rectangle to measure.
        Widget* section = page->getRootLayout()->findById(anchor);
        UiScrollLayerWidget* layer = page->getScrollLayer();
        const cocos2d::Rect& rect = section->getLayoutRect();
        // The rectangle is in the parent's coordinates with y pointing up, so the top edge is
        // origin plus height. World space makes it comparable with the scroll layer's edge.
        const cocos2d::Vec2 top = section->getParent()->convertToWorldSpace(
            cocos2d::Vec2(rect.origin.x, rect.origin.y + rect.size.height));
        const cocos2d::Vec2 viewTop =
            layer->convertToWorldSpace(cocos2d::Vec2(0.0f, layer->getContentSize().height));
        // Positive when the header lies below the view's top: a view top at 400 and a header at
        // 370 give 30. It is 0 once the section is scrolled exactly to the top.
        return viewTop.y - top.y;
    }

    std::vector<Tab> tabs;
};

TEST_F(HelpPagesTest, EachTopicPageHasItsBlocksInOrderWithUniqueAnchors)
{
    // The block count leaves out the title, and the section count covers the blocks that carry an
    // id.
    struct Expected {
        const char* tab;
        const char* title;
        int blocks;
        int sections;
    };
    const Expected expected[] = {
        {"help_tutorial", "T_ENCYCLOPEDIA_SUBCAT_BASICS", 46, 8},
        {"help_buildings", "T_ENCYCLOPEDIA_SUBCAT_BUILDINGS", 62, 14},
        {"help_townies", "T_ENCYCLOPEDIA_SUBCAT_VILLAGERS", 25, 5},
        {"help_resources", "T_ENCYCLOPEDIA_SUBCAT_RESOURCES", 53, 9},
        {"help_disasters", "T_ENCYCLOPEDIA_SUBCAT_DISASTERS", 41, 8},
        {"help_trading", "T_ENCYCLOPEDIA_SUBCAT_TRADING", 19, 4},
        {"help_satisfactions", "T_ENCYCLOPEDIA_SUBCAT_SATISFACTION", 50, 11},
        {"help_research", "T_ENCYCLOPEDIA_SUBCAT_TOWNLEVEL", 14, 2},
        {"help_military", "T_ENCYCLOPEDIA_SUBCAT_MILITARY", 33, 7},
        {"help_weather", "T_ENCYCLOPEDIA_SUBCAT_WEATHER", 24, 5},
    };
    tabs = createHelpTabs();
    // The loop indexes the expected table with the tab's position, so a different number of tabs
    // has to stop the test here.
    ASSERT_EQ(tabs.size(), std::size(expected));
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(expected[i].tab);
        EXPECT_EQ(tabs[i].getId(), expected[i].tab);
        EXPECT_EQ(tabs[i].getTitle(), expected[i].title);
        EXPECT_EQ(tabs[i].getIcon(), "subcat_icon_options_settings.png");
        auto* page = dynamic_cast<HelpBasePage*>(tabs[i].getPage(PageContext()));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getId(), expected[i].tab);
        const std::vector<Widget*> blocks = childrenOf(page->getRootLayout());
        // The title is a child of its own in front of the table's blocks: the tutorial's 46 blocks
        // make 47 children.
        ASSERT_EQ(int(blocks.size()), expected[i].blocks + 1);
        std::set<std::string> anchors;
        int sections = 0;
        for (Widget* block : blocks) {
            if (!block->getId().empty()) {
                ++sections;
                // insert reports false for an id already in the set. A repeated anchor would
                // matter because a path finds its section by id.
                EXPECT_TRUE(anchors.insert(block->getId()).second) << block->getId();
            }
        }
        EXPECT_EQ(sections, expected[i].sections);
        // Only the tutorial page has paragraphs that follow the control mode.
        int modeBlocks = 0;
        // Counted in the tables, not in the built widgets, so this relies on topics and tabs
        // sharing one order.
        for (const HelpBlock& block : getHelpTopics()[i].blocks) {
            modeBlocks += block.kind == HelpBlockKind::ControlModeText ? 1 : 0;
        }
        EXPECT_EQ(modeBlocks, i == HelpTutorial ? 2 : 0);
    }
}

TEST_F(HelpPagesTest, EveryPictureFileOfTheTablesIsInTheResourceTree)
{
    int files = 0;
    for (const HelpTopic& topic : getHelpTopics()) {
        for (const HelpBlock& block : topic.blocks) {
            // rfind with position 0 tests for a prefix. Pictures without the "images/" folder are
            // named as sprite frames, so there is no file to look for.
            if (block.kind == HelpBlockKind::Image && std::string(block.first).rfind("images/", 0) == 0) {
                ++files;
                // A missing file does not end the loop, so one run lists them all.
                EXPECT_TRUE(qvutil::FilePath(block.first, qvutil::Resources).exists()) << block.first;
            }
        }
    }
    // Counts uses, not distinct files, and keeps the test from passing when the loop finds no
    // pictures.
    EXPECT_GT(files, 93) << "some pictures are shown twice";
}

TEST_F(HelpPagesTest, APathScrollsItsSectionToTheTopOnceAndOnlyAtTheNextLayout)
{
    HelpTopicPage* page = makeTopicPage(HelpBuildings);
    // Elements after the anchor are ignored.
    page->openPath({"workers", "upgrade", "more"});
    // The path is resolved to its widget straight away, but nothing scrolls yet because positions
    // are unknown before the layout.
    EXPECT_EQ(page->getPendingAnchor(), page->getRootLayout()->findById("workers"));
    layoutPage(page);
    EXPECT_EQ(page->getPendingAnchor(), nullptr);
    const float offset = page->getScrollLayer()->getTarget();
    EXPECT_GT(offset, 0.0f);
    // Staying strictly below the maximum shows that the section itself set the offset, not the
    // clamp at the page's end.
    EXPECT_LT(offset, page->getScrollLayer()->getMaxScroll());
    EXPECT_EQ(page->getScrollLayer()->getDisplayed(), offset) << "the jump is not animated";
    // The title's top edge (its top margin scrolled out) at the top of the view.
    EXPECT_NEAR(sectionTopInView(page, "workers"), 0.0f, 1.0f);
    // A resize keeps the offset instead of jumping again.
    layoutPage(page, 380.0f);
    // The pending anchor was used up by the first layout, so the second one has nothing to jump to
    // although the view is now 40 units shorter.
    EXPECT_EQ(page->getScrollLayer()->getTarget(), offset);
}

TEST_F(HelpPagesTest, UnknownAnchorsEmptyPathsAndTheLastSectionStayInRange)
{
    struct Case {
        HelpTopicIndex topic;
        std::deque<std::string> path;
        bool atMaximum;
    };
    // The first three cases leave the page at its top. In the last, too little content follows the
    // section to bring it up to the view's top, so the offset stops at the maximum.
    const Case cases[] = {
        {HelpTownies, {"no_such_section"}, false},
        {HelpTownies, {""}, false},
        {HelpTownies, {}, false},
        {HelpMilitary, {"supplies"}, true},
    };
    for (const Case& c : cases) {
        // front() on an empty deque is undefined, so the empty path gets a label of its own.
        SCOPED_TRACE(c.path.empty() ? std::string("(empty)") : c.path.front());
        HelpTopicPage* page = makeTopicPage(c.topic);
        page->openPath(c.path);
        layoutPage(page);
        UiScrollLayerWidget* layer = page->getScrollLayer();
        // If the page fitted its view, the maximum would be 0 and the two expected results could
        // not be told apart.
        ASSERT_GT(layer->getMaxScroll(), 0.0f);
        EXPECT_EQ(layer->getTarget(), c.atMaximum ? layer->getMaxScroll() : 0.0f);
    }
}

TEST_F(HelpPagesTest, PicturesAreFilesOrSpriteFramesAndAMissingOneKeepsItsDividers)
{
    HelpTopicPage* page = makeTopicPage(HelpBuildings);
    // Appended to a finished page, so the two pictures are its last two blocks whatever the table
    // holds.
    page->addImage("images/helppage/no_such_picture.png");
    page->addImage("subcat_icon_instantbuild.png");
    const std::vector<Widget*> blocks = childrenOf(page->getRootLayout());
    // With the title, 62 table blocks and two pictures there are 65 children, so i takes the
    // values 63 and 64.
    for (std::size_t i = blocks.size() - 2; i < blocks.size(); ++i) {
        const std::vector<Widget*> parts = childrenOf(contentOf(blocks[i]));
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_NE(dynamic_cast<DividerHorizontalSoftWidget*>(parts[0]), nullptr);
        EXPECT_NE(dynamic_cast<DividerHorizontalSoftWidget*>(parts[2]), nullptr);
        auto* image = dynamic_cast<glimmerix::ui::ImageWidget*>(parts[1]);
        ASSERT_NE(image, nullptr);
        // The name alone decides how a picture is stored: the one with a folder stays a file
        // although it does not exist, and the bare one becomes a sprite frame.
        if (i == blocks.size() - 2) {
            EXPECT_EQ(image->getFile().getPath(), "images/helppage/no_such_picture.png");
            EXPECT_TRUE(image->getImage().empty());
        } else {
            EXPECT_EQ(image->getImage(), "subcat_icon_instantbuild.png");
            EXPECT_FALSE(image->getFile().isValid());
        }
    }
    // Nothing is checked afterwards; the point is that a page with a missing picture can still be
    // laid out.
    layoutPage(page);
}

TEST_F(HelpPagesTest, TheTutorialsControlModeParagraphsSwapWithoutMovingTheBlocksBelow)
{
    VHControllerManager* manager = VHControllerManager::getInstance();
    // Set before the page is built, so that the reference position is measured in a known mode.
    manager->setControlMode(VHControllerManager::ModeDesktop);
    HelpTopicPage* page = makeTopicPage(HelpTutorial);
    layoutPage(page);
    // This section has to come after the control-mode paragraphs. A block above them would keep
    // its place whatever their heights did.
    Widget* below = page->getRootLayout()->findById("follow_townie");
    const float before = below->getLayoutRect().origin.y;
    std::vector<ControlModeDependendWidget*> modes;
    for (Widget* block : childrenOf(page->getRootLayout())) {
        if (auto* mode = dynamic_cast<ControlModeDependendWidget*>(contentOf(block))) {
            modes.push_back(mode);
        }
    }
    ASSERT_EQ(modes.size(), 2u);
    // Desktop is already active, so it comes last: that way each of the three steps is a real
    // change of mode.
    for (int mode : {VHControllerManager::ModeController, VHControllerManager::ModeTouch,
                     VHControllerManager::ModeDesktop}) {
        manager->setControlMode(mode);
        // Laid out again so that a paragraph of another height would get its chance to push the
        // blocks below it.
        layoutPage(page);
        EXPECT_EQ(modes[0]->getShownMode(), mode);
        EXPECT_EQ(below->getLayoutRect().origin.y, before) << "mode " << mode;
    }
    // The manager outlives this test, and a mode left behind would carry over into later ones.
    manager->setControlMode(VHControllerManager::ModeNone);
}

TEST_F(HelpPagesTest, TheOptionsWindowOpensAtAHelpSectionAndSwitchesCategoriesByTab)
{
    // The path names the category, then the topic's tab, then the section on that page.
    WindowBaseWidget* window =
        createOptionsMenuFor(PageContext(), {HelpCategoryId, "help_townies", "daily_Life"});
    ASSERT_NE(window, nullptr);
    stack->push(window);
    // The window's layout reaches the page and performs the pending jump, so the offset can be
    // read only after this.
    layoutStack();
    auto* category = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->getId(), HelpCategoryId);
    auto* page = dynamic_cast<HelpTowniesPage*>(category->getCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->getScrollLayer()->getTarget(), 0.0f);
    EXPECT_NEAR(sectionTopInView(page, "daily_Life"), 0.0f, 1.0f);
    // The section is where the page was opened, not part of where the window is, so the path read
    // back ends at the topic.
    EXPECT_EQ(window->getPath(), (PageReference{HelpCategoryId, "help_townies"}));

    // "tab.next" walks the window's two categories, wrapping.
    glimmerix::ui::Event event;
    // The window starts in the help category, so the first step wraps round to the settings and
    // the second returns.
    const std::vector<std::string> order{"cat_settings", HelpCategoryId};
    for (const std::string& id : order) {
        window->processCommand("tab.next", event);
        layoutStack();
        ASSERT_NE(window->getCurrentPage(), nullptr);
        EXPECT_EQ(window->getCurrentPage()->getId(), id);
    }
    // The category shown again keeps its topic and its offset.
    EXPECT_EQ(category->getCurrentPage(), page);
    EXPECT_GT(page->getScrollLayer()->getTarget(), 0.0f);
}

} // namespace
