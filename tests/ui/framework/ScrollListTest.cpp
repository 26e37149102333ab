// The scroll layer, its scroll bars and the list view: extents, easing and timing of the scroll,
// page commands once the focus stops moving, wheel and drags, the bar's track and knob, and the
// offsets with which list items slide when others are inserted or removed.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine-ext/sprites/ScissorNode.h"
#include "engine/core/Scheduler.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/ScrollLayerWidget.h"

#include <cmath>

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

const std::string ScrollingKey = "update_scrolling";
const std::string OffsetKey = "update_offset";

void layOut(Widget* root, float w, float h)
{
    root->measure(w, h);
    root->layout(Rect(0, 0, w, h));
}

class ScrollTest : public UiTest {
protected:
    // A vertical layer of `viewport` height over a content of `content` height.
    ScrollLayerWidget* makeLayer(float content, float viewport = 400.0f)
    {
        dk::WidgetBuilder<ScrollLayerWidget> builder(dk::verticalAlignment = int(AlignFill),
                                                     dk::content = Probe::make(100, content));
        layer = builder.get();
        scene->addChild(layer.get());
        layOut(layer.get(), 120, viewport);
        return layer.get();
    }

    bool scrolling() const { return director->getScheduler()->isScheduled(ScrollingKey, layer.get()); }

    // Runs frames until the animation ends; the number of frames.
    int settle(float dt = 1.0f / 60.0f)
    {
        int frames = 0;
        while (scrolling() && frames < 1000) {
            step(dt);
            ++frames;
        }
        return frames;
    }

    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
    }
    void TearDown() override
    {
        layer = nullptr;
        UiTest::TearDown();
    }

    cocos2d::Scene* scene = nullptr;
    RefPtr<ScrollLayerWidget> layer;
    PointerEvent pointer;
};

TEST_F(ScrollTest, TheContentIsShiftedByTheDisplayedPositionWithinItsExtent)
{
    ScrollLayerWidget* l = makeLayer(1000);
    EXPECT_FLOAT_EQ(l->getMaxScroll(), 600);
    EXPECT_FLOAT_EQ(l->getContainerNode()->getPositionY(), -600) << "the content's top at the view's top";
    EXPECT_EQ(l->getContent()->getLayoutRect(), Rect(0, 0, 120, 1000));
    EXPECT_EQ(l->getClipNode()->getContentSize(), Size(120, 400));
    l->scrollTo(10000);
    EXPECT_FLOAT_EQ(l->getTarget(), 600) << "clamped to the end";
    settle();
    EXPECT_FLOAT_EQ(l->getDisplayed(), 600);
    EXPECT_FLOAT_EQ(l->getContainerNode()->getPositionY(), 0);
    l->scrollTo(-50);
    EXPECT_FLOAT_EQ(l->getTarget(), 0) << "clamped to the start";

    // A content shorter than the view stays at the top and cannot scroll.
    ScrollLayerWidget* s = makeLayer(100);
    EXPECT_FLOAT_EQ(s->getMaxScroll(), 0);
    EXPECT_FLOAT_EQ(s->getContainerNode()->getPositionY(), 300);
    EXPECT_FALSE(s->scrollBy(50));
    EXPECT_FALSE(scrolling());
}

TEST_F(ScrollTest, AlongItsAxisTheLayerAsksForTheContentOnlyWhenItFills)
{
    dk::WidgetBuilder<ScrollLayerWidget> filling(dk::verticalAlignment = int(AlignFill),
                                                 dk::content = Probe::make(100, 1000));
    EXPECT_EQ(filling.widgetPtr()->measure(300, 400), Size(100, 400));
    EXPECT_EQ(filling.widgetPtr()->measure(300, 2000), Size(100, 1000));
    dk::WidgetBuilder<ScrollLayerWidget> other(dk::content = Probe::make(100, 1000));
    EXPECT_EQ(other.widgetPtr()->measure(300, 400), Size(100, 0));
}

