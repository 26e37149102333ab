// Buttons, clickable widgets, the focus watcher and the selector that glides to the focus.
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/SelectorBaseWidget.h"

#include <cmath>

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;
using cocos2d::Rect;

// A listener whose answer the test can switch. It notes every id it is asked about, so a test can
// tell a refusal by the listener from one where no listener was asked.
class Veto : public UiListener {
public:
    void onButtonPressed(const std::string& id, Widget*, bool& rejected) override
    {
        // Noted before the answer is given, so a vetoed press is in the list too.
        heard.push_back(id);
        // The reference is the way back to the button: true stops the handler from running.
        rejected = reject;
    }
    std::vector<std::string> heard;
    bool reject = false;
};

TEST_F(UiTest, AButtonAsksTheListenersBeforeItRunsItsHandler)
{
    Veto veto;
    // The manager is given the address of a local object, so the listener has to be removed before
    // the test ends. The checks in between are EXPECTs, which carry on after a failure, so the
    // removal is still reached.
    UiManager::getInstance()->addListener(&veto);
    int runs = 0;
    dk::WidgetBuilder<ButtonWidget> button(
        dk::id = "ok", dk::onAction = [&runs]() { ++runs; });
    ButtonWidget* b = button.widgetPtr();
    EXPECT_TRUE(b->isFocusable());

    EXPECT_EQ(b->processCommand(Command::Action, Event::shared()), Command::Handled);
    EXPECT_EQ(runs, 1);
    // A veto answers Refused, not NotHandled, and the counter stays at 1.
    veto.reject = true;
    EXPECT_EQ(b->processCommand(Command::Action, Event::shared()), Command::Refused);
    EXPECT_EQ(runs, 1) << "vetoed";
    // The listener agrees again, so the next refusal can come only from the disabled button.
    veto.reject = false;
    b->setEnabled(false);
    // Drops the two "ok" entries from the presses above. The list then stays empty to the end of
    // the test, which the check after the anonymous button also relies on.
    veto.heard.clear();
    EXPECT_EQ(b->processCommand(Command::Action, Event::shared()), Command::Refused);
    EXPECT_TRUE(veto.heard.empty()) << "a disabled button asks no one";

    dk::WidgetBuilder<ButtonWidget> anonymous;
    EXPECT_EQ(anonymous.widgetPtr()->processCommand(Command::Action, Event::shared()), Command::NotHandled)
        << "no handler: the parent gets the command";
    EXPECT_TRUE(veto.heard.empty()) << "no id: no one is asked";
    UiManager::getInstance()->removeListener(&veto);
}

// Calls the pointer handlers directly, without sending real input through the scene.
TEST_F(UiTest, AClickableRunsItsHandlerOnClickAndEveryFrameWhileHeld)
{
    int runs = 0;
    dk::WidgetBuilder<ClickableWidget> clickable(dk::onAction = [&runs]() { ++runs; });
    PointerEvent event;
    ClickableWidget* c = clickable.widgetPtr();
    EXPECT_EQ(c->onClick(event), PointerEventHandler::Taken);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(c->onHoldBegin(event), PointerEventHandler::NotTaken) << "not repeatable";
    EXPECT_FALSE(c->onHold(event, 0.1f));
    c->setRepeatable(true);
    EXPECT_EQ(c->onHoldBegin(event), PointerEventHandler::Taken);
    EXPECT_TRUE(c->onHold(event, 0.1f));
    EXPECT_TRUE(c->onHold(event, 0.2f));
    // One run from the click, one from the accepted hold begin and one from each of the two hold
    // frames. The two calls made before setRepeatable add nothing.
    EXPECT_EQ(runs, 4);

    // Without handler and focusability: the nearest focusable ancestor takes the focus.
    cocos2d::Node* host = cocos2d::Node::create();
    // create() returns an autoreleased node, so the test takes its own reference and gives it back
    // at the end.
    host->retain();
    dk::WidgetBuilder<LinearLayoutWidget> column;
    dk::WidgetBuilder<ButtonWidget> holder;
    dk::WidgetBuilder<ClickableWidget> inner;
    // The tree is put together from the inside out: the clickable goes into the button, the button
    // into the column and the column into the host.
    holder.apply(inner);
    column.apply(holder);
    host->addChild(column.widgetPtr());
    column.widgetPtr()->measure(100, 100);
    column.widgetPtr()->layout(Rect(0, 0, 100, 100));
    // The click is reported as not taken and still moves the focus: the button is focusable by
    // default, so it is the nearest ancestor that can hold it.
    EXPECT_EQ(inner.widgetPtr()->onClick(event), PointerEventHandler::NotTaken);
    EXPECT_EQ(column.widgetPtr()->findFocusedWidget(), holder.widgetPtr());
    host->release();
}

