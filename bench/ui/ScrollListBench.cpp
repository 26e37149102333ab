// Per-frame costs of the self-animating widgets, without a window: a scroll step of a layer over
// a list of 1,000 items, alone and with the visit of the moved tree (target: no layout pass at all,
// 0 computeSize calls counted, and 50 us at most), a frame of the insertion animation of a list view of 500
// items, its relayout included (target: 2 ms at most), and the per-frame update of a tooltip whose anchor
// stands still (target: 5 us at most).
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Renderer.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/ScrollLayerWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/WidgetNode.h"

#include <benchmark/benchmark.h>

using namespace glimmerix::ui;
namespace dk = glimmerix::ui::declarative;

namespace {

// Only Leaf::computeSize raises this count, so it tells how many times items were measured and
// says nothing of containers. The scroll benchmarks set it to zero after the first layout, which
// leaves just the calls made by the timed loop.
long computeSizeCalls = 0;

// A list item of fixed size that costs next to nothing to measure, so the timings show the list's
// and the layer's own work.
class Leaf : public Widget {
public:
    cocos2d::Size computeSize(float, float) override
    {
        ++computeSizeCalls;
        return cocos2d::Size(200, 24);
    }
};

class Bubble : public TooltipContentWidget {
public:
    cocos2d::Size computeSize(float, float) override { return cocos2d::Size(120, 40); }
};

// None of these benchmarks runs the director's main loop, which would empty the autorelease pool
// after a frame. Whatever they leave in the pool stays there until this call.
void drain()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The builder ends with this function, so the caller has to give the list to an owner before the
// pool is next drained. A thousand leaves of 24 with gaps of 2 come to about 26,000 units, far
// more than the 720 of the view, so there is a long way to scroll.
ListViewWidget* makeList(int items)
{
    dk::WidgetBuilder<ListViewWidget> list(dk::gap = 2.0f);
    for (int i = 0; i < items; ++i) {
        list.widgetPtr()->addChild(dk::WidgetBuilder<Leaf>().widgetPtr());
    }
    return list.widgetPtr();
}

void BM_ScrollStepFrame(benchmark::State& state)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->updateWinSize(cocos2d::Size(1280, 720));
    // A bar with its arrows follows every step.
    DefaultScrollBarWidget* bar = DefaultScrollBarWidget::make();
    bar->createArrows();
    dk::WidgetBuilder<ScrollLayerWidget> layer(dk::verticalAlignment = int(AlignFill), dk::scrollBar = bar,
                                               dk::content = makeList(1000));
    WidgetNode* host = WidgetNode::create();
    // create() returns an autoreleased node. The extra reference keeps the host alive through the
    // benchmark and is given back before drain().
    host->retain();
    host->setWidget(layer.widgetPtr());
    // The first visit stays outside the measurement: any measuring it causes is wiped when the
    // counter is reset below.
    host->visit(director->getRenderer(), cocos2d::Mat4::IDENTITY, 0);
    // Drops the queued draw commands without executing them, as there is no GL context here.
    // Without it the queue would grow with every visit.
    director->getRenderer()->clean();
    ScrollLayerWidget* l = layer.widgetPtr();
    computeSizeCalls = 0;
    bool forward = true;
    for (auto _ : state) {
        // A new target is set only once the displayed position equals the current one exactly, so
        // the easing has to land on its target and not merely come near it. The first run goes to
        // the maximum, the second back to 0, and so on.
        if (l->getDisplayed() == l->getTarget()) {
            l->scrollTo(forward ? l->getMaxScroll() : 0.0f);
            forward = !forward;
        }
        l->stepScrolling(1.0f / 60.0f);
        host->visit(director->getRenderer(), cocos2d::Mat4::IDENTITY, 0);
        director->getRenderer()->clean();
    }
    state.counters["computeSize calls"] = double(computeSizeCalls);
    state.counters["max scroll"] = l->getMaxScroll();
    // Two separate signs of a layout: the count catches items that were measured during the loop,
    // needsLayout() catches a request that is still pending after the last visit. Either one marks
    // the benchmark as failed.
    if (computeSizeCalls != 0 || layer.widgetPtr()->needsLayout()) {
        state.SkipWithError("a scroll step laid the content out");
    }
    host->release();
    drain();
}
BENCHMARK(BM_ScrollStepFrame)->Unit(benchmark::kMicrosecond);

