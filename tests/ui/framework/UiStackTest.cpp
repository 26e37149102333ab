// Views and their transitions, and the UI stack: pushing, covering, removing, queueing, the
// command dispatch through the states, the layers' z-orders, the dimmer and the top band that
// stacked states keep clear of.
#include "ui/framework/UiStack.h"
#include "engine/actions/ActionInterval.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/ColorAreaWidget.h"

#include <algorithm>
#include <functional>

namespace {

using namespace uitest;
using Log = std::vector<std::string>;

// A stack on a running scene, so that transitions and fades run.
class UiStackTest : public UiTest {
protected:
    // The base SetUp comes first because startScene uses the director it sets. The stack is then
    // measured and laid out at the window size, as no frame does it for the tests.
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        stack = UiStack::create();
        scene->addChild(stack);
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
    }

    // Without explicit flags a state both blocks commands to the states below and covers them.
    // Tests about only one of these effects pass their own flags.
    LoggedState* state(const std::string& id, uint8_t flags = UiState::ModalFlag | UiState::CoveringFlag)
    {
        return LoggedState::make(id, &log, flags);
    }
    // Lists the states from bottom to top, so the last entry is the state pushed last.
    std::vector<int> states() const
    {
        std::vector<int> result;
        for (const RefPtr<UiState>& s : stack->getStates()) {
            result.push_back(s->getState());
        }
        return result;
    }
    // Looks for the whole entry anywhere in the log. Tests that care about order compare the
    // complete log instead.
    bool logged(const std::string& entry) const
    {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    cocos2d::Scene* scene = nullptr;
    UiStack* stack = nullptr;
    // Every state made by state() keeps a pointer to this vector. As a fixture member it still
    // exists while TearDown destroys the scene, so hooks that run then can write to it.
    Log log;
};

// A view whose transitions take one second.
class SlowView : public UiView {
public:
    // The kind is ignored, so opening and closing both take the full second. The delay changes
    // nothing on the node and only holds the transition open.
    cocos2d::FiniteTimeAction* createTransitionAction(int kind) override
    {
        return cocos2d::DelayTime::create(1.0f);
    }
    void onShown() override { ++shown; }
    // Counts finished openings, which tells a transition that ran to its end from one that was
    // replaced.
    int shown = 0;

protected:
    friend class Widget;
};

TEST_F(UiStackTest, CompletionsRunOnALaterUpdateAndNeverForASupersededTransition)
{
    LoggedState* view = state("v");
    scene->addChild(view);
    bool done = false;
    view->setState(UiView::Open, [&done]() { done = true; });
    EXPECT_EQ(view->getState(), UiView::Open);
    // onShow runs inside setState, whereas onShown and the completion wait for an update.
    EXPECT_EQ(log, (Log{"v show"}));
    EXPECT_FALSE(done) << "not in the call that started it";
    step(0.016f);
    EXPECT_TRUE(done);
    EXPECT_EQ(log, (Log{"v show", "v shown"}));

    // Reset so that a second call of the completion would be noticed.
    done = false;
    view->setState(UiView::Open, [&done]() { done = true; });
    step(0.016f);
    EXPECT_FALSE(done) << "the current state does not complete";

    SlowView* slow = Widget::create<SlowView>();
    scene->addChild(slow);
    bool firstDone = false;
    slow->setState(UiView::Open, [&firstDone]() { firstDone = true; });
    // An interval action's first step only starts its clock.
    step(0.016f);
    step(0.5f);
    // Closing and reopening halfway replaces the first opening, and its completion is dropped
    // rather than handed to the new one.
    slow->setState(UiView::Closed);
    slow->setState(UiView::Open);
    step(0.016f);
    // By now 0.5 + 0.6 = 1.1 seconds have passed since the first opening, enough to finish it had
    // it survived. The second opening has had only 0.6 of its one second, so nothing may complete
    // yet. The next 0.5 brings it to 1.1 and onShown runs once.
    step(0.6f);
    EXPECT_FALSE(firstDone);
    EXPECT_EQ(slow->shown, 0);
    step(0.5f);
    EXPECT_FALSE(firstDone);
    EXPECT_EQ(slow->shown, 1);
}

TEST_F(UiStackTest, ThreePushesCoverAndRemovingTheTopReopensDownToTheFirstCoveringState)
{
    LoggedState* a = state("a");
    LoggedState* b = state("b");
    LoggedState* c = state("c");
    stack->push(a);
    stack->push(b);
    stack->push(c);
    // Each push covers what lies below, so only the top state is open.
    EXPECT_EQ(states(), (std::vector<int>{UiView::Covered, UiView::Covered, UiView::Open}));
    EXPECT_EQ(stack->getFocusedChild(), c);

    stack->remove(c);
    stack->refresh();
    // Only b reopens. It covers a in turn, so a stays covered.
    EXPECT_EQ(states(), (std::vector<int>{UiView::Covered, UiView::Open}));
    EXPECT_EQ(c->getState(), UiView::Closed);
    EXPECT_EQ(stack->getFocusedChild(), b);
    // The closing state stays visible until its close transition ends.
    EXPECT_EQ(c->getParent(), stack);
    step(0.016f);
    EXPECT_EQ(c->getParent(), nullptr);
}

// A state whose showing runs a callback once, as a window whose first page ends the scenario.
class HookedState : public LoggedState {
public:
    // The base hook runs first, so "show" is logged before anything the callback causes.
    void onShow() override
    {
        LoggedState::onShow();
        // The callback is moved into a local before it runs, so it stays alive during its own call
        // and cannot run again if showing happens again inside it. The member is cleared
        // explicitly because a moved-from std::function has no guaranteed content.
        if (std::function<void()> hook = std::move(onShowing)) {
            onShowing = nullptr;
            hook();
        }
    }
    std::function<void()> onShowing;

protected:
    friend class Widget;
};

TEST_F(UiStackTest, AStateRemovedByItsOwnOpeningClosesAndLeavesTheStack)
{
    auto* opening = Widget::create<HookedState>();
    opening->setId("w");
    opening->setStateFlags(UiState::ModalFlag | UiState::CoveringFlag);
    opening->log = &log;
    LoggedState* next = state("next");
    // Runs inside stack->push(opening), so the stack is emptied and pushed to again before the
    // outer push has returned.
    opening->onShowing = [this, next]() {
        stack->removeAll();
        stack->push(next);
    };
    stack->push(opening);
    // When the outer push resumes, its state is already closed and no longer in the stack. It must
    // not go on to open that state.
    EXPECT_EQ(opening->getState(), UiView::Closed) << "opened again after its close";
    ASSERT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(stack->getStates().back().get(), next);
    EXPECT_EQ(next->getState(), UiView::Open);
    // No "shown" or "hidden" entry yet, since those come with a later update. The old state hides
    // before the new one shows.
    EXPECT_EQ(log, (Log{"w show", "w hide", "next show"}));
    // It closes above the dimmer, not in the background below it.
    ASSERT_EQ(opening->getParent(), stack);
    EXPECT_GT(opening->getLocalZOrder(), stack->getDimmerNode()->getLocalZOrder());
    step(0.016f);
    EXPECT_EQ(opening->getParent(), nullptr);
}

TEST_F(UiStackTest, RemovingTheMiddleOfThreeClosesItAndTheOneAbove)
{
    LoggedState* a = state("a");
    LoggedState* b = state("b");
    LoggedState* c = state("c");
    stack->push(a);
    stack->push(b);
    stack->push(c);
    // Removing a state takes everything above it along, so c goes too although it was not named.
    stack->remove(b);
    ASSERT_EQ(stack->getStates().size(), 1u);
    // Read straight after remove, with no refresh or update between: the uncovered state is
    // already open.
    EXPECT_EQ(a->getState(), UiView::Open);
    EXPECT_EQ(b->getState(), UiView::Closed);
    EXPECT_EQ(c->getState(), UiView::Closed);
}

TEST_F(UiStackTest, TransientStatesMakeWayOnlyForNonTransientOnes)
{
    // Only the transient flag is set, so these states neither cover nor block each other.
    LoggedState* t1 = state("t1", UiState::TransientFlag);
    LoggedState* t2 = state("t2", UiState::TransientFlag);
    stack->push(t1);
    stack->push(t2);
    // A transient state pushed over another leaves it in place. The ordinary page below then
    // clears both.
    EXPECT_EQ(stack->getStates().size(), 2u);
    LoggedState* page = state("page");
    stack->push(page);
    ASSERT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(stack->getStates()[0].get(), page);
}

TEST_F(UiStackTest, EnqueueWaitsForAnEmptyStackAndCloseBringsTheNextOne)
{
    LoggedState* first = state("first");
    LoggedState* second = state("second");
    // The stack is empty, so the state goes straight onto it and not into the queue.
    stack->enqueue(first);
    ASSERT_EQ(stack->getStates().size(), 1u);
    stack->enqueue(second);
    EXPECT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(stack->getQueue().size(), 1u);

    // The queued state takes over within this call, without waiting for an update.
    first->close();
    ASSERT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(stack->getStates()[0].get(), second);
    EXPECT_TRUE(stack->getQueue().empty());

    // The back command closes a state the same way.
    Event event;
    // The state's own answer is set to Refused, so Handled here comes from the back command's
    // closing and not from handleCommand.
    EXPECT_EQ(stack->processCommand(Command::Back, event), Command::Handled);
    EXPECT_TRUE(stack->getStates().empty());
}

// A window opened over what the player must still answer (set aside, then push) hands it back
// when it closes, whether the returning state's node has left the stack yet or not; an ordinary
// state removed with it is gone, and a returning state waiting in the queue keeps its turn.
TEST_F(UiStackTest, SettingAsideQueuesReturningStatesAtTheFrontAndTheyShowAgainOnceTheStackEmpties)
{
    constexpr uint8_t Returning = UiState::ModalFlag | UiState::CoveringFlag | UiState::ReturningFlag;
    // Both passes share one stack, so each must end with the stack and the queue empty.
    for (const bool nodeLeft : {false, true}) {
        SCOPED_TRACE(nodeLeft ? "closed after the node left" : "closed in the same frame");
        LoggedState* end = state("end", Returning);
        LoggedState* talk = state("talk", Returning);
        LoggedState* page = state("page");
        stack->push(end);
        // The stack already holds a state, so this one waits. After the next push the stack is
        // end, page and the queue is talk.
        stack->enqueue(talk);
        stack->push(page);
        ASSERT_EQ(stack->getQueue().size(), 1u);

        LoggedState* window = state("window");
        // The returning state goes to the front of the queue, ahead of talk, and the ordinary page
        // is dropped. The queue is then end, talk.
        stack->setAsideAll();
        stack->push(window);
        ASSERT_EQ(stack->getStates().size(), 1u);
        ASSERT_EQ(stack->getQueue().size(), 2u);
        EXPECT_EQ(stack->getQueue()[0].get(), end);
        EXPECT_EQ(stack->getQueue()[1].get(), talk);
        EXPECT_EQ(end->getState(), UiView::Closed);
        if (nodeLeft) {
            // Lets the close finish, so the state is shown again from a detached node. In the
            // other pass its close is still pending when it reopens.
            step(0.016f);
            EXPECT_EQ(end->getParent(), nullptr);
        }

        window->close();
        ASSERT_EQ(stack->getStates().size(), 1u);
        EXPECT_EQ(stack->getStates()[0].get(), end);
        EXPECT_EQ(end->getState(), UiView::Open);
        // A close left over from being set aside would take effect in this update and detach the
        // reopened state, so the parent is checked after it.
        step(0.016f);
        EXPECT_EQ(end->getParent(), stack) << "its old close ran on and took it off the screen";
        EXPECT_EQ(stack->getFocusedChild(), end);

        // Closing a returning state directly is final: it does not queue again, and talk gets its
        // turn.
        end->close();
        ASSERT_EQ(stack->getStates().size(), 1u);
        EXPECT_EQ(stack->getStates()[0].get(), talk);
        talk->close();
        EXPECT_TRUE(stack->getStates().empty());
        EXPECT_TRUE(stack->getQueue().empty()) << "the page removed with them stays gone";
        // Lets the closed states leave the stack before the next pass starts.
        step(0.016f);
    }

    // What replaces them outright (a new level end over the old one) removes them for good.
    LoggedState* old = state("old end", Returning);
    stack->push(old);
    stack->removeAll();
    stack->push(state("new end", Returning));
    EXPECT_TRUE(stack->getQueue().empty());
}

TEST_F(UiStackTest, AModalStateEndsTheDispatchWithoutReachingTheStatesBelow)
{
    LoggedState* base = state("base");
    // The base state would handle the command, so a NotHandled result proves that it was not
    // asked.
    base->answer = Command::Handled;
    stack->setBaseState(base);
    LoggedState* lower = state("lower", 0);
    lower->answer = Command::NotHandled;
    LoggedState* modal = state("modal", UiState::ModalFlag);
    // The modal state declines the command, so it is its flag that stops the dispatch and not its
    // answer.
    modal->answer = Command::NotHandled;
    stack->push(lower);
    stack->push(modal);

    Event event;
    EXPECT_EQ(stack->processCommand("anything", event), Command::NotHandled);
    EXPECT_TRUE(logged("modal command anything"));
    EXPECT_FALSE(logged("lower command anything"));
    EXPECT_FALSE(logged("base command anything"));

    // Without the modal state the command falls through to the base state.
    stack->remove(modal);
    stack->refresh();
    // The lower state has no modal flag and answers NotHandled, so the command passes on to the
    // base state, whose Handled becomes the result.
    EXPECT_EQ(stack->processCommand("other", event), Command::Handled);
    EXPECT_TRUE(logged("lower command other"));
    EXPECT_TRUE(logged("base command other"));
}

TEST_F(UiStackTest, CommandsStartAtTheFocusedStateAndNeverReachTheOverlay)
{
    // With no flags and NotHandled as the answer, nothing about these two states stops a command
    // from travelling on.
    LoggedState* focused = state("focused", 0);
    focused->answer = Command::NotHandled;
    LoggedState* above = state("above", 0);
    above->answer = Command::NotHandled;
    // Not focusable: the focus search passes it by.
    above->setFocusable(false);
    LoggedState* overlay = state("overlay", 0);
    stack->setOverlayState(overlay);
    stack->push(focused);
    stack->push(above);
    EXPECT_EQ(stack->getFocusedChild(), focused);

    Event event;
    EXPECT_EQ(stack->processCommand("x", event), Command::NotHandled);
    EXPECT_TRUE(logged("focused command x"));
    // A state logs a command before it answers, so a missing entry means that it was never asked.
    EXPECT_FALSE(logged("above command x"));
    EXPECT_FALSE(logged("overlay command x"));
}

TEST_F(UiStackTest, LayersSitAtTheirZOrdersAndTheDimmerFollowsTheTopmostCoveringState)
{
    LoggedState* overlay = state("overlay", 0);
    stack->setOverlayState(overlay);
    LoggedState* covering = state("covering", UiState::CoveringFlag);
    LoggedState* modal = state("modal", UiState::ModalFlag);
    LoggedState* upper = state("upper", UiState::CoveringFlag);
    stack->push(covering);
    stack->push(modal);
    stack->push(upper);

    // The state at index i sits at i * 10 + 9, here 9, 19 and 29. The overlay takes the slot after
    // the last state: three states give 39, above them all.
    EXPECT_EQ(overlay->getLocalZOrder(), 3 * 10 + 9);
    EXPECT_EQ(covering->getLocalZOrder(), 9);
    EXPECT_EQ(modal->getLocalZOrder(), 19);
    EXPECT_EQ(upper->getLocalZOrder(), 29);
    ASSERT_EQ(stack->getTouchBlocker()->getParent(), stack);
    // The blocker belongs to the topmost modal state, at index 1. Its 11 lies above the covering
    // state at 9 and below the modal one at 19, so it separates the two.
    EXPECT_EQ(stack->getTouchBlocker()->getLocalZOrder(), 1 * 10 + 1);
    ASSERT_EQ(stack->getDimmerNode()->getParent(), stack);
    // The topmost covering state is at index 2, so the dimmer is at 22: over the modal state at 19
    // and under the upper one at 29.
    EXPECT_EQ(stack->getDimmerNode()->getLocalZOrder(), 2 * 10 + 2);
    EXPECT_TRUE(stack->isDimmerShown());

    // The dimmer is a colour area of (0, 0, 0, 100) stretched over the stack.
    stack->measure(1280, 720);
    // The states were pushed after the layout in SetUp, so another pass is run before the dimmer's
    // rectangle is read.
    stack->layout(cocos2d::Rect(0, 0, 1280, 720));
    auto* dimmer = dynamic_cast<ColorAreaWidget*>(stack->getDimmerWidget());
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getBackgroundColor(), cocos2d::Color4B(0, 0, 0, 100));
    EXPECT_EQ(dimmer->getLayoutRect(), cocos2d::Rect(0, 0, 1280, 720));

