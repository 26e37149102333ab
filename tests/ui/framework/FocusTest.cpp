// Commands down the focus path, the focus model and its repair, actions, and the widget's default
// pointer hooks.
#include "tests/ui/framework/UiTestSupport.h"

namespace {

using namespace uitest;
using cocos2d::Rect;

// A row of three focusable probes hosted in a node, laid out and visible.
class FocusTest : public UiTest {
protected:
    // The base class is set up before any widget is made. The host is created autoreleased, so it
    // is retained to last until TearDown(); it in turn keeps the row and its probes alive, which
    // is why those are held as plain pointers.
    void SetUp() override
    {
        UiTest::SetUp();
        host = cocos2d::Node::create();
        host->retain();
        row = Row::make();
        for (const char* id : {"a", "b", "c"}) {
            Probe* p = Probe::make(10, 10);
            p->setId(id);
            p->setFocusable(true);
            row->addChild(p);
        }
        host->addChild(row);
        row->measure(100, 100);
        row->layout(Rect(0, 0, 100, 100));
    }
    // Releases the widget tree before the base class tears down its own state.
    void TearDown() override
    {
        host->release();
        UiTest::TearDown();
    }

    // Searches the tree as it is now, so a test that detaches a probe has to fetch its pointer
    // beforehand.
    Widget* child(const char* id) { return row->findById(id); }

