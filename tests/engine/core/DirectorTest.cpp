/*
 * Steps the director frame by frame and checks the order of what it does: scene changes, polling,
 * hooks, updates, drawing and resets. Probe scenes, a fake view and drawing nodes write short
 * strings to one shared log, and take() empties that log, so each expectation covers just the
 * events since the previous one. A scene change is only requested by the call and carried out in
 * the next mainLoop(). Tests that need polling or window events must call attachView() first; the
 * others run without a view and log no "poll".
 */
#include "EngineFixture.h"

#include "engine/actions/ActionInstant.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListeners.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"

using namespace cocos2d;
using enginetest::EngineTest;

namespace {

class ProbeScene : public Scene {
public:
    static ProbeScene* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* scene = new ProbeScene();
        scene->init();
        scene->setName(name);
        // The log is set after init(), so a callback that logs must not fire before this point.
        scene->_log = log;
        scene->autorelease();
        return scene;
    }
    void onEnter() override
    {
        // The base class runs first in each of these overrides, so an entry means that the step
        // has been done.
        Scene::onEnter();
        _log->push_back("enter " + getName());
    }
    void onEnterTransitionDidFinish() override
    {
        Scene::onEnterTransitionDidFinish();
        _log->push_back("enterDone " + getName());
    }
    void onExitTransitionDidStart() override
    {
        Scene::onExitTransitionDidStart();
        _log->push_back("exitStart " + getName());
    }
    void onExit() override
    {
        Scene::onExit();
        _log->push_back("exit " + getName());
    }
    void cleanup() override
    {
        Scene::cleanup();
        _log->push_back("cleanup " + getName());
    }

private:
    std::vector<std::string>* _log = nullptr;
};

// A window without GL: records what the director asks of it.
class FakeView : public GLView {
public:
    explicit FakeView(std::vector<std::string>* log) : _log(log)
    {
        // Set directly, since there is no window from which a size could be taken.
        _designResolutionSize = Size(800, 600);
        // The view gives up its first reference at once, so it has to be handed to the director
        // before the pool is drained.
        autorelease();
    }
    void end() override { _log->push_back("view end"); }
    // Claiming to be ready lets the director run its frames although no GL context exists.
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override { _log->push_back("poll"); }
    void requestClose() override
    {
        _log->push_back("close requested");
        GLView::requestClose();
    }
    void setViewPortInPoints(float, float, float, float) override {}

private:
    std::vector<std::string>* _log;
};

class DirectorTest : public EngineTest {
protected:
    void attachView()
    {
        // The renderer's clear goes to an empty function, as without GL there is nothing to clear.
        director->getRenderer()->setClearHandler([](const Color4F&) {});
        view = new FakeView(&log);
        director->setOpenGLView(view);
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Swapping with an empty vector hands out the entries and clears the log in one step.
        out.swap(log);
        return out;
    }

    FakeView* view = nullptr;
    std::vector<std::string> log;
};

