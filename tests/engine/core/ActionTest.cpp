/*
 * Runs actions on a node by stepping the director's main loop with chosen time steps. The first
 * tick an interval action gets only starts it, at time 0 whatever the step, so a test needs one
 * tick more than the duration suggests. Callbacks capture local variables by reference to report
 * when they ran. Most expected positions follow from the time counted after that starting tick.
 */
#include "EngineFixture.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"

#include <cmath>

using namespace cocos2d;
using enginetest::EngineTest;

namespace {

class ActionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = startScene();
        node = Node::create();
        scene->addChild(node);
    }

    // One frame of `dt` seconds.
    void tick(float dt) { director->mainLoop(dt); }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, SequenceWithDelayCallsBackOnTheFifthTick)
{
    int firedAt = 0;
    int frame = 0;
    node->runAction(
        Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { firedAt = frame; }), nullptr));
    // The loop variable is the one the callback reads. Tick 1 starts the delay and ticks 2 to 5
    // add up to 1.0 s, so the callback sees 5.
    for (frame = 1; frame <= 6; ++frame) {
        tick(0.25f);
    }
    EXPECT_EQ(firedAt, 5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, InstantActionsRunOnTheNextTickNeverInsideRunAction)
{
    int calls = 0;
    node->runAction(CallFunc::create([&] { ++calls; }));
    node->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), nullptr));
    // Nothing has run yet: runAction only queues, so a caller can finish its own work before the
    // callback comes. The same holds for an instant action wrapped in a sequence.
    EXPECT_EQ(calls, 0);
    tick(0.25f);
    EXPECT_EQ(calls, 2);
    tick(0.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatForeverCarriesTheOvershootIntoTheNextPass)
{
    node->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(10, 0))));
    for (int i = 0; i < 4; ++i) {
        tick(0.4f);
    }
    // Ticks: start (0), 0.4, 0.8, 1.2 -> one pass of 10 plus 0.2 s of the next.
    EXPECT_NEAR(node->getPositionX(), 12.0f, 1e-4f);
}

TEST_F(ActionTest, MoveByActionsStack)
{
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(0, 20)));
    // One starting tick and four of 0.25 s complete both moves. Each adds its own change to the
    // position, so neither overwrites the other.
    for (int i = 0; i < 5; ++i) {
        tick(0.25f);
    }
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 20.0f, 1e-4f);
}

TEST_F(ActionTest, EaseSineOutBendsProgress)
{
    float value = -1;
    node->runAction(EaseSineOut::create(ActionFloat::create(1.0f, 0.0f, 1.0f, [&](float v) { value = v; })));
    tick(0.5f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    tick(0.5f);
    // Half way through, the eased progress is sin(0.5 * pi / 2) = sin(pi / 4), about 0.707, and
    // not 0.5.
    EXPECT_NEAR(value, std::sin(3.14159265f / 4), 1e-5f);
    EXPECT_NEAR(tweenfunc::elasticEaseOut(1.0f, 0.3f), 1.0f, 1e-6f);
}

TEST_F(ActionTest, FadesStartFromTheCurrentOpacity)
{
    node->setOpacity(100);
    node->runAction(FadeTo::create(1.0f, 200));
    tick(0.5f);
    tick(0.5f);
    // Half way from 100 to 200. A fade that began from full opacity would give another value.
    EXPECT_EQ(node->getOpacity(), 150);

    Node* other = Node::create();
    scene->addChild(other);
    other->setOpacity(200);
    other->runAction(FadeOut::create(1.0f));
    tick(0.5f);
    tick(0.5f);
    // Fading out from 200, half way leaves 100.
    EXPECT_EQ(other->getOpacity(), 100);
}

TEST_F(ActionTest, SpawnRunsTogetherAndTagsFindActions)
{
    Action* spawn = Spawn::create(MoveTo::create(1.0f, Vec2(100, 0)), ScaleTo::create(0.5f, 2.0f), nullptr);
    spawn->setTag(7);
    node->runAction(spawn);
    EXPECT_EQ(node->getActionByTag(7), spawn);
    // A step of 0 uses up the starting tick, so the next one counts in full.
    tick(0.0f);
    tick(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-4f);
    // The scaling is complete after 0.5 s while the move is half done. The spawn lasts as long as
    // its longest member, so it is still there to be stopped by its tag.
    EXPECT_NEAR(node->getScale(), 2.0f, 1e-4f);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, NodesOutsideTheSceneRunOnlyActionsAddedUnpaused)
{
    Node* detached = Node::create();
    // The last argument is the paused flag. With false the action runs although the node is in no
    // scene.
    director->getActionManager()->addAction(MoveBy::create(1.0f, Vec2(4, 0)), detached, false);
    Node* waiting = Node::create();
    waiting->runAction(MoveBy::create(1.0f, Vec2(4, 0)));
    tick(0.5f);
    tick(0.5f);
    EXPECT_NEAR(detached->getPositionX(), 2.0f, 1e-4f);
    // runAction on a node that is not running adds the action paused until the node enters.
    EXPECT_FLOAT_EQ(waiting->getPositionX(), 0.0f);
    scene->addChild(waiting);
    tick(0.5f);
    tick(0.5f);
    // The time spent outside the scene does not count: after entering, one tick starts the move
    // and the next covers half of it.
    EXPECT_NEAR(waiting->getPositionX(), 2.0f, 1e-4f);
    // The move is only half done and the node has no scene to leave, so its action is taken off by
    // hand.
    director->getActionManager()->removeAllActionsFromTarget(detached);
}

TEST_F(ActionTest, PausedNodeKeepsItsActionsUntilResumed)
{
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    tick(0.0f);
    node->pause();
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    node->resume();
    tick(0.5f);
    // Half of the move, not all of it: the 0.5 s that passed during the pause are lost to the
    // action.
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-4f);
}

TEST_F(ActionTest, ActionRemovingItselfAndOthersDuringItsStepIsSafe)
{
    int later = 0;
    Action* victim = MoveBy::create(1.0f, Vec2(1, 0));
    // The callback changes the action list while the manager is stepping through it: it stops an
    // action queued behind itself and adds a new one. Both changes must hold, and the new callback
    // must run exactly once.
    node->runAction(CallFunc::create([&] {
        node->stopAction(victim);
        node->runAction(CallFunc::create([&] { ++later; }));
    }));
    node->runAction(victim);
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, ZeroLengthIntervalBeforeAnInstantTakesItsOwnTick)
{
    // A zero-length interval member ends on the tick after the start, like any other interval;
    // the instant member after it runs then, not together with the start.
    int frame = 0;
    std::vector<int> fired;
    float opacityAtCallback = -1;
    node->runAction(Sequence::create(DelayTime::create(0.0f),
                                     CallFunc::create([&] { fired.push_back(frame); }), nullptr));
    node->runAction(Sequence::create(
        FadeOut::create(0.0f), CallFunc::create([&] { opacityAtCallback = node->getOpacity(); }), nullptr));
    for (frame = 1; frame <= 3; ++frame) {
        tick(0.25f);
    }
    EXPECT_EQ(fired, std::vector<int>{2});
    // The fade has reached its end value by the time the callback reads the opacity, even with no
    // duration.
    EXPECT_EQ(opacityAtCallback, 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

} // namespace
