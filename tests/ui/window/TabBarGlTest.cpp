// The tab bar with its images: the light placed at once under the button selected before the
// first layout and animated to later selections, no light with one tab, and one quest marker per
// button for as long as the tab carries the modifier, standing over its own button's icon.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/TabBarWidget.h"

#include <cmath>
#include <vector>

namespace {

using namespace vhui::window;

class TabBarGlTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        // The root and the file delegate come before loadToolkitImages(), which has to find the
        // images through them. A failed ASSERT in SetUp() keeps the test body from running on a
        // bar without images.
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        ASSERT_TRUE(vhui::loadToolkitImages());
    }
    void TearDown() override
    {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }
    static Tab tab(const std::string& id) { return Tab(id, "", id, PageFactory()); }
    static void layout(TabBarWidget* bar)
    {
        bar->measure(900, 200);
        bar->layout(cocos2d::Rect(0, 0, 900, 120));
    }

    std::string previousRoot;
};

TEST_F(TabBarGlTest, TheLightIsPlacedAtOnceAtTheFirstLayoutAndAnimatedAfterwards)
{
    auto* bar = vhui::makeWidget<TabBarWidget>();
    for (const char* id : {"a", "b", "c"}) {
        bar->addTab(tab(id));
    }
    cocos2d::Scale9Sprite* light = bar->getSelectionLight();
    if (!light) {
        GTEST_SKIP() << "no light image";
    }
    // Chosen before there is any geometry: the light has no button to stand under yet and stays
    // hidden until layout() places it.
    bar->selectIndex(1);
    EXPECT_FALSE(light->isVisible());
    layout(bar);
    ASSERT_TRUE(light->isVisible());
    EXPECT_EQ(light->getNumberOfRunningActions(), 0u);
    // World bounds are brought into the bar's own space, in which the light's position is given. A
    // button whose left edge lies at 300 there and which is 200 wide puts the light at 400.
    const cocos2d::Rect world = bar->getButton(1)->getWorldBounds();
    const cocos2d::Vec2 origin = bar->convertToNodeSpace(world.origin);
    EXPECT_NEAR(light->getPosition().x, origin.x + world.size.width / 2, 0.5f);
    // The light's height comes from the button's width: for a width of 201, 0.8 of it is 160.8,
    // rounded up to 161.
    EXPECT_FLOAT_EQ(light->getContentSize().height, std::ceil(0.8f * world.size.width));
    bar->selectIndex(2);
    EXPECT_GT(light->getNumberOfRunningActions(), 0u);

    auto* single = vhui::makeWidget<TabBarWidget>();
    single->addTab(tab("only"));
    single->selectIndex(0);
    layout(single);
    EXPECT_FALSE(single->getSelectionLight()->isVisible());
}

TEST_F(TabBarGlTest, OneQuestMarkerPerButtonWhileTheTabCarriesTheModifier)
{
    const Tab shared = tab("quests");
    auto* first = vhui::makeWidget<TabBarWidget>();
    auto* second = vhui::makeWidget<TabBarWidget>();
    first->addTab(shared);
    shared.addModifier(Tab::QuestModifier);
    // The two bars get the marker in different ways: first hears of a modifier added to a tab it
    // already has, second is given a tab that carries it. Both work because copies of a Tab share
    // their modifiers.
    second->addTab(shared);
    cocos2d::Sprite* marker = first->getButton(0)->getQuestMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(second->getButton(0)->getQuestMarker(), nullptr);
    shared.addModifier(Tab::QuestModifier);
    // The tab does not report a modifier it already has, so the repeat is called on the button
    // directly. The same pointer afterwards means no second sprite took its place.
    first->getButton(0)->onModifierAdded(Tab::QuestModifier);
    EXPECT_EQ(first->getButton(0)->getQuestMarker(), marker);
    // One removal is enough after two adds: a modifier is held or not held, without a count.
    shared.removeModifier(Tab::QuestModifier);
    EXPECT_EQ(first->getButton(0)->getQuestMarker(), nullptr);
    EXPECT_EQ(second->getButton(0)->getQuestMarker(), nullptr);
}

// The marker stands on its own tab's icon, not on the corner between two tabs, where it would read
// as marking the neighbour: at its full size it keeps inside its button's width.
TEST_F(TabBarGlTest, TheQuestMarkerStandsOverItsOwnTabsIcon)
{
    // The in-game menu's category icons.
    qvutil::SpriteSheetRequest sheet(qvutil::FilePath("images/hud/menus", qvutil::Resources), nullptr);
    // The icon names below end in .png, so the frames have to be registered under names that keep
    // it.
    sheet.keepPngExtension = 1;
    ASSERT_TRUE(qvutil::loadSpriteSheet(sheet));
    auto* bar = vhui::makeWidget<TabBarWidget>();
    const char* icons[] = {"tab_icon_quest.png", "tab_icon_stock.png", "tab_icon_happiness.png"};
    std::vector<Tab> tabs;
    for (const char* icon : icons) {
        tabs.emplace_back(icon, icon, icon, PageFactory());
        bar->addTab(tabs.back());
    }
    tabs[1].addModifier(Tab::QuestModifier);
    layout(bar);
    cocos2d::Sprite* marker = bar->getButton(1)->getQuestMarker();
    ASSERT_NE(marker, nullptr);
    // The marker's animation is stopped and its scale set to 1, or the measured width would depend
    // on the moment.
    marker->stopAllActions();
    marker->setScale(1.0f);
    const cocos2d::Rect drawn = cocos2d::RectApplyTransform(
        cocos2d::Rect(cocos2d::Vec2::ZERO, marker->getContentSize()), marker->getNodeToWorldTransform());
    const cocos2d::Rect own = bar->getButton(1)->getWorldBounds();
    ASSERT_GT(own.size.width, drawn.size.width) << "the button is narrower than the marker";
    EXPECT_GE(drawn.getMinX(), own.getMinX());
    EXPECT_LE(drawn.getMaxX(), own.getMaxX());
    for (int neighbour : {0, 2}) {
        const cocos2d::Rect other = bar->getButton(neighbour)->getWorldBounds();
        // Centres are compared: with the marker at 470, its button at 450 and a neighbour at 750,
        // 20 is less than 280.
        EXPECT_LT(std::abs(drawn.getMidX() - own.getMidX()), std::abs(drawn.getMidX() - other.getMidX()))
            << "nearer tab " << neighbour;
    }
}

} // namespace