// A selector that records what it is told.
class RecordingSelector : public SelectorBaseWidget {
public:
    void onSelectorStateChanged(int state) override { states.push_back(state); }
    void onSelectorRectChanged(const cocos2d::Rect& rect) override { rects.push_back(rect); }
    std::vector<int> states;
    std::vector<Rect> rects;
};

// Gives each test a selector that is already laid out, around four focusable rows, with nothing
// focused yet. Without the layout the selector would stay inactive and report nothing.
class SelectorTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        // The builder is a temporary, so the reference-counted member is what keeps the selector
        // for the length of the test.
        selector = dk::WidgetBuilder<RecordingSelector>().get();
        // Rows 10 high with a gap of 20 put neighbours 30 units apart, so b to d is 60. The
        // durations and positions expected below follow from these sizes.
        dk::WidgetBuilder<LinearLayoutWidget> column(dk::gap = 20.0f);
        for (const char* id : {"a", "b", "c", "d"}) {
            Probe* p = Probe::make(100, 10);
            p->setId(id);
            p->setFocusable(true);
            column.widgetPtr()->addChild(p);
        }
        selector->setContent(column.widgetPtr());
        scene->addChild(selector.get());
        selector->measure(400, 400);
        selector->layout(Rect(0, 0, 400, 400));
    }
    // Moves the focus the way the tests need it: the ancestors first, then the widget itself. The
    // id must be one of the four made in SetUp, as the lookup is used without a check.
    void focus(const char* id)
    {
        Widget* w = selector->findById(id);
        w->focusAncestors();
        w->focus(FocusNone);
    }
    // Looked up anew at each call, so the result follows content that has moved.
    Rect boundsOf(const char* id) { return selector->findById(id)->getWorldBounds(); }

    cocos2d::Scene* scene = nullptr;
    RefPtr<RecordingSelector> selector;
};

TEST_F(SelectorTest, TheFirstAppearanceJumpsAndLaterMovesGlide)
{
    focus("a");
    EXPECT_EQ(selector->getSelectorState(), SelectorBaseWidget::Shown);
    EXPECT_EQ(selector->states, std::vector<int>{1});
    ASSERT_EQ(selector->rects.size(), 1u);
    EXPECT_EQ(selector->rects[0], boundsOf("a")) << "a jump, no animation";
    // Two timers are at work: one follows the bounds of the focused widget while it is shown, the
    // other runs only during a glide.
    EXPECT_TRUE(selector->isScheduled(SelectorBaseWidget::UpdateFocusBoundsKey));
    EXPECT_FALSE(selector->isScheduled(SelectorBaseWidget::UpdateSelectorKey));

    // b lies 30 units below a: 0.1 s.
    focus("b");
    EXPECT_TRUE(selector->isScheduled(SelectorBaseWidget::UpdateSelectorKey));
    // The speed is the inverse of the duration: 30 units take 0.1 s, which gives 10.
    EXPECT_FLOAT_EQ(selector->getSpeed(), 10.0f);
    step(0.0f); // a timer's first tick only starts its clock
    step(0.05f);
    // The glide eases out along a quarter sine. After 0.05 s at speed 10 the progress is 0.5, and
    // sin(0.5 * pi/2) is about 0.707, so the selector is already some 21 of the 30 units down.
    // Down means a smaller y.
    const float half = std::sin(0.5f * 1.5707964f);
    EXPECT_NEAR(selector->getCurrentRect().origin.y, boundsOf("a").origin.y - 30.0f * half, 1e-3f);
    // The total of 0.11 s passes the 0.1 s of the glide. The rectangle must stop exactly on b, and
    // the timer must end.
    step(0.06f);
    EXPECT_EQ(selector->getCurrentRect(), boundsOf("b"));
    EXPECT_FALSE(selector->isScheduled(SelectorBaseWidget::UpdateSelectorKey));

    // From b to d is 60 units (0.2 s), and a far move is capped at 0.2 s.
    focus("d");
    EXPECT_FLOAT_EQ(selector->getSpeed(), 5.0f);
    // At the pace of the shorter moves, 300 units a second, a distance of this order would take
    // more than 3 s. The cap of 0.2 s keeps the speed at 5.
    selector->animateTo(selector->findById("d"), Rect(0, -1000, 100, 10));
    EXPECT_FLOAT_EQ(selector->getSpeed(), 5.0f);
}

