// The game-speed indicator: clicks switch between speed 1 and 5 only while the game runs, the
// highlight follows the controller's reports, and the fast-forward pulse runs between 159 and 255
// and stops with the image back at scale 1 and 127.
#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "scenes/mapscene/GameController.h"
#include "tests/ui/hud/topbar/TopBarFixture.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/hud/topbar/GameSpeedIndicatorWidget.h"

namespace {

using game::scenes::mapscene::GameSpeedIndicatorWidget;

// Drives the speed indicator against a real GameController, with clicks passed straight to onClick
// and time advanced by hand. A click changes the controller's speed, the controller reports back
// to its listeners, and the indicator moves the highlight and starts or stops the pulse. The tests
// read the outcome from the frames' opacities, the controller's speed and the recorded sounds.
class GameSpeedIndicatorTest : public topbartest::TopBarTest {
protected:
    // The indicators go before the controller they listen to.
    ~GameSpeedIndicatorTest() override { drainPool(); }

    GameSpeedIndicatorWidget* make()
    {
        auto* indicator = glimmerix::ui::Widget::create<GameSpeedIndicatorWidget>();
        // The controller is set twice on purpose: the second call must not add the indicator to
        // the listeners again, which the first test checks by their count.
        indicator->setGameController(&controller);
        indicator->setGameController(&controller);
        // Actions advance only on nodes in the running scene, so the pulse needs the indicator to
        // be there.
        scene->addChild(indicator);
        return indicator;
    }
    // Lists the opacities by mode: 0 paused, 1 normal, 2 fast forward. The shown mode has 255 and
    // the other two 127.
    static std::vector<int> opacities(GameSpeedIndicatorWidget* indicator)
    {
        std::vector<int> result;
        for (int mode = 0; mode < 3; ++mode) {
            result.push_back(indicator->getFrame(mode)->getInnerNode()->getOpacity());
        }
        return result;
    }
    int click(GameSpeedIndicatorWidget* indicator)
    {
        glimmerix::ui::PointerEvent event;
        const int result = indicator->onClick(event);
        // The controller scales the engine's clock with the speed; the pulse is timed here unscaled.
        director->getScheduler()->setTimeScale(1.0f);
        return result;
    }

    game::scenes::mapscene::GameController controller;
};

TEST_F(GameSpeedIndicatorTest, ClickingSwitchesToFastForwardAndTheImagePulses)
{
    GameSpeedIndicatorWidget* indicator = make();
    EXPECT_EQ(controller.getListeners().size(), 1u) << "joined once";
    EXPECT_EQ(opacities(indicator), (std::vector<int>{127, 255, 127}));
    EXPECT_EQ(click(indicator), GameSpeedIndicatorWidget::Taken);
    EXPECT_EQ(controller.getSpeed(), 5.0f);
    EXPECT_EQ(game.sounds.played, (std::vector<std::string>{"sfx_ui_ffwd"}));
    EXPECT_EQ(indicator->getShownMode(), 2);
    EXPECT_EQ(opacities(indicator), (std::vector<int>{127, 127, 255}));
    cocos2d::Node* fast = indicator->getFrame(2)->getInnerNode();
    // An interval action uses its first update only to start its clock, whatever the time step.
    // Spending that update here makes the next run(1.0f) a full second of the pulse, half its
    // period.
    step(0.0f);
    run(1.0f);
    EXPECT_NEAR(fast->getOpacity(), 159, 1);
    run(1.0f);
    EXPECT_NEAR(fast->getOpacity(), 255, 1);
    run(1.0f);
    EXPECT_NEAR(fast->getOpacity(), 159, 1) << "the pulse repeats every 2 s";

    // A scale other than 1 is forced on the image so that the reset on leaving fast forward can be
    // seen.
    fast->setScale(1.3f);
    EXPECT_EQ(click(indicator), GameSpeedIndicatorWidget::Taken);
    EXPECT_EQ(controller.getSpeed(), 1.0f);
    EXPECT_EQ(indicator->getFrame(2)->getAnimation(), nullptr);
    EXPECT_EQ(fast->getScale(), 1.0f);
    EXPECT_EQ(opacities(indicator), (std::vector<int>{127, 255, 127}));
    // The pulse is made once and reused.
    click(indicator);
    cocos2d::Action* first = indicator->getFrame(2)->getAnimation();
    ASSERT_NE(first, nullptr);
    run(0.5f);
    EXPECT_LT(fast->getOpacity(), 255);
    indicator->removeFromParent();
}

TEST_F(GameSpeedIndicatorTest, WhilePausedClicksDoNothingAndTheSameReportChangesNothing)
{
    GameSpeedIndicatorWidget* indicator = make();
    controller.pause();
    EXPECT_EQ(opacities(indicator), (std::vector<int>{255, 127, 127}));
    EXPECT_EQ(click(indicator), GameSpeedIndicatorWidget::NotTaken);
    EXPECT_EQ(controller.getSpeed(), 0.0f);
    EXPECT_TRUE(game.sounds.played.empty());
    // 10 is an opacity the highlight does not use, so it survives only if the repeated report
    // leaves the frames alone; applying mode 0 again would put 255 here.
    indicator->getFrame(0)->getInnerNode()->setOpacity(10);
    indicator->onGameSpeedChanged(0, 0.0f);
    EXPECT_EQ(indicator->getFrame(0)->getInnerNode()->getOpacity(), 10)
        << "a report of the shown mode is ignored";
    auto* lone = glimmerix::ui::Widget::create<GameSpeedIndicatorWidget>();
    glimmerix::ui::PointerEvent event;
    EXPECT_EQ(lone->onClick(event), GameSpeedIndicatorWidget::NotTaken) << "no controller";
    controller.resume();
    EXPECT_EQ(opacities(indicator), (std::vector<int>{127, 255, 127}));
    indicator->removeFromParent();
    // Removal from the scene drops only the parent's reference. The pool still holds the one from
    // creation, so the indicator leaves the listeners when the pool is drained.
    drainPool();
    EXPECT_TRUE(controller.getListeners().empty()) << "the indicator left the controller's list";
}

} // namespace