// The step alone: the easing and the move of the container node, without drawing the moved tree.
void BM_ScrollStepOnly(benchmark::State& state)
{
    cocos2d::Director::getInstance()->updateWinSize(cocos2d::Size(1280, 720));
    dk::WidgetBuilder<ScrollLayerWidget> layer(dk::verticalAlignment = int(AlignFill),
                                               dk::content = makeList(1000));
    ScrollLayerWidget* l = layer.widgetPtr();
    // There is no host node to start a layout, so it is done by hand. It has to come before the
    // loop, because the scroll range depends on the sizes of the content and the view.
    l->measure(1280, 720);
    l->layout(cocos2d::Rect(0, 0, 1280, 720));
    computeSizeCalls = 0;
    bool forward = true;
    for (auto _ : state) {
        if (l->getDisplayed() == l->getTarget()) {
            l->scrollTo(forward ? l->getMaxScroll() : 0.0f);
            forward = !forward;
        }
        l->stepScrolling(1.0f / 60.0f);
    }
    // Here the count is only reported; the check that fails on it is in BM_ScrollStepFrame.
    state.counters["computeSize calls"] = double(computeSizeCalls);
    drain();
}
BENCHMARK(BM_ScrollStepOnly)->Unit(benchmark::kMicrosecond);

// Items are inserted at the front and removed again, so every frame slides all 500 entries.
void BM_ListInsertionFrame(benchmark::State& state)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->updateWinSize(cocos2d::Size(1280, 720));
    ListViewWidget* list = makeList(500);
    WidgetNode* host = WidgetNode::create();
    host->retain();
    host->setWidget(list);
    // The host belongs to no running scene, so it is entered by hand, and left again with onExit()
    // before its release.
    host->onEnter();
    host->visit(director->getRenderer(), cocos2d::Mat4::IDENTITY, 0);
    director->getRenderer()->clean();
    cocos2d::Scheduler* scheduler = director->getScheduler();
    // Holds the inserted leaf between its insertion and its removal 60 frames later, so the
    // pointer passed to removeChild() stays valid.
    RefPtr<Widget> moving;
    int frames = 0;
    for (auto _ : state) {
        // Toggles once per simulated second: frame 0 inserts a leaf, frame 60 removes it, frame
        // 120 inserts a new one. In between, the frames only advance the animation that the last
        // change started.
        if (frames++ % 60 == 0) {
            if (moving) {
                list->removeChild(moving.get());
                moving = nullptr;
            } else {
                moving = dk::WidgetBuilder<Leaf>().widgetPtr();
                list->insertChild(0, moving.get());
            }
        }
        // Animations move by a fixed sixtieth of a second whatever the real frame took, so the
        // work per frame does not depend on the machine's speed. The visit must follow, so that
        // the frame includes the layout the step asked for.
        scheduler->update(1.0f / 60.0f);
        host->visit(director->getRenderer(), cocos2d::Mat4::IDENTITY, 0);
        director->getRenderer()->clean();
    }
    state.counters["entries"] = double(list->getEntries().size());
    host->onExit();
    host->release();
    moving = nullptr;
    drain();
}
BENCHMARK(BM_ListInsertionFrame)->Unit(benchmark::kMicrosecond);

// Times update() alone. The tooltip is shown and placed beforehand, and its anchor rectangle never
// changes, so a timed update should find nothing to move.
void BM_TooltipStillAnchorUpdate(benchmark::State& state)
{
    cocos2d::Director::getInstance()->updateWinSize(cocos2d::Size(1280, 720));
    dk::WidgetBuilder<TooltipContainerWidget> container;
    dk::WidgetBuilder<TooltipControllerFixedWidget> controller;
    controller.widgetPtr()->setAnchorRect(600, 300, 40, 40);
    dk::WidgetBuilder<TooltipWidget> tooltip;
    tooltip.widgetPtr()->setContent(dk::WidgetBuilder<Bubble>().widgetPtr());
    tooltip.widgetPtr()->setController(controller.widgetPtr());
    container.widgetPtr()->showTooltip(tooltip.widgetPtr());
    auto layOut = [&] {
        container.widgetPtr()->measure(1280, 720);
        container.widgetPtr()->layout(cocos2d::Rect(0, 0, 1280, 720));
    };
    layOut();
    // Three untimed rounds of update and layout let the placement settle, so that the loop does
    // not time the first positioning.
    for (int i = 0; i < 3; ++i) {
        tooltip.widgetPtr()->update(1.0f / 60.0f);
        layOut();
    }
    for (auto _ : state) {
        tooltip.widgetPtr()->update(1.0f / 60.0f);
    }
    state.counters["side"] = controller.widgetPtr()->getSide();
    // A negative side counts as not placed. A pending layout means that an update with a still
    // anchor asked for one, which would make the measured time meaningless as the cost of standing
    // still.
    if (controller.widgetPtr()->getSide() < 0 || container.widgetPtr()->needsLayout()) {
        state.SkipWithError("the tooltip was not placed or asked for a layout");
    }
    drain();
}
BENCHMARK(BM_TooltipStillAnchorUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
