// Counting value displays: the step table, one tick per frame with the remainder kept, a new
// attribute shown at once, the immediate flag, templates and the text composed only when needed.
#include "ui/hud/values/DisplayValueWidget.h"
#include "framework/format/NumberFormatter.h"
#include "tests/ui/framework/UiTestSupport.h"

namespace {

using game::widgets::DisplayValueWidget;

// Expected texts come from the same formatter the display is compared with, so the tests don't fix
// its exact abbreviations.
std::string abbreviated(std::int64_t value)
{
    return glimmerix::NumberFormatter::getInstance()->formatAbbreviated(value);
}

// Leaves the formatting to the base class and counts the calls, which lets a test see whether a
// text was composed again.
class Display : public DisplayValueWidget {
public:
    friend class glimmerix::ui::Widget;
    int formatted = 0;
    std::string formatValue(std::int32_t value) override
    {
        ++formatted;
        return DisplayValueWidget::formatValue(value);
    }
};

// Most displays here are outside any scene and are driven by calling update by hand, so each test
// decides exactly how much time every frame brings.
class DisplayValueTest : public uitest::UiTest {
protected:
    Display* make()
    {
        Display* d = glimmerix::ui::Widget::create<Display>();
        return d;
    }
    // Ticks until the attribute reaches its target; the number of ticks.
    static int ticksToReach(Display* d, const std::string& name)
    {
        int ticks = 0;
        // The limit of 1000 ticks ends the loop when a display never reaches its target; the
        // caller's comparison then fails and the test does not hang.
        while (d->findAttribute(name)->shown != d->findAttribute(name)->target && ticks < 1000) {
            // One whole interval per call gives one tick per call.
            d->update(DisplayValueWidget::TickInterval);
            ++ticks;
        }
        return ticks;
    }
};

TEST(DisplayValueStep, StepsShrinkWithTheRemainingDifference)
{
    // Cases sit on both sides of each border. The step is the largest power of ten not above half
    // the difference, but at least 1: 19 gives 1, 20 gives 10, 1999 gives 100. The sign doesn't
    // matter and the step is positive, so the direction of counting is decided elsewhere.
    const std::pair<std::int64_t, std::int32_t> cases[] = {
        {1, 1},     {19, 1},     {-19, 1},     {20, 10},      {199, 10},      {-150, 10},
        {200, 100}, {1999, 100}, {2000, 1000}, {19999, 1000}, {20000, 10000}, {2147483647, 1000000000},
    };
    for (const auto& [difference, step] : cases) {
        EXPECT_EQ(DisplayValueWidget::countingStep(difference), step) << difference;
    }
}

TEST_F(DisplayValueTest, CountingTakesTheTicksOfTheTable)
{
    // For 25, one step of 10 leaves 15, then 15 steps of 1: 16 ticks. For 1000, 9 steps of 100
    // leave 100, 9 of 10 leave 10, and 10 of 1 finish: 28. Each further power of ten adds 9, so
    // 100000 takes 46.
    const std::pair<int, int> cases[] = {{15, 15}, {25, 16}, {20, 11}, {1000, 28}, {100000, 46}, {-1000, 28}};
    for (const auto& [change, ticks] : cases) {
        Display* d = make();
        // The attribute must exist before the change, since a new one takes its value without
        // counting.
        d->setAttribute("value", 0, false);
        EXPECT_EQ(d->findAttribute("value")->shown, 0) << "a new attribute shows at once";
        d->setAttribute("value", change, false);
        EXPECT_EQ(ticksToReach(d, "value"), ticks) << change;
    }
}

TEST_F(DisplayValueTest, ANewAttributeShowsAtOnceAndTheSameTargetChangesNothing)
{
    Display* d = make();
    d->setAttribute("value", 1234, false);
    d->update(0.0f);
    EXPECT_EQ(d->getShownText(), abbreviated(1234));
    d->setAttribute("value", 1300, false);
    d->update(0.05f);
    // 66 remain, so the step is 10: 1234 becomes 1244.
    EXPECT_EQ(d->findAttribute("value")->shown, 1244);
    d->setAttribute("value", 1300, false);
    // Checked before the next update, which could clear the flag itself.
    EXPECT_FALSE(d->findAttribute("value")->dirty) << "the same target again flags nothing";
    d->update(0.05f);
    EXPECT_EQ(d->findAttribute("value")->shown, 1254) << "and does not restart the count";
}

TEST_F(DisplayValueTest, OneTickPerFrameWithTheRemainderKept)
{
    Display* d = make();
    d->setAttribute("value", 0, false);
    d->setAttribute("value", 100, false);
    d->update(0.2f); // a slow frame: one tick, the timer now far behind
    EXPECT_EQ(d->findAttribute("value")->shown, 10);
    d->update(0.01f);
    EXPECT_EQ(d->findAttribute("value")->shown, 20) << "the remainder lets the next frame tick";
    d->update(0.2f);
    d->update(0.2f);
    // Two more slow frames bring 20 to 40, two steps of 10, although 0.4 s would be time for more.
    EXPECT_EQ(d->findAttribute("value")->shown, 40) << "never more than one tick a frame";
    // Short frames tick only once the timer has run out.
    Display* e = make();
    e->setAttribute("value", 0, false);
    e->setAttribute("value", 5, false);
    e->update(0.02f);
    e->update(0.02f);
    // A difference of 5 counts in ones, so the number shown equals the ticks so far: one after two
    // short frames, the second only with the third.
    EXPECT_EQ(e->findAttribute("value")->shown, 1);
    e->update(0.031f);
    EXPECT_EQ(e->findAttribute("value")->shown, 2);
}

TEST_F(DisplayValueTest, ImmediateValuesShowOnTheNextTick)
{
    Display* d = make();
    d->setImmediate(true);
    d->setAttribute("value", 0, true);
    d->setAttribute("value", 5000, true);
    // Without the immediate flag the first tick would show 1000, the step for a difference of
    // 5000.
    d->update(0.05f);
    EXPECT_EQ(d->getShownText(), abbreviated(5000));
}

TEST_F(DisplayValueTest, TemplatesShowEveryCountedValueAndAnEmptyOneTheFirstValue)
{
    Display* d = make();
    d->setFormat("{stock} / {capacity}");
    d->setAttribute("stock", 30, false);
    d->setAttribute("capacity", 200, false);
    d->update(0.05f);
    EXPECT_EQ(d->getShownText(), "30 / 200");
    d->setAttribute("stock", 45, false);
    d->update(0.05f);
    // Only the stock moves: 15 remain, below 20, so the step is 1 and 30 becomes 31. The capacity
    // already stands at its target.
    EXPECT_EQ(d->getShownText(), "31 / 200");

    Display* plain = make();
    plain->setAttribute("value", 123456, false);
    plain->update(0.05f);
    EXPECT_EQ(plain->getShownText(), abbreviated(123456));
    // Makes sure the number is really shortened; otherwise both sides above could be plain digits
    // and the comparison would say little.
    EXPECT_NE(abbreviated(123456).find('K'), std::string::npos);
    Display* empty = make();
    // A display without attributes has no first value to show, so its text is empty.
    empty->update(0.05f);
    EXPECT_EQ(empty->getShownText(), "");
}

TEST_F(DisplayValueTest, TheTextIsComposedOnlyOnTicksThatMovedOrSetAValue)
{
    Display* d = make();
    d->setAttribute("value", 3, false);
    d->update(0.05f);
    // Taken as a baseline and not compared with a fixed number, since only the ten idle ticks
    // after it matter.
    const int once = d->formatted;
    for (int i = 0; i < 10; ++i) {
        d->update(0.05f);
    }
    EXPECT_EQ(d->formatted, once);
    EXPECT_FALSE(d->isTextDirty());
}

TEST_F(DisplayValueTest, RemovingAnAttributeEmptiesTheText)
{
    Display* d = make();
    d->setAttribute("value", 42, false);
    d->update(0.05f);
    EXPECT_EQ(d->getShownText(), "42");
    d->removeAttribute("value");
    // The removal reaches the text with the next update.
    d->update(0.05f);
    EXPECT_EQ(d->getShownText(), "");

    // In a template only the removed value's place empties.
    Display* both = make();
    both->setFormat("{stock} / {capacity}");
    both->setAttribute("stock", 7, false);
    both->setAttribute("capacity", 9, false);
    both->update(0.05f);
    ASSERT_EQ(both->getShownText(), "7 / 9");
    both->removeAttribute("stock");
    both->update(0.05f);
    // The template's own characters stay, so the leading space and the slash remain.
    EXPECT_EQ(both->getShownText(), " / 9");
}

TEST_F(DisplayValueTest, TheDisplayCountsOnlyWhileInTheRunningScene)
{
    cocos2d::Scene* scene = startScene();
    Display* d = make();
    d->setAttribute("value", 0, false);
    d->setAttribute("value", 10, false);
    scene->addChild(d);
    // No update is called by hand here: the running scene's two frames drive the count, each
    // moving it by 1 because only 10 remain.
    step(0.05f);
    step(0.05f);
    EXPECT_EQ(d->findAttribute("value")->shown, 2);
    d->removeFromParent();
}

} // namespace
