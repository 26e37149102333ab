// The widget framework's per-frame costs over a tree of about 2,000 widgets five levels deep
// (fan-outs 4, 5, 8 and 12 under one root): a full measure and layout (target: 2 ms at most), an
// idle frame of the hosting node (target: no computeSize call at all), the hover walk of the
// pointer adapter (target: 20,000 walks a second at least), and commands down a focus path 20
// widgets deep (target: a million a second at least).
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Renderer.h"
#include "ui/framework/Layout.h"
#include "ui/framework/PointerAdapter.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/WidgetNode.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace glimmerix::ui;

namespace {

long computeSizeCalls = 0;

// A leaf of a fixed size.
class Leaf : public Widget {
public:
    cocos2d::Size computeSize(float, float) override
    {
        ++computeSizeCalls;
        return cocos2d::Size(8, 6);
    }
};

// Children one after the other, along x at even levels and along y at odd ones.
class Strip : public Layout {
public:
    bool horizontal = true;

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override
    {
        ++computeSizeCalls;
        cocos2d::Size size;
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            const cocos2d::Size s = child->measure(maxWidth, maxHeight);
            if (horizontal) {
                size.width += s.width;
                size.height = std::max(size.height, s.height);
            } else {
                size.width = std::max(size.width, s.width);
                size.height += s.height;
            }
        }
        return size;
    }
    void onLayout(const cocos2d::Rect& rect) override
    {
        cocos2d::Vec2 at = rect.origin;
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            const cocos2d::Size s = child->getMeasuredSize();
            child->layout(cocos2d::Rect(at.x, at.y, s.width, s.height));
            if (horizontal) {
                at.x += s.width;
            } else {
                at.y += s.height;
            }
        }
    }
};

struct Tree {
    Strip* root = nullptr;
    std::vector<Leaf*> leaves;
    int count = 0;
};

void fill(Tree& tree, Strip* parent, const std::vector<int>& fanOuts, size_t level)
{
    for (int i = 0; i < fanOuts[level]; ++i) {
        ++tree.count;
        if (level + 1 == fanOuts.size()) {
            Leaf* leaf = Widget::create<Leaf>();
            leaf->setFocusable(true);
            parent->addChild(leaf);
            tree.leaves.push_back(leaf);
        } else {
            Strip* strip = Widget::create<Strip>();
            strip->horizontal = level % 2 == 1;
            parent->addChild(strip);
            fill(tree, strip, fanOuts, level + 1);
        }
    }
}

Tree buildTree()
{
    Tree tree;
    tree.root = Widget::create<Strip>();
    tree.count = 1;
    fill(tree, tree.root, {4, 5, 8, 12}, 0);
    return tree;
}

void drain()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_FullMeasureAndLayout(benchmark::State& state)
{
    cocos2d::Director::getInstance()->updateWinSize(cocos2d::Size(1280, 720));
    Tree tree = buildTree();
    tree.root->retain();
    computeSizeCalls = 0;
    for (auto _ : state) {
        tree.root->measure(1280, 720);
        tree.root->layout(cocos2d::Rect(0, 0, 1280, 720));
    }
    state.counters["widgets"] = tree.count;
    // Every widget is measured once per pass.
    state.counters["computeSize per pass"] = double(computeSizeCalls) / double(state.iterations());
    tree.root->release();
    drain();
}
BENCHMARK(BM_FullMeasureAndLayout)->Unit(benchmark::kMillisecond);

// A hosted tree that asked for nothing: visiting its host must not measure anything.
void BM_IdleFrame(benchmark::State& state)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->updateWinSize(cocos2d::Size(1280, 720));
    Tree tree = buildTree();
    WidgetNode* host = WidgetNode::create();
    host->retain();
    host->setWidget(tree.root);
    computeSizeCalls = 0;
    for (auto _ : state) {
        host->visit(director->getRenderer(), cocos2d::Mat4::IDENTITY, 0);
    }
    state.counters["computeSize calls"] = double(computeSizeCalls);
    if (computeSizeCalls != 0) {
        state.SkipWithError("an idle frame measured widgets");
    }
    director->getRenderer()->clean();
    host->release();
    drain();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// The pointer adapter's walk for the widget under the mouse, over leaves all across the tree.
void BM_HoverWalk(benchmark::State& state)
{
    cocos2d::Director::getInstance()->updateWinSize(cocos2d::Size(1280, 720));
    Tree tree = buildTree();
    cocos2d::Node* stage = cocos2d::Node::create();
    stage->retain();
    stage->addChild(tree.root);
    tree.root->measure(1280, 720);
    tree.root->layout(cocos2d::Rect(0, 0, 1280, 720));
    PointerAdapter* adapter = PointerAdapter::create();
    adapter->retain();
    std::vector<cocos2d::Vec2> points;
    for (size_t i = 0; i < tree.leaves.size(); i += 37) {
        const cocos2d::Rect bounds = tree.leaves[i]->getWorldBounds();
        points.emplace_back(bounds.getMidX(), bounds.getMidY());
    }
    PointerEvent event;
    event.phase = PointerEvent::Hovering;
    size_t next = 0;
    int found = 0;
    for (auto _ : state) {
        event.location = points[next];
        next = (next + 1) % points.size();
        Widget* target = adapter->findTarget(tree.root, event, [&event](PointerEventHandler& handler) {
            return handler.onPointerEnter(event);
        });
        found += target != nullptr;
        benchmark::DoNotOptimize(target);
    }
    if (found == 0) {
        state.SkipWithError("the walk found no widget");
    }
    state.SetItemsProcessed(state.iterations());
    adapter->release();
    stage->release();
    drain();
}
BENCHMARK(BM_HoverWalk);

// A chain of 20 widgets, each the focused child of the one above.
struct Chain {
    std::vector<Strip*> levels;
};

Chain buildChain()
{
    Chain chain;
    for (int i = 0; i < 20; ++i) {
        Strip* strip = Widget::create<Strip>();
        strip->setFocusable(true);
        if (!chain.levels.empty()) {
            chain.levels.back()->addChild(strip);
        }
        chain.levels.push_back(strip);
    }
    chain.levels.front()->retain();
    chain.levels.back()->focusAncestors();
    chain.levels.back()->focus(FocusNone);
    return chain;
}

// A command that the deepest widget's action handles.
void BM_CommandHandledAtTheEndOfTheFocusPath(benchmark::State& state)
{
    Chain chain = buildChain();
    Action action("bench.command");
    long handled = 0;
    action.setHandler([&handled](Event&) {
        ++handled;
        return Command::Handled;
    });
    chain.levels.back()->addAction(action);
    Event event;
    const std::string command = "bench.command";
    for (auto _ : state) {
        benchmark::DoNotOptimize(chain.levels.front()->processCommand(command, event));
    }
    if (handled != long(state.iterations())) {
        state.SkipWithError("the command did not reach the end of the path");
    }
    state.SetItemsProcessed(state.iterations());
    chain.levels.front()->release();
    drain();
}
BENCHMARK(BM_CommandHandledAtTheEndOfTheFocusPath);

// A command that nobody handles: down the path and back up through every widget's own hooks.
void BM_CommandNobodyHandles(benchmark::State& state)
{
    Chain chain = buildChain();
    Event event;
    const std::string command = "bench.unknown";
    for (auto _ : state) {
        benchmark::DoNotOptimize(chain.levels.front()->processCommand(command, event));
    }
    state.SetItemsProcessed(state.iterations());
    chain.levels.front()->release();
    drain();
}
BENCHMARK(BM_CommandNobodyHandles);

} // namespace