    stack->remove(upper);
    stack->refresh();
    // The topmost covering state is now at index 0, which gives 0 * 10 + 2. The modal state above
    // it has no say in this.
    EXPECT_EQ(stack->getDimmerNode()->getLocalZOrder(), 2);
    // Takes the modal state above along and empties the stack. The touch blocker leaves at once,
    // while the dimmer stays for its fade.
    stack->remove(covering);
    stack->refresh();
    EXPECT_EQ(stack->getTouchBlocker()->getParent(), nullptr);
    // The dimmer fades out over half a second, then leaves.
    EXPECT_EQ(stack->getDimmerNode()->getParent(), stack);
    // This step only starts the fade's clock. The next reaches 0.3 of the 0.5 seconds, and the
    // last reaches 0.6 and ends it.
    step(0.016f);
    step(0.3f);
    EXPECT_EQ(stack->getDimmerNode()->getParent(), stack);
    step(0.3f);
    EXPECT_EQ(stack->getDimmerNode()->getParent(), nullptr);
    EXPECT_FALSE(stack->isDimmerShown());
}

TEST_F(UiStackTest, ABackgroundWidgetTakesTheDimmersPlace)
{
    Probe* background = Probe::make();
    stack->setBackgroundWidget(background);
    stack->push(state("page"));
    EXPECT_EQ(stack->getDimmerWidget(), background);
    // The widget hangs under the dimmer node, so it takes the same z-order as the colour area it
    // replaces.
    EXPECT_EQ(background->getParent(), stack->getDimmerNode());

    // Null brings the colour area back while the page is still open, without a new push.
    stack->setBackgroundWidget(nullptr);
    EXPECT_EQ(background->getParent(), nullptr);
    ASSERT_NE(dynamic_cast<ColorAreaWidget*>(stack->getDimmerWidget()), nullptr);
    EXPECT_EQ(stack->getDimmerWidget()->getParent(), stack->getDimmerNode());
}

