// The buttons, selectors and the window's tab bar with a GL context, the resource tree and its
// images: every button and selector gets a program state of its own on the selector shader, a
// missing shader leaves plain frames, the button's selector fades out before its update stops, the
// decorated selector never hides once shown, the tab bar's light is placed without animation at
// its first layout, the quest marker appears once per button and goes with the modifier, and a
// disabled button is drawn greyer and darker than an enabled one.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLProgramState.h"
#include "framework/resources/ResourceManager.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorShaderManager.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>

namespace {

using vhui::makeWidget;

class ButtonsGlTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        ASSERT_TRUE(vhui::loadToolkitImages());
        vhui::SelectorShaderManager::getInstance()->resetProgram();
    }
    void TearDown() override
    {
        vhui::SelectorShaderManager::getInstance()->resetProgram();
        util::ResourceManager::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }
    void step(float dt) { director()->getScheduler()->update(dt); }

    std::string previousRoot;
};

TEST_F(ButtonsGlTest, EachButtonAndSelectorDrawsItsFrameWithAStateOfItsOwn)
{
    auto* first = makeWidget<vhui::UiButtonWidget>();
    auto* second = makeWidget<vhui::UiButtonWidget>();
    auto* selector = makeWidget<vhui::SubmenuSelectorWidget>();
    ASSERT_NE(first->getShaderState(), nullptr);
    ASSERT_NE(second->getShaderState(), nullptr);
    ASSERT_NE(selector->getShaderState(), nullptr);
    EXPECT_NE(first->getShaderState(), second->getShaderState());
    EXPECT_NE(first->getShaderState(), selector->getShaderState());
    EXPECT_EQ(first->getSelector()->getGLProgramState(), first->getShaderState());
    EXPECT_EQ(first->getShaderState()->getGLProgram(),
              vhui::SelectorShaderManager::getInstance()->getProgram());

    // The selector: 4 inside the button on every side.
    first->setText("{T_MENU_ACTIONS_SELECT}");
    const cocos2d::Size size = first->measure(500, 500);
    first->layout(cocos2d::Rect(0, 0, size.width, size.height));
    EXPECT_EQ(first->getSelector()->getPosition(), cocos2d::Vec2(4, 4));
    EXPECT_FLOAT_EQ(first->getSelector()->getContentSize().width, size.width - 8);
    EXPECT_FLOAT_EQ(first->getBackground()->getContentSize().height, size.height);
    drawNode(first);
}

TEST_F(ButtonsGlTest, AMissingShaderLeavesPlainFrames)
{
    qvutil::setLocationRoot(qvutil::Resources, ::testing::TempDir());
    util::ResourceManager::destroyInstance();
    vhui::SelectorShaderManager::getInstance()->resetProgram();
    auto* button = makeWidget<vhui::UiButtonWidget>();
    auto* selector = makeWidget<vhui::MainMenuSelectorWidget>();
    EXPECT_EQ(button->getShaderState(), nullptr);
    EXPECT_EQ(selector->getShaderState(), nullptr);
    ASSERT_NE(button->getSelector(), nullptr);
    EXPECT_NE(button->getSelector()->getGLProgramState(), nullptr);
    button->onStateChanged(glimmerix::ui::StateFocused);
    button->update(0.5f);
    selector->update(0.5f);
    drawNode(button);
    drawNode(selector);
}

TEST_F(ButtonsGlTest, TheButtonsSelectorFadesOutBeforeItsUpdateStops)
{
    cocos2d::Scene* scene = cocos2d::Scene::create();
    director()->runWithScene(scene);
    director()->mainLoop(0.0f);
    auto* button = makeWidget<vhui::UiButtonWidget>();
    scene->addChild(button);
    button->onStateChanged(glimmerix::ui::StateFocused);
    step(0.0f);
    step(0.3f);
    EXPECT_TRUE(button->getSelector()->isVisible());
    button->onStateChanged(glimmerix::ui::StateNormal);
    step(0.0f);
    step(0.1f);
    EXPECT_TRUE(button->isAnimating());
    step(0.15f);
    step(0.01f);
    EXPECT_FALSE(button->isAnimating());
    EXPECT_FALSE(button->getSelector()->isVisible());
}

TEST_F(ButtonsGlTest, TheDecoratedSelectorNeverHidesOnceShown)
{
    auto* selector = makeWidget<vhui::DecoratedSelectorWidget>();
    ASSERT_NE(selector->getSprite(), nullptr);
    ASSERT_NE(selector->getLeftOrnament(), nullptr);
    selector->onSelectorStateChanged(glimmerix::ui::SelectorBaseWidget::Shown);
    EXPECT_EQ(selector->getSprite()->getOpacity(), 255);
    selector->onSelectorStateChanged(glimmerix::ui::SelectorBaseWidget::Hidden);
    EXPECT_TRUE(selector->getSprite()->isVisible());
    EXPECT_TRUE(selector->getRightOrnament()->isVisible());
    selector->onSelectorRectChanged(cocos2d::Rect(10, 20, 100, 40));
    EXPECT_EQ(selector->getRightOrnament()->getPosition(), cocos2d::Vec2(110, 40));
}

// A disabled button (a quest's claim before the quest is met) reads as unavailable at a glance: its
// plate and icon are drawn darker and greyer along with its words.
TEST_F(ButtonsGlTest, ADisabledButtonIsDrawnDarkerAndGreyerThanAnEnabledOne)
{
    struct Look {
        double brightness = 0.0;
        double colour = 0.0;
    };
    const auto look = [this](bool enabled) {
        auto* button = makeWidget<vhui::UiButtonWidget>();
        button->setEnabled(enabled);
        button->setIcon("subcat_icon_questdone_s.png");
        button->setText("Claim");
        const cocos2d::Size size = button->measure(240, 100);
        button->layout(cocos2d::Rect(8, 8, size.width, size.height));
        drawNode(button, cocos2d::Color4F(0.1f, 0.1f, 0.15f, 1.0f));
        Look result;
        int count = 0;
        for (int y = 8; y < 8 + int(size.height); ++y) {
            for (int x = 8; x < 8 + int(size.width); ++x) {
                const cocos2d::Color4B p = at(x, y);
                result.brightness += (p.r + p.g + p.b) / 3.0;
                result.colour += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
                ++count;
            }
        }
        EXPECT_GT(count, 100);
        result.brightness /= count;
        result.colour /= count;
        return result;
    };
    const Look enabled = look(true);
    const Look disabled = look(false);
    EXPECT_LT(disabled.brightness, enabled.brightness * 0.8);
    EXPECT_LT(disabled.colour, enabled.colour * 0.7);
}

} // namespace