TEST_F(ScrollTest, AJumpTakesItsDistanceOver300UpToAFifthOfASecondAndEasesTwice)
{
    ScrollLayerWidget* l = makeLayer(1000);
    struct Case {
        float from, to, seconds;
    };
    for (const Case& c : {Case{0, 600, 0.2f}, Case{600, 570, 0.1f}}) {
        l->scrollTo(c.from);
        l->snapToTarget();
        l->scrollTo(c.to);
        EXPECT_NEAR(1.0f / l->getAnimationSpeed(), c.seconds, 1e-5) << c.from << " to " << c.to;
        // The callback is scheduled once and removes itself once the animation has arrived.
        l->scrollTo(c.to);
        EXPECT_TRUE(scrolling());
        step(0.0f); // a timer's first tick starts its clock
        step(c.seconds / 4);
        const float t = 0.25f;
        const float eased = std::sin(std::sin(t * 1.5707964f) * 1.5707964f);
        EXPECT_NEAR(l->getDisplayed(), c.from + eased * (c.to - c.from), 0.05f);
        step(c.seconds);
        EXPECT_FLOAT_EQ(l->getDisplayed(), c.to);
        EXPECT_FALSE(scrolling());
    }
    const float before = l->getAnimationSpeed();
    l->scrollTo(l->getTarget());
    EXPECT_EQ(l->getAnimationSpeed(), before) << "a jump of 0 sets nothing";
    EXPECT_FALSE(scrolling());
}

TEST_F(ScrollTest, WheelDragAndTouchMoveTheTarget)
{
    ScrollLayerWidget* l = makeLayer(1000);
    EXPECT_EQ(l->onScroll(pointer, 1.0f), PointerEventHandler::Taken);
    EXPECT_FLOAT_EQ(l->getTarget(), 20);
    l->onScroll(pointer, 2.0f);
    EXPECT_FLOAT_EQ(l->getTarget(), 60);
    EXPECT_EQ(l->onDragBegin(pointer), PointerEventHandler::Taken);
    l->onDrag(pointer, Vec2(0, 30));
    EXPECT_FLOAT_EQ(l->getTarget(), 90) << "dragging up scrolls towards the end";
    step(0.05f);
    const float shown = l->getDisplayed();
    EXPECT_EQ(l->onTouchDown(pointer), PointerEventHandler::NotTaken);
    EXPECT_FLOAT_EQ(l->getTarget(), shown) << "a touch stops the animation where it is";
}

TEST_F(ScrollTest, CursorCommandsMoveTheFocusFirstThenPageThenGoOn)
{
    std::vector<Probe*> items;
    dk::WidgetBuilder<LinearLayoutWidget> column(dk::orientation = 0);
    for (int i = 0; i < 5; ++i) {
        Probe* p = Probe::make(100, 100);
        p->setFocusable(true);
        items.push_back(p);
        column.widgetPtr()->addChild(p);
    }
    dk::WidgetBuilder<ScrollLayerWidget> builder(dk::verticalAlignment = int(AlignFill),
                                                 dk::content = column);
    layer = builder.get();
    scene->addChild(layer.get());
    ASSERT_TRUE(layer->focusDescendant(FocusDown));
    layOut(layer.get(), 100, 200);
    EXPECT_FLOAT_EQ(layer->getMaxScroll(), 300);

    Event event;
    // The focused child has a neighbour below: the focus moves.
    EXPECT_EQ(layer->processCommand(Command::CursorLDown, event), Command::Handled);
    EXPECT_EQ(items[1]->getVisualState(), StateFocused);
    settle();
    // Walk to the last one; each focus change scrolls it to the middle.
    for (int i = 2; i < 5; ++i) {
        layer->processCommand(Command::CursorLDown, event);
        settle();
    }
    EXPECT_EQ(items[4]->getVisualState(), StateFocused);
    EXPECT_FLOAT_EQ(layer->getTarget(), 300);
    // At the end of the content the command goes on (to the widget base), unhandled here.
    EXPECT_EQ(layer->processCommand(Command::CursorLDown, event), Command::NotHandled);

    // Scrolled up by pages, the focused widget leaves the view and loses the focus path.
    EXPECT_EQ(layer->handleCommand(Command::CursorLUp, event), Command::Handled);
    EXPECT_FLOAT_EQ(layer->getTarget(), 300 - 120);
    layer->scrollTo(0);
    settle();
    EXPECT_EQ(items[4]->getVisualState(), StateNormal);
    EXPECT_EQ(column.widgetPtr()->getFocusedChild(), nullptr);
}

TEST_F(ScrollTest, TheFirstLayoutSnapsTheFocusedWidgetIntoView)
{
    dk::WidgetBuilder<LinearLayoutWidget> column(dk::orientation = 0);
    Probe* last = nullptr;
    for (int i = 0; i < 10; ++i) {
        last = Probe::make(100, 100);
        last->setFocusable(true);
        column.widgetPtr()->addChild(last);
    }
    dk::WidgetBuilder<ScrollLayerWidget> builder(dk::verticalAlignment = int(AlignFill),
                                                 dk::content = column);
    layer = builder.get();
    scene->addChild(layer.get());
    layer->focusChild(column.widgetPtr(), FocusNone);
    column.widgetPtr()->focusChild(last, FocusNone);
    layOut(layer.get(), 100, 300);
    EXPECT_FLOAT_EQ(layer->getDisplayed(), layer->getMaxScroll()) << "snapped, not animated";
    EXPECT_FALSE(scrolling());
    EXPECT_TRUE(last->isVisibleInTree());
}

