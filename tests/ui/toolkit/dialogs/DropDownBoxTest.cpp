// The drop-down box on a real stack: the visible height capped at 65 % of the available height,
// the box closing before the chosen entry's handler runs, a click on the list frame keeping it
// open and one beside it closing it, a preselected id, the selector on the entry in focus, and a
// column replaced by name.
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/dialogs/DropDownBoxWidget.h"

#include <cmath>

namespace {

using namespace glimmerix::ui;
using vhui::DropDownBoxWidget;

// An empty state for the stack to stand on. The constructor is protected and Widget::create builds
// the object, which is why Widget is a friend.
class Base : public UiState {
protected:
    friend class glimmerix::ui::Widget;
    Base() = default;
};

// Runs the box on a real stack inside a started scene. Tests build a box with makeBox, put it up
// with push and ask onStack whether it is still open.
class DropDownBoxTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        stack = UiStack::create();
        scene->addChild(stack);
        stack->setBaseState(Widget::create<Base>());
    }
    // Pushes the state (none: only steps the stack).
    void push(UiState* state)
    {
        if (state) {
            stack->push(state);
        }
        // Four rounds, 0.4 s in all. Measuring and layout are repeated before each step so that
        // whatever one step changes is placed before the next.
        for (int i = 0; i < 4; ++i) {
            stack->measure(1280, 720);
            stack->layout(cocos2d::Rect(0, 0, 1280, 720));
            step(0.1f);
        }
    }
    // The pointer is compared and not dereferenced, so the question can be asked about a box that
    // has just left the stack.
    bool onStack(UiState* state) const
    {
        for (const RefPtr<UiState>& s : stack->getStates()) {
            if (s.get() == state) {
                return true;
            }
        }
        return false;
    }
    // Every handler logs its id together with whether the box was still on the stack at that
    // moment, which makes the order of closing and calling visible. The log must outlive the box,
    // since the handlers keep its pointer.
    DropDownBoxWidget* makeBox(int entries, std::vector<std::string>* log)
    {
        DropDownBoxWidget* box = DropDownBoxWidget::create();
        for (int i = 0; i < entries; ++i) {
            const std::string id = "entry_" + std::to_string(i);
            // Each entry is 40 high, so a list of n entries wants n times 40. The id is captured
            // by value because it ends with the loop pass.
            box->addEntry(id, uitest::Probe::make(120.0f, 40.0f), [this, box, log, id] {
                log->push_back(id + (onStack(box) ? " on stack" : " closed"));
            });
        }
        return box;
    }

    cocos2d::Scene* scene = nullptr;
    UiStack* stack = nullptr;
};

TEST_F(DropDownBoxTest, TheVisibleHeightIsCappedAtItsShareOfTheAvailableHeight)
{
    std::vector<std::string> log;
    struct Case {
        int entries;
        float available;
        float expected;
    };
    // Three entries need 120 and fit. Forty need 1600 and are cut to 0.65 * 720 = 468. With 701
    // available the share is 455.65, which is rounded up to 456.
    for (const Case& c :
         {Case{3, 720.0f, 120.0f}, Case{40, 720.0f, 468.0f}, Case{40, 701.0f, std::ceil(0.65f * 701.0f)}}) {
        DropDownBoxWidget* box = makeBox(c.entries, &log);
        // The box is measured directly and is not pushed, so no stack or screen size influences
        // the result.
        box->computeSize(1280.0f, c.available);
        EXPECT_FLOAT_EQ(box->getScrollFrame()->getSize().height, c.expected)
            << c.entries << " in " << c.available;
        // The cap applies to the height alone; the frame keeps the full measured width of the
        // table.
        EXPECT_FLOAT_EQ(box->getScrollFrame()->getSize().width, box->getTable()->getMeasuredSize().width);
    }
}

TEST_F(DropDownBoxTest, ChoosingAnEntryClosesTheBoxBeforeItsHandler)
{
    std::vector<std::string> log;
    DropDownBoxWidget* box = makeBox(3, &log);
    push(box);
    ASSERT_TRUE(onStack(box));
    // The command goes straight to the second row. No step follows, so closing and handler must
    // both happen within this call.
    box->getEntries()[1].row.rowWidget->processCommand(Command::Action, Event::shared());
    EXPECT_EQ(log, std::vector<std::string>{"entry_1 closed"});
    EXPECT_FALSE(onStack(box));
}

TEST_F(DropDownBoxTest, AClickOnTheListFrameKeepsItOpenAndOneBesideItCloses)
{
    std::vector<std::string> log;
    DropDownBoxWidget* box = makeBox(3, &log);
    push(box);
    // The bounds are valid because push has already laid the box out. An empty frame would make
    // both click points below meaningless, hence the assertion.
    const cocos2d::Rect frame = box->getListFrame()->getWorldBounds();
    ASSERT_GT(frame.size.width, 0.0f);
    PointerEvent border;
    // One unit inside the left edge is still the frame, though no entry is chosen there.
    border.location = cocos2d::Vec2(frame.getMinX() + 1.0f, frame.getMidY());
    box->onClick(border);
    EXPECT_TRUE(onStack(box));
    PointerEvent beside;
    // Five units outside the same edge at the same height: the location alone decides between
    // staying open and closing.
    beside.location = cocos2d::Vec2(frame.getMinX() - 5.0f, frame.getMidY());
    box->onClick(beside);
    EXPECT_FALSE(onStack(box));
    EXPECT_TRUE(log.empty());
}