    cocos2d::Node* host = nullptr;
    Row* row = nullptr;
};

// handlerResult is a plain int so that a case can feed in 7, a value that is not one of the named
// results.
struct ResultCase {
    const char* name;
    bool hasHandler;
    bool enabled;
    int handlerResult;
    int expected;
};

TEST_F(FocusTest, CommandResultsOfActions)
{
    const ResultCase cases[] = {
        {"handled", true, true, Command::Handled, Command::Handled},
        {"handled without repeat", true, true, Command::HandledNoRepeat, Command::HandledNoRepeat},
        {"refused", true, true, Command::Refused, Command::Refused},
        {"not handled goes on", true, true, Command::NotHandled, Command::NotHandled},
        {"an unknown value goes on", true, true, 7, Command::NotHandled},
        {"no handler refuses", false, true, 0, Command::Refused},
        {"disabled refuses", true, false, Command::Handled, Command::Refused},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* widget = Probe::make();
        Action action("custom");
        int runs = 0;
        if (c.hasHandler) {
            const int result = c.handlerResult;
            action.setHandler([&runs, result](Event&) {
                ++runs;
                return Command::Result(result);
            });
        }
        action.setEnabled(c.enabled);
        widget->addAction(action);
        Event event;
        EXPECT_EQ(widget->processCommand("custom", event), c.expected);
        // A refusal because of a disabled action must come without running its handler.
        EXPECT_EQ(runs, c.hasHandler && c.enabled ? 1 : 0);
    }
}

TEST_F(FocusTest, TheActionCommandRunsAnEnabledActionInsteadOfTheHook)
{
    // The hook would answer Handled, so the HandledNoRepeat expected below can only come from the
    // action.
    struct Hooked : public Probe {
        Command::Result onActionCommand(const std::string&) override
        {
            ++hookRuns;
            return Command::Handled;
        }
        int hookRuns = 0;
    };
    Hooked* widget = Widget::create<Hooked>();
    Action action(Command::Action);
    int runs = 0;
    action.setHandler([&runs]() { ++runs; });
    widget->addAction(action);
    Event event;
    EXPECT_EQ(widget->processCommand(Command::Action, event), Command::HandledNoRepeat);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(widget->hookRuns, 0);

    // The action was already added to the widget, yet the change must reach it. Being disabled
    // refuses the command outright instead of falling back to the hook.
    action.setEnabled(false);
    EXPECT_EQ(widget->processCommand(Command::Action, event), Command::Refused);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(widget->hookRuns, 0);

    // Hidden is not disabled.
    action.setEnabled(true);
    action.hide();
    EXPECT_EQ(widget->processCommand(Command::Action, event), Command::HandledNoRepeat);
    EXPECT_EQ(runs, 2);
}

TEST_F(FocusTest, AVoidHandlerAnswersByTheRepeatableFlag)
{
    Action action("a");
    action.setHandler([]() {});
    Event event;
    EXPECT_EQ(action.getHandler()(event), Command::HandledNoRepeat);
    // The handler is not set again, so a flag changed after setHandler() still decides the answer.
    action.setRepeatable(true);
    EXPECT_EQ(action.getHandler()(event), Command::Handled);

    // A handler without arguments that answers passes its answer on.
    action.setHandler([]() { return Command::Refused; });
    EXPECT_EQ(action.getHandler()(event), Command::Refused);
}

TEST_F(FocusTest, CursorCommandsMoveTheFocusUntilTheEdge)
{
    Widget* a = child("a");
    // focusAncestors() lines the parents up towards the probe and focus() then focuses the probe
    // itself. The tests here call the two in this order wherever a probe needs a full focus path.
    a->focusAncestors();
    EXPECT_TRUE(a->focus(FocusNone));
    EXPECT_EQ(row->getFocusedChild(), a);
    // The row's focused child and the UI-wide focused widget are kept separately, so both are
    // checked.
    EXPECT_EQ(UiManager::getInstance()->getFocusedWidget(), a);

    Event event;
    EXPECT_EQ(row->processCommand(Command::CursorLRight, event), Command::Handled);
    EXPECT_EQ(row->getFocusedChild(), child("b"));
    EXPECT_EQ(row->getLastFocusedChild(), a);
    EXPECT_EQ(a->getVisualState(), StateNormal);
    EXPECT_EQ(child("b")->getVisualState(), StateFocused);
    // This step goes from "b" to "c". The next finds nothing to the right, leaves the focus on "c"
    // and answers NotHandled, so the command stays open for someone else.
    EXPECT_EQ(row->processCommand(Command::CursorLRight, event), Command::Handled);
    EXPECT_EQ(row->processCommand(Command::CursorLRight, event), Command::NotHandled);
    EXPECT_EQ(row->getFocusedChild(), child("c"));
    // "b" lies to the left of "c", but the row moves its focus only for the CursorL commands and
    // passes this one on.
    EXPECT_EQ(row->processCommand(Command::CursorRLeft, event), Command::NotHandled);
    EXPECT_EQ(row->processCommand(Command::CursorLLeft, event), Command::Handled);
    EXPECT_EQ(row->getFocusedChild(), child("b"));
}

TEST_F(FocusTest, MoveFocusRefusesACandidateThatCannotBeSeen)
{
    child("a")->focusAncestors();
    child("a")->focus(FocusNone);
    // "c" is visible and focusable beyond "b", yet the row does not skip ahead to it: an unseen
    // neighbour ends the move, and the focus stays on "a".
    for (int visibility : {Hidden, Collapsed}) {
        child("b")->setVisibility(visibility);
        EXPECT_FALSE(row->moveFocus(FocusRight)) << visibility;
        EXPECT_EQ(row->getFocusedChild(), child("a"));
    }
}

TEST_F(FocusTest, AFocusContainerRefocusesItsLastFocusedChild)
{
    row->setFocusable(true);
    row->setFocusContainer(true);
    child("b")->focusAncestors();
    child("b")->focus(FocusNone);
    // Clearing drops the focused child but keeps the memory of the last one, which the focus()
    // call below relies on.
    row->clearFocus();
    EXPECT_EQ(row->getFocusedChild(), nullptr);
    EXPECT_EQ(row->getLastFocusedChild(), child("b"));

    EXPECT_TRUE(row->focus(FocusNone));
    EXPECT_EQ(row->getFocusedChild(), child("b"));
    // Handing the focus on leaves the container's own focused state.
    EXPECT_NE(row->getVisualState(), StateFocused);
}

TEST_F(FocusTest, DetachingTheFocusedChildMovesTheFocusToTheLastFocusedOne)
{
    child("a")->focusAncestors();
    child("a")->focus(FocusNone);
    // "c" is focused after "a", which makes "a" the remembered child that the focus falls back to.
    Widget* c = child("c");
    c->focusAncestors();
    c->focus(FocusNone);
    EXPECT_EQ(row->getLastFocusedChild(), child("a"));

    // Keeps "c" alive past removeChild(), which could otherwise drop the last reference before its
    // visual state is read below.
    RefPtr<Widget> hold(c);
    row->removeChild(c);
    EXPECT_EQ(row->getFocusedChild(), child("a"));
    EXPECT_EQ(child("a")->getVisualState(), StateFocused);
    EXPECT_EQ(c->getVisualState(), StateNormal);
    // The removed child must not stay behind as the remembered one, or a later refocus could pick
    // a widget that has left the row.
    EXPECT_NE(row->getLastFocusedChild(), c);
}

TEST_F(FocusTest, DetachingTheOnlyFocusedChildReleasesTheUiWideFocus)
{
    Widget* b = child("b");
    b->focusAncestors();
    b->focus(FocusNone);
    RefPtr<Widget> hold(b);
    row->removeChild(b);
    // "a" and "c" are focusable, but neither held the focus before, so there is nothing to fall
    // back to and none is chosen in their place.
    EXPECT_EQ(row->getFocusedChild(), nullptr);
    EXPECT_EQ(UiManager::getInstance()->getFocusedWidget(), nullptr);
    EXPECT_EQ(b->getVisualState(), StateNormal);
}

TEST_F(FocusTest, AddingTwoActionsWithOneIdKeepsTheFirst)
{
    Probe* widget = Probe::make();
    Action first("x");
    Action second("x");
    widget->addAction(first);
    widget->addAction(second);
    ASSERT_EQ(widget->getActions().size(), 1u);
    // The second action is dropped without an error, and the first stays in place instead of being
    // replaced.
    EXPECT_EQ(widget->getActions().at("x"), first);
    // An action belongs to one widget.
    Probe* other = Probe::make();
    // "first" still has an owner, so this call has no effect. removeAction() is what clears the
    // owner again.
    other->addAction(first);
    EXPECT_TRUE(other->getActions().empty());
    widget->removeAction(first);
    EXPECT_EQ(first.getOwner(), nullptr);
}

TEST_F(FocusTest, CollectActionsLetsTheDeeperWidgetWin)
{
    Action pageAction(Command::Action);
    pageAction.setText("page");
    Action pageBack(Command::Back);
    row->addAction(pageAction);
    row->addAction(pageBack);
    Action buttonAction(Command::Action);
    buttonAction.setText("button");
    child("b")->addAction(buttonAction);
    child("b")->focusAncestors();
    child("b")->focus(FocusNone);

    // Collecting follows the focus path, so "b" has to be focused first. Three actions go in and
    // two come out, because the button's Action replaces the page's under the same id while Back
    // is taken from the row.
    const std::map<std::string, Action> actions = row->collectActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions.at(Command::Action).getText(), "button");
    EXPECT_EQ(actions.at(Command::Back), pageBack);
}