TEST_F(ScrollTest, ABarInModeTwoShowsOnlyWhileThereIsSomethingToScroll)
{
    DefaultScrollBarWidget* bar = DefaultScrollBarWidget::make();
    ASSERT_NE(bar, nullptr);
    bar->setVisibilityMode(ScrollBarWidget::ShownWhenScrollable);
    bar->setGap(4);
    dk::WidgetBuilder<ScrollLayerWidget> builder(dk::verticalAlignment = int(AlignFill), dk::scrollBar = bar,
                                                 dk::content = Probe::make(100, 1000));
    layer = builder.get();
    scene->addChild(layer.get());
    EXPECT_EQ(bar->getTarget(), layer.get());
    EXPECT_EQ(bar->getParentWidget(), layer.get());
    // The buttons start collapsed; the grid weighs them 0 and the track 1.
    EXPECT_EQ(bar->getBackwardButton()->getVisibility(), Collapsed);
    EXPECT_EQ(bar->getGrid()->getWeight(bar->getBackwardButton()), 0);
    EXPECT_EQ(bar->getGrid()->getWeight(bar->getRegulatorBar()), 1);
    EXPECT_EQ(bar->getGrid()->getWeight(bar->getForwardButton()), 0);

    layOut(layer.get(), 200, 400);
    EXPECT_EQ(bar->getVisibility(), Visible);
    EXPECT_FLOAT_EQ(bar->getRegulatorSize(), 0.4f);
    const float bw = bar->getMeasuredSize().width;
    EXPECT_EQ(layer->getClipNode()->getContentSize(), Size(200 - bw - 4, 400));
    layer->scrollTo(300);
    settle();
    EXPECT_FLOAT_EQ(bar->getRegulatorPosition(), 0.5f);

    // The arrows show once there are any, dimmed at the ends.
    bar->createArrows();
    EXPECT_EQ(bar->getBackwardButton()->getVisibility(), Visible);
    EXPECT_EQ(bar->getBackwardArrowFrame()->getOpacity(), 255);
    layer->scrollTo(0);
    settle();
    EXPECT_EQ(bar->getBackwardArrowFrame()->getOpacity(), 128);
    // The forward button pages.
    Event event;
    bar->getForwardButton()->onActionCommand(Command::Action);
    EXPECT_FLOAT_EQ(layer->getTarget(), 0.6f * 400);

    // Nothing to scroll: the bar collapses after the layout, and everything shown hides the knob.
    layer->setContent(Probe::make(100, 100));
    layOut(layer.get(), 200, 400);
    EXPECT_EQ(bar->getVisibility(), Collapsed);
    EXPECT_FLOAT_EQ(bar->getRegulatorSize(), 1.0f);
    EXPECT_FALSE(bar->getRegulatorBar()->getKnob()->isVisible());
    EXPECT_EQ(bar->getBackwardButton()->getVisibility(), Collapsed);

    // Replacing the bar detaches the old one.
    layer->setScrollBar(nullptr);
    EXPECT_EQ(bar->getTarget(), nullptr);
    EXPECT_EQ(bar->getParentWidget(), nullptr);
}

// A bar laid out by hand in a known rectangle, driving a layer.
TEST_F(ScrollTest, TheTrackJumpsAndTheKnobDragsAlongTheBar)
{
    ScrollLayerWidget* l = makeLayer(1000);
    DefaultScrollBarWidget* bar = DefaultScrollBarWidget::make();
    l->setScrollBar(bar);
    layOut(l, 120, 400);
    ScrollBarRegulatorBarWidget* track = bar->getRegulatorBar();
    track->layout(Rect(0, 0, 10, 200));
    bar->setRegulatorSize(0.5f);
    EXPECT_EQ(track->getKnob()->getContentSize().height, 100);

    // A click in the track's lower quarter: (H - H s / 2 - y) / (H - H s) = (200 - 50 - 50) / 100.
    pointer.location = track->convertToWorldSpace(Vec2(5, 50));
    bar->setRegulatorPosition(0.0f);
    track->getKnob()->setVisible(false);
    EXPECT_EQ(track->onClick(pointer), PointerEventHandler::Taken);
    EXPECT_FLOAT_EQ(l->getTarget(), 600);

    // A horizontal bar: dragging the knob to the right scrolls towards the end.
    l->scrollTo(0);
    l->snapToTarget();
    bar->setOrientation(1);
    track->layout(Rect(0, 0, 200, 10));
    bar->setRegulatorPosition(0.0f);
    track->updateKnob();
    // The knob (an image of no size here) lies along the track's middle line.
    pointer.location = track->convertToWorldSpace(Vec2(10, 5));
    ASSERT_EQ(track->onDragBegin(pointer), PointerEventHandler::Taken);
    track->onDrag(pointer, Vec2(50, 0));
    EXPECT_FLOAT_EQ(l->getTarget(), 600 * 0.5f);
}