TEST_F(DirectorTest, SceneStackSendsEnterExitAndCleanupLikeTheEngine)
{
    attachView();
    ProbeScene* a = ProbeScene::create("A", &log);
    director->runWithScene(a);
    // The scene is only pending: it becomes the running one at the start of the next frame.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    director->mainLoop(0.0f);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(take(), (std::vector<std::string>{"poll", "enter A", "enterDone A"}));

    director->pushScene(ProbeScene::create("B", &log));
    director->mainLoop(0.1f);
    // Push sends no cleanup: the covered scene keeps its timers and actions.
    EXPECT_EQ(take(), (std::vector<std::string>{"poll", "exitStart A", "exit A", "enter B", "enterDone B"}));

    director->replaceScene(ProbeScene::create("C", &log));
    director->mainLoop(0.1f);
    // B leaves the stack for good, so it is cleaned up before C enters. A stays below, untouched.
    EXPECT_EQ(take(), (std::vector<std::string>{"poll", "exitStart B", "exit B", "cleanup B", "enter C",
                                                "enterDone C"}));

    director->popScene();
    director->mainLoop(0.1f);
    // A was covered but not cleaned up, so it can simply enter again.
    EXPECT_EQ(take(), (std::vector<std::string>{"poll", "exitStart C", "exit C", "cleanup C", "enter A",
                                                "enterDone A"}));
    EXPECT_EQ(director->getRunningScene(), a);

    // The last pop asks the window to close; the director keeps running its scene.
    director->popScene();
    // The request is made by popScene() itself, without waiting for a frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"close requested"}));
    EXPECT_TRUE(view->windowShouldClose());
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(take(), (std::vector<std::string>{"poll"}));

    director->reset();
    // A reset takes the scene down directly, without the "exitStart" that a change of scene sends.
    EXPECT_EQ(take(), (std::vector<std::string>{"exit A", "cleanup A"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, EndResetsInTheNextFrameAndEndsTheView)
{
    attachView();
    director->runWithScene(ProbeScene::create("A", &log));
    director->mainLoop(0.0f);
    // Throws away the entries of the start so that the next check sees the ending alone.
    take();
    director->end();
    // end() only leaves a note for the next frame, so code that called it from inside a scene can
    // still finish.
    EXPECT_EQ(director->getRunningScene()->getName(), "A");
    director->mainLoop(0.1f);
    // No "poll" appears: the ending frame does the reset, ends the view and does nothing else.
    EXPECT_EQ(take(), (std::vector<std::string>{"exit A", "cleanup A", "view end"}));
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, ReplaceBeforeTheFirstFrameReplacesThePendingScene)
{
    director->runWithScene(ProbeScene::create("A", &log));
    director->replaceScene(ProbeScene::create("B", &log));
    director->mainLoop(0.0f);
    // The replacement takes the pending scene's place on the stack instead of being put on top of
    // it.
    EXPECT_EQ(director->getScenesStackSize(), 1u);
    EXPECT_EQ(director->getRunningScene()->getName(), "B");
    // A was never entered, so it gets a cleanup but no exit.
    EXPECT_EQ(take(), (std::vector<std::string>{"cleanup A", "enter B", "enterDone B"}));
}

TEST_F(DirectorTest, FrameHookRunsAfterThePollAndBeforeTheUpdateUnlessPaused)
{
    attachView();
    director->setFrameHook([this] { log.push_back("hook"); });
    director->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_BEFORE_UPDATE, [this](EventCustom*) { log.push_back("before update"); });
    director->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_AFTER_UPDATE, [this](EventCustom*) { log.push_back("after update"); });
    // A start value no frame can deliver shows whether the update ran at all.
    float lastDt = -1;
    int updates = 0;
    director->getScheduler()->schedulePerFrame(
        [&](float dt) {
            lastDt = dt;
            ++updates;
            log.push_back("update");
        },
        this, 0, false);
    director->runWithScene(Scene::create());
    director->mainLoop(0.5f);
    EXPECT_EQ(take(), (std::vector<std::string>{"poll", "hook", "before update", "update", "after update"}));
    // runWithScene: the first delta is 0.
    EXPECT_FLOAT_EQ(lastDt, 0.0f);
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(lastDt, 0.25f);

    director->pause();
    // Clears the entries of the running frame before the pause, so that what follows belongs to
    // the paused ones.
    take();
    director->mainLoop(0.25f);
    director->mainLoop(0.25f);
    // While paused the window is still polled, but the hook, the events and the update are left
    // out, and the update count stays at 2.
    EXPECT_EQ(take(), (std::vector<std::string>{"poll", "poll"}));
    EXPECT_EQ(updates, 2);

    director->resume();
    director->mainLoop(0.25f);
    // The first frame after resuming gets a delta of 0, as the first one after runWithScene does,
    // so time spent paused does not reach the game as one large step.
    EXPECT_FLOAT_EQ(lastDt, 0.0f);
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(lastDt, 0.25f);
    // The callback writes to local variables, so it has to be unscheduled before they go out of
    // scope.
    director->getScheduler()->unscheduleUpdate(this);
}

TEST_F(DirectorTest, ResetRunsItsHooksAndClearsSchedulesAndListeners)
{
    std::vector<int> order;
    // The hooks write to the local vector, so both that stay are removed again further down; left
    // installed, a later reset would write to a vector that is gone.
    const int firstHook = director->addResetHook([&] { order.push_back(1); });
    const int removed = director->addResetHook([&] { order.push_back(99); });
    const int secondHook = director->addResetHook([&] { order.push_back(2); });
    director->removeResetHook(removed);
    Scene* scene = startScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->schedule([](float) {}, 1.0f, "t");
    auto* listener = director->getEventDispatcher()->addCustomEventListener("x", [](EventCustom*) {});
    // An extra reference keeps the listener alive through the reset, so that its state can still
    // be read.
    listener->retain();

    director->reset();
    // The hooks run in the order they were added, and the one removed earlier is left out.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Hooks stay installed for later resets.
    director->removeResetHook(firstHook);
    director->removeResetHook(secondHook);
    EXPECT_FALSE(director->getScheduler()->isScheduled("t", node));
    EXPECT_FALSE(listener->isRegistered());
    listener->release();

    // The action manager keeps running after a reset.
    Scene* next = startScene();
    Node* mover = Node::create();
    next->addChild(mover);
    mover->runAction(CallFunc::create([] {}));
    // One action is waiting now. That it is gone after a single frame shows that the manager is
    // still being stepped.
    EXPECT_EQ(mover->getNumberOfRunningActions(), 1);
    director->mainLoop(0.1f);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0);
}

