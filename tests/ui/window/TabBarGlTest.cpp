// The tab bar with its images: the light placed at once under the button selected before the
// first layout and animated to later selections, no light with one tab, and one quest marker per
// button for as long as the tab carries the modifier.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/TabBarWidget.h"

#include <cmath>

namespace {

using namespace vhui::window;

class TabBarGlTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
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
    bar->selectIndex(1);
    EXPECT_FALSE(light->isVisible());
    layout(bar);
    ASSERT_TRUE(light->isVisible());
    EXPECT_EQ(light->getNumberOfRunningActions(), 0u);
    const cocos2d::Rect world = bar->getButton(1)->getWorldBounds();
    const cocos2d::Vec2 origin = bar->convertToNodeSpace(world.origin);
    EXPECT_NEAR(light->getPosition().x, origin.x + world.size.width / 2, 0.5f);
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
    second->addTab(shared);
    cocos2d::Sprite* marker = first->getButton(0)->getQuestMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(second->getButton(0)->getQuestMarker(), nullptr);
    shared.addModifier(Tab::QuestModifier);
    first->getButton(0)->onModifierAdded(Tab::QuestModifier);
    EXPECT_EQ(first->getButton(0)->getQuestMarker(), marker);
    shared.removeModifier(Tab::QuestModifier);
    EXPECT_EQ(first->getButton(0)->getQuestMarker(), nullptr);
    EXPECT_EQ(second->getButton(0)->getQuestMarker(), nullptr);
}

} // namespace