TEST_F(ScrollTest, AClickOnABarWhoseKnobFillsTheTrackLeavesThePositionAlone)
{
    ScrollLayerWidget* l = makeLayer(1000);
    DefaultScrollBarWidget* bar = DefaultScrollBarWidget::make();
    bar->setVisibilityMode(ScrollBarWidget::AlwaysShown);
    l->setScrollBar(bar);
    layOut(l, 120, 400);
    ScrollBarRegulatorBarWidget* track = bar->getRegulatorBar();
    track->layout(Rect(0, 0, 10, 200));
    bar->setRegulatorSize(1.0f);
    for (float y : {0.0f, 100.0f, 200.0f}) {
        pointer.location = track->convertToWorldSpace(Vec2(5, y));
        track->onClick(pointer);
        EXPECT_FLOAT_EQ(l->getTarget(), 0);
        EXPECT_FALSE(std::isnan(l->getDisplayed()));
    }
}

// --- List view ---

class ListViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        dk::WidgetBuilder<ListViewWidget> builder(dk::gap = 5.0f);
        list = builder.get();
        scene->addChild(list.get());
        for (float h : {30.0f, 40.0f, 50.0f}) {
            items.push_back(Probe::make(100, h));
            list->addChild(items.back());
        }
        layOut(list.get(), 100, 500);
    }
    void TearDown() override
    {
        list = nullptr;
        UiTest::TearDown();
    }

    bool animating() const { return director->getScheduler()->isScheduled(OffsetKey, list.get()); }
    std::vector<float> offsets() const
    {
        std::vector<float> result;
        for (const ListViewWidget::Entry& e : list->getEntries()) {
            result.push_back(e.offset);
        }
        return result;
    }

    cocos2d::Scene* scene = nullptr;
    RefPtr<ListViewWidget> list;
    std::vector<Probe*> items;
};

TEST_F(ListViewTest, AppendingWrapsTheItemAndMovesNothing)
{
    ASSERT_EQ(list->getEntries().size(), 3u);
    const ListViewWidget::Entry& first = list->getEntries()[0];
    EXPECT_EQ(first.item, items[0]);
    EXPECT_EQ(items[0]->getParentWidget(), first.wrapper);
    EXPECT_EQ(first.wrapper->getParentWidget(), list->getInner());
    EXPECT_EQ(list->getMeasuredSize().height, 30 + 40 + 50 + 2 * 5);
    EXPECT_EQ(offsets(), (std::vector<float>{0, 0, 0}));
    EXPECT_FALSE(animating());
    // An appended item fades in at once.
    EXPECT_NE(list->getEntries()[2].wrapper->getAnimation(), nullptr);
    EXPECT_EQ(list->getEntries()[2].wrapper->getVisibility(), Visible);
}

TEST_F(ListViewTest, AnInsertedItemOpensItsSpaceThenFadesIn)
{
    Probe* added = Probe::make(100, 99);
    list->insertChild(1, added);
    // The entries that follow start 40 + 5 higher, whatever the new item's height.
    EXPECT_EQ(offsets(), (std::vector<float>{0, 0, -45, -45}));
    EXPECT_FLOAT_EQ(list->getListOffset(), -45);
    EXPECT_TRUE(animating());
    AnimatedFrameWidget* wrapper = list->getEntries()[1].wrapper;
    EXPECT_EQ(wrapper->getVisibility(), Hidden);

    layOut(list.get(), 100, 500);
    EXPECT_FLOAT_EQ(list->getEntries()[2].wrapper->getInnerNode()->getPositionY(), 45) << "drawn 45 higher";
    step(0.0f); // the first tick of timers and actions starts their clocks
    step(0.2f);
    const float half = -45 + std::sin(0.5f * 1.5707964f) * 45;
    EXPECT_NEAR(offsets()[2], half, 1e-4);
    EXPECT_EQ(wrapper->getVisibility(), Hidden);
    step(0.2f);
    EXPECT_EQ(offsets(), (std::vector<float>{0, 0, 0, 0})) << "lands exactly";
    EXPECT_EQ(wrapper->getVisibility(), Visible) << "revealed after 0.4 s";
    EXPECT_TRUE(animating()) << "ends one frame after the last move";
    step(0.016f);
    EXPECT_FALSE(animating());
}