TEST_F(FocusTest, ActionChangesOffTheFocusPathStopAtTheFirstAncestorLookingElsewhere)
{
    // Counts the notifications that climb as far as the top and still passes each on to the normal
    // handling.
    struct Top : public Row {
        void onChildActionsChanged(Widget* c) override
        {
            ++heard;
            Row::onChildActionsChanged(c);
        }
        int heard = 0;
    };
    Top* top = Widget::create<Top>();
    // Taking the row out of the host drops the host's reference, so it needs another holder until
    // the new parent takes it.
    RefPtr<Row> hold(row);
    row->removeFromParent();
    top->addChild(row);
    child("a")->focusAncestors();
    child("a")->focus(FocusNone);

    Action onPath("x");
    child("a")->addAction(onPath);
    // The count is taken after the action was added, so that any notification from the adding
    // itself does not blur the exact step of one below.
    const int afterFocus = top->heard;
    onPath.setText("t");
    EXPECT_EQ(top->heard, afterFocus + 1);

    Action offPath("y");
    // The row's focused child is "a", so a change in "c" ends at the row. Neither adding the
    // action nor changing its text may reach the top.
    child("c")->addAction(offPath);
    offPath.setText("t");
    EXPECT_EQ(top->heard, afterFocus + 1);
}

TEST_F(FocusTest, HoverAndLeaveDeriveTheVisualState)
{
    Probe* a = static_cast<Probe*>(child("a"));
    PointerEvent event;
    EXPECT_EQ(a->onPointerEnter(event), PointerEventHandler::Taken);
    EXPECT_EQ(a->getVisualState(), StateHovered);
    a->onPointerLeave(event);
    EXPECT_EQ(a->getVisualState(), StateNormal);

    a->focusAncestors();
    a->focus(FocusNone);
    // Focus outranks hover: entering and leaving a focused widget changes nothing.
    a->onPointerEnter(event);
    EXPECT_EQ(a->getVisualState(), StateFocused);
    a->onPointerLeave(event);
    EXPECT_EQ(a->getVisualState(), StateFocused);
    // Only real changes are recorded, so the second enter and leave add no entries.
    EXPECT_EQ(a->states, (std::vector<int>{StateHovered, StateNormal, StateFocused}));

    // Neither a widget that cannot be focused nor a focus container takes the hover.
    Probe* plain = Probe::make();
    EXPECT_EQ(plain->onPointerEnter(event), PointerEventHandler::NotTaken);
    row->setFocusable(true);
    row->setFocusContainer(true);
    EXPECT_EQ(row->onPointerEnter(event), PointerEventHandler::NotTaken);
}