// Queues a custom command that logs its name at the node's global z.
class CommandNode : public Node {
public:
    static CommandNode* create(const std::string& name, float globalZ, std::vector<std::string>* log)
    {
        auto* node = new CommandNode();
        node->init();
        node->setName(name);
        node->setGlobalZOrder(globalZ);
        node->_log = log;
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        _command.init(_globalZOrder, transform, flags);
        _command.func = [this] { _log->push_back(getName()); };
        // The renderer gets a pointer and runs the command later, so the command is a member: a
        // local one would be gone by then.
        renderer->addCommand(&_command);
    }

private:
    CustomCommand _command;
    std::vector<std::string>* _log = nullptr;
};

TEST_F(DirectorTest, RendererSortsByGlobalZAndKeepsQueueOrderForEquals)
{
    Scene* scene = startScene();
    scene->addChild(CommandNode::create("z1", 1, &log));
    scene->addChild(CommandNode::create("a0", 0, &log));
    scene->addChild(CommandNode::create("n1", -1, &log));
    scene->addChild(CommandNode::create("b0", 0, &log));
    scene->addChild(CommandNode::create("n2", -1, &log));
    director->mainLoop(0.1f);
    // Sorted by z from low to high: -1, 0, 1. Nodes with the same z keep the order in which they
    // were added, n1 before n2 and a0 before b0, which an unstable sort would not promise.
    EXPECT_EQ(take(), (std::vector<std::string>{"n1", "n2", "a0", "b0", "z1"}));
}

TEST_F(DirectorTest, RenderMidVisitAndGroupsRunInPlace)
{
    Renderer* renderer = director->getRenderer();
    CustomCommand first;
    first.init(0);
    first.func = [this] { log.push_back("first"); };
    renderer->addCommand(&first);
    // A mid-visit render flushes what is queued so far.
    renderer->render();
    EXPECT_EQ(take(), (std::vector<std::string>{"first"}));

    // The commands are locals queued by address, so they must live until render() has run them.
    GroupCommand group;
    group.init(0);
    CustomCommand before;
    before.init(0);
    before.func = [this] { log.push_back("before"); };
    CustomCommand inside;
    inside.init(0);
    inside.func = [this] { log.push_back("inside"); };
    CustomCommand after;
    after.init(0);
    after.func = [this] { log.push_back("after"); };
    renderer->addCommand(&before);
    renderer->addCommand(&group);
    // Until popGroup(), added commands go to the group's own queue. The group itself stands
    // between "before" and "after" in the outer queue, and its contents run at that place.
    renderer->pushGroup(group.getRenderQueueID());
    renderer->addCommand(&inside);
    renderer->popGroup();
    renderer->addCommand(&after);
    int flushes = 0;
    const int hook = renderer->addFlushHook([&] { ++flushes; });
    renderer->render();
    // The hook counts into a local variable and must not outlive it.
    renderer->removeFlushHook(hook);
    // "first" does not come again: the earlier render emptied the queue.
    EXPECT_EQ(take(), (std::vector<std::string>{"before", "inside", "after"}));
    EXPECT_GT(flushes, 0);
}

TEST_F(DirectorTest, WindowSizeAndProjection)
{
    director->updateWinSize(Size(1280, 720));
    EXPECT_EQ(director->getWinSize(), Size(1280, 720));
    EXPECT_EQ(director->getVisibleSize(), Size(1280, 720));
    director->setProjection(Director::Projection::_2D);
    const Mat4& projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // Clip space is 2 units wide, so one pixel of 1280 becomes 2 / 1280; the height works the same
    // way.
    EXPECT_NEAR(projection.m[0], 2.0f / 1280, 1e-7f);
    EXPECT_NEAR(projection.m[5], 2.0f / 720, 1e-7f);
    // A new scene takes the window size as its content size when it is created.
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1280, 720));
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    // The y axis is turned over: 720 - 50 = 670, while x stays as it is.
    EXPECT_EQ(director->convertToGL(Vec2(100, 50)), Vec2(100, 670));
}

} // namespace