TEST_F(ListViewTest, InsertingAtTheFrontShiftsEveryOldEntry)
{
    const float before = list->getMeasuredSize().height;
    list->insertChild(0, Probe::make(100, 30));
    EXPECT_EQ(offsets(), (std::vector<float>{0, -35, -35, -35}));
    EXPECT_FLOAT_EQ(list->getListOffset(), -35);
    // The new entry's own offset is 0, the largest of all: the list takes its new height at once.
    EXPECT_FLOAT_EQ(list->measure(100, 500).height, before + 35);
    step(0.0f);
    step(0.4f);
    EXPECT_FLOAT_EQ(list->measure(100, 500).height, before + 35);
    EXPECT_EQ(offsets(), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(ListViewTest, ARemovedItemFadesOutThenItsSpaceCloses)
{
    const float before = list->getMeasuredSize().height;
    list->removeChild(items[1]);
    ASSERT_EQ(list->getEntries().size(), 3u) << "still fading out";
    step(0.0f);
    step(0.3f);
    ASSERT_EQ(list->getEntries().size(), 2u);
    EXPECT_EQ(offsets(), (std::vector<float>{0, 45}));
    EXPECT_FLOAT_EQ(list->getListOffset(), 45);
    EXPECT_FLOAT_EQ(list->measure(100, 500).height, before) << "shrinks from its old height";
    step(0.0f);
    step(0.4f);
    EXPECT_FLOAT_EQ(list->measure(100, 500).height, before - 45);
    // A child without an entry changes nothing.
    list->removeChild(Probe::make(1, 1));
    EXPECT_EQ(list->getEntries().size(), 2u);
}

TEST_F(ListViewTest, AnItemInsertedAgainWhileItFadesOutStaysInItsNewPlace)
{
    // A notification's row is reused as soon as it is removed, while its old place still fades.
    list->removeChild(items[1]);
    ::testing::internal::CaptureStderr();
    list->insertChild(0, items[1]);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(list->getEntries().size(), 3u) << "the old place went at once";
    EXPECT_EQ(list->getEntries()[0].item, items[1]);
    EXPECT_EQ(items[1]->getParentWidget(), list->getEntries()[0].wrapper);
    // The old place's fade ends without taking the new one with it.
    step(0.0f);
    step(1.0f);
    ASSERT_EQ(list->getEntries().size(), 3u);
    EXPECT_EQ(list->getEntries()[0].item, items[1]);
    EXPECT_EQ(items[1]->getParentWidget(), list->getEntries()[0].wrapper);
    EXPECT_EQ(list->getEntries()[0].wrapper->getParentWidget(), list->getInner());
}

TEST_F(ListViewTest, AnItemInsertedAgainAfterItsFadeTakesItsNewPlace)
{
    list->removeChild(items[1]);
    step(0.0f);
    step(1.0f);
    ASSERT_EQ(list->getEntries().size(), 2u);
    EXPECT_EQ(items[1]->getParentWidget(), nullptr) << "the item stays in its old wrapper";
    ::testing::internal::CaptureStderr();
    list->insertChild(0, items[1]);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(list->getEntries().size(), 3u);
    EXPECT_EQ(items[1]->getParentWidget(), list->getEntries()[0].wrapper);
    EXPECT_EQ(list->getEntries()[0].wrapper->getParentWidget(), list->getInner());
    EXPECT_TRUE(items[1]->isRunning());
}

TEST_F(ListViewTest, ACollapsedItemTakesOnlyTheGapAndSnappingRoundsUp)
{
    items[1]->setVisibility(Collapsed);
    layOut(list.get(), 100, 500);
    list->insertChild(1, Probe::make(100, 10));
    EXPECT_FLOAT_EQ(list->getEntries()[2].offset, -5);

    UiManager::getInstance()->setFlags(UiManager::SnapFlag);
    items[0]->preferred.height = 30.2f;
    EXPECT_FLOAT_EQ(list->measure(100, 500).height, std::ceil(list->measure(100, 500).height));
    UiManager::getInstance()->setFlags(0);

    // The gap goes to the inner layout only when it changes.
    list->getInner()->layout(Rect(0, 0, 100, 500));
    list->setGap(5);
    EXPECT_FALSE(list->getInner()->needsLayout());
    list->setGap(8);
    EXPECT_EQ(list->getInner()->getGap(), 8);
    EXPECT_TRUE(list->getInner()->needsLayout());
}

} // namespace