TEST_F(FocusTest, AClickFocusesAndActivatesOnlyFocusableWidgets)
{
    Widget* c = child("c");
    int runs = 0;
    Action action(Command::Action);
    action.setHandler([&runs]() { ++runs; });
    c->addAction(action);
    PointerEvent event;
    // The qualified name calls the base class's own click handling directly, past any override in
    // a derived class.
    EXPECT_EQ(c->Widget::onClick(event), PointerEventHandler::Taken);
    EXPECT_EQ(runs, 1);
    // The test never prepared a focus path, so the click has to set up the ancestors as well.
    EXPECT_EQ(row->getFocusedChild(), c);

    Probe* plain = Probe::make();
    EXPECT_EQ(plain->Widget::onClick(event), PointerEventHandler::NotTaken);
    // A click that is not taken also leaves the existing focus alone.
    EXPECT_EQ(row->getFocusedChild(), c);
}

TEST_F(FocusTest, TheUiWideFocusChangeIsAnnounced)
{
    struct Listener : public UiListener {
        void onFocusChanged(Widget* previous, Widget* current) override
        {
            changes.emplace_back(previous, current);
        }
        std::vector<std::pair<Widget*, Widget*>> changes;
    } listener;
    UiManager::getInstance()->addListener(&listener);
    child("a")->focusAncestors();
    child("a")->focus(FocusNone);
    Event event;
    row->processCommand(Command::CursorLRight, event);
    child("b")->unfocus();
    // The listener lives on this test's stack while the UI manager outlives it, so it has to be
    // removed before the test returns.
    UiManager::getInstance()->removeListener(&listener);

    // Each change starts from the widget at which the previous one ended: nothing to "a", "a" to
    // "b" by the cursor command, and "b" to nothing by unfocus().
    const std::vector<std::pair<Widget*, Widget*>> expected = {
        {nullptr, child("a")}, {child("a"), child("b")}, {child("b"), nullptr}};
    EXPECT_EQ(listener.changes, expected);
    EXPECT_EQ(row->getFocusedChild(), nullptr);
}

} // namespace