// A state of a fixed size.
class SizedState : public UiState {
public:
    // Ignores the space offered, so a case can ask for more height than remains below the band.
    cocos2d::Size computeSize(float, float) override { return size; }
    cocos2d::Size size;

protected:
    friend class Widget;
};

TEST_F(UiStackTest, AStateThatWouldReachIntoTheTopBandMovesDownJustBelowIt)
{
    // The band leaves 720 - 90 = 630 units, with y counted from the bottom. A height of 580 is
    // centred at (720 - 580) / 2 = 70 and ends at 650, so it moves down 20 to 50. A height of 700
    // is centred at 10 and would have to move down 80, to -70, so it stops at 0.
    stack->setTopBand(90.0f);
    struct Case {
        float height;
        int alignment;
        float bottom;
    };
    const Case cases[] = {
        {300.0f, AlignDefault, 210.0f}, // centred, clear of the band: stays
        {580.0f, AlignDefault, 50.0f},  // centred at 70 from the top: moves down 20
        {700.0f, AlignDefault, 0.0f},   // no room below the band: rests on the bottom
        {720.0f, AlignFill, 0.0f},      // fills the stack: not moved
    };
    for (const Case& c : cases) {
        auto* sized = Widget::create<SizedState>();
        sized->size = cocos2d::Size(400.0f, c.height);
        sized->setVerticalAlignment(c.alignment);
        stack->push(sized);
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
        EXPECT_FLOAT_EQ(sized->getPosition().y, c.bottom) << c.height;
        // The band affects only the vertical position: (1280 - 400) / 2 = 440 in every case.
        EXPECT_FLOAT_EQ(sized->getPosition().x, 440.0f) << c.height;
        // Each case needs the stack to itself, so that no earlier state takes part in the next
        // layout.
        stack->remove(sized);
    }
}

TEST_F(UiStackTest, ReplacingTheBaseStateClosesTheOldOneAndFocusesTheNew)
{
    LoggedState* first = state("first");
    LoggedState* second = state("second");
    stack->setBaseState(first);
    EXPECT_EQ(first->getState(), UiView::Open);
    EXPECT_EQ(stack->getFocusedChild(), first);
    stack->setBaseState(second);
    EXPECT_EQ(first->getState(), UiView::Closed);
    EXPECT_EQ(stack->getFocusedChild(), second);
    // The base state lies below the pushed states, the lowest of which sits at 9.
    EXPECT_EQ(second->getLocalZOrder(), 0);
    // As with pushed states, the old node stays until the update that ends its close.
    step(0.016f);
    EXPECT_EQ(first->getParent(), nullptr);
}

} // namespace