TEST_F(DropDownBoxTest, APreselectedEntryTakesTheFocusAndAnUnknownIdChangesNothing)
{
    std::vector<std::string> log;
    DropDownBoxWidget* box = makeBox(30, &log);
    // The id is set before the push and takes effect when the box opens. Entry 25 starts 1000 down
    // the list, far beyond the 468 that can be visible at most, so focus must also work for an
    // entry outside the first view.
    box->setPreselectedEntry("entry_25");
    push(box);
    EXPECT_EQ(box->getEntries()[25].row.rowWidget->getVisualState(), StateFocused);

    DropDownBoxWidget* other = makeBox(3, &log);
    other->setPreselectedEntry("missing");
    push(other);
    for (const auto& entry : other->getEntries()) {
        EXPECT_NE(entry.row.rowWidget->getVisualState(), StateFocused) << entry.id;
    }
}

TEST_F(DropDownBoxTest, TheSelectorFramesTheEntryInFocusAndFollowsIt)
{
    std::vector<std::string> log;
    DropDownBoxWidget* box = makeBox(4, &log);
    box->setPreselectedEntry("entry_1");
    push(box);
    vhui::SubmenuSelectorWidget* selector = box->getSelector();
    ASSERT_NE(selector, nullptr);
    Widget* second = box->getEntries()[1].row.rowWidget.get();
    // The target is the row widget itself, compared by pointer, and the selector is already shown
    // once the box has opened.
    EXPECT_EQ(selector->getTarget(), second);
    EXPECT_EQ(selector->getSelectorState(), vhui::SubmenuSelectorWidget::Shown);

    // The focus moves on to the next entry, as a key or the d-pad moves it: the selector follows.
    Widget* third = box->getEntries()[2].row.rowWidget.get();
    // Focus is given directly to the row; the selector is checked after the stack has run for a
    // while, not at once.
    third->focus(FocusNone);
    push(nullptr);
    EXPECT_EQ(selector->getTarget(), third);
    const cocos2d::Rect framed = selector->getToRect();
    EXPECT_GT(framed.size.height, 0.0f);
}

TEST_F(DropDownBoxTest, AddingAColumnOfAnExistingNameReplacesIt)
{
    DropDownBoxWidget* box = DropDownBoxWidget::create();
    box->addColumn(TableLayoutWidget::Column("name", 1, AlignLeft));
    box->addColumn(TableLayoutWidget::Column("value", 1, AlignRight));
    // The third column shares its name with the first and takes over its place: two columns
    // remain, and index 0 now has weight 2 while "value" stays second.
    box->addColumn(TableLayoutWidget::Column("name", 2, AlignCentre));
    ASSERT_EQ(box->getTable()->getColumns().size(), 2u);
    EXPECT_EQ(box->getTable()->getColumns()[0].weight, 2);
}

} // namespace

namespace {

TEST_F(DropDownBoxTest, AnAnchoredListOpensAboveOrBelowItsAnchorNeverBeside)
{
    std::vector<std::string> log;
    uitest::Probe* anchor = uitest::Probe::make(200.0f, 40.0f);
    // The anchor belongs to the base state, so it lies on the stack below the box that is opened
    // for it.
    stack->getBaseState()->attachChild(anchor, stack->getBaseState());
    anchor->measure(200.0f, 40.0f);
    // At 340 to 380 of 720 the anchor leaves 340 free on both sides, enough for four entries of
    // 40, so space forces neither direction.
    anchor->layout(cocos2d::Rect(100.0f, 340.0f, 200.0f, 40.0f));
    DropDownBoxWidget* box = makeBox(4, &log);
    box->setAnchorWidget(anchor);
    push(box);
    for (int i = 0; i < 4; ++i) {
        // The anchor's rectangle is set again before each layout of the stack, so the list is
        // placed against the same position in every round.
        anchor->layout(cocos2d::Rect(100.0f, 340.0f, 200.0f, 40.0f));
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
        step(0.1f);
    }
    const int side = box->getListTooltip()->getController()->getSide();
    EXPECT_TRUE(side == 3 || side == 4) << side;
    const cocos2d::Rect list = box->getListFrame()->getWorldBounds();
    const cocos2d::Rect at = anchor->getWorldBounds();
    // The side is also checked by geometry: the list must lie wholly past one edge of the anchor,
    // with one unit of tolerance. For an anchor from 340 to 380 it starts at 379 or higher, or
    // ends at 341 or lower.
    EXPECT_TRUE(list.getMinY() >= at.getMaxY() - 1.0f || list.getMaxY() <= at.getMinY() + 1.0f)
        << "list " << list.getMinY() << ".." << list.getMaxY() << ", anchor " << at.getMinY() << ".."
        << at.getMaxY();
}

} // namespace