TEST_F(SelectorTest, AMovingTargetMovesTheWholeAnimationAtOnce)
{
    focus("a");
    const Rect before = selector->getCurrentRect();
    // The content scrolls by 50 units in one frame.
    selector->getContent()->setPosition(selector->getContent()->getPosition() + cocos2d::Vec2(0, 50));
    step(0.0f);
    step(0.016f);
    // The full 50 units show after a single short frame, so the shift is added to the rectangle
    // directly and not eased.
    EXPECT_EQ(selector->getCurrentRect().origin.y, before.origin.y + 50.0f);
    EXPECT_FALSE(selector->isScheduled(SelectorBaseWidget::UpdateSelectorKey)) << "no new animation";
}

TEST_F(SelectorTest, LosingTheFocusRestsOrHidesTheSelector)
{
    focus("a");
    // The focus goes, but the row stays in the content, so the selector rests on it instead of
    // hiding.
    selector->findById("a")->unfocus();
    EXPECT_EQ(selector->getSelectorState(), SelectorBaseWidget::Resting) << "the target is still inside";
    focus("b");
    EXPECT_EQ(selector->getSelectorState(), SelectorBaseWidget::Shown);
    // Removing the page that holds the target hides the selector where it is.
    const Rect where = selector->getCurrentRect();
    // The rectangle was copied just before, since the row it belongs to leaves the selector here.
    // The target must be forgotten too, or the selector would go on pointing at a widget it no
    // longer contains.
    selector->setContent(nullptr);
    EXPECT_EQ(selector->getCurrentRect(), where);
    EXPECT_EQ(selector->getSelectorState(), SelectorBaseWidget::Hidden);
    EXPECT_EQ(selector->getTarget(), nullptr);
}

TEST_F(UiTest, AWatcherNotYetLaidOutReportsAtItsFirstLayout)
{
    cocos2d::Node* host = cocos2d::Node::create();
    host->retain();
    dk::WidgetBuilder<RecordingSelector> selector;
    dk::WidgetBuilder<ButtonWidget> button;
    selector.apply(button);
    host->addChild(selector.widgetPtr());
    // The focus is set before any measure or layout. The selector already knows which widget it
    // watches, but has no bounds to show yet, so it stays inactive and reports no state.
    button.widgetPtr()->focusAncestors();
    button.widgetPtr()->focus(FocusNone);
    EXPECT_EQ(selector.widgetPtr()->getWatched(), button.widgetPtr());
    EXPECT_FALSE(selector.widgetPtr()->isActive());
    EXPECT_TRUE(selector.widgetPtr()->states.empty());
    selector.widgetPtr()->measure(100, 100);
    selector.widgetPtr()->layout(Rect(0, 0, 100, 100));
    EXPECT_TRUE(selector.widgetPtr()->isActive());
    // The layout alone brings the report, exactly once, with no second focus change.
    EXPECT_EQ(selector.widgetPtr()->states, std::vector<int>{1});
    host->release();
}

} // namespace
