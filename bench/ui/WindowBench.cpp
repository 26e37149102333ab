// A menu window in a hidden GL window (run it under Xvfb without a display): a window of 6 tabs
// whose first tab is a tabbed page of 20 sub-tabs, the first of them a page of 40 buttons, built,
// laid out and drawn once per iteration (target: 16 ms at most, one frame); and the per-frame
// uniform updates of 50 focused buttons (target: 0.2 ms a frame at most).
#include "bench/ui/HiddenBenchView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/support/GlTestContext.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>
#include <string>
#include <vector>

using namespace vhui::window;

namespace {

using vhbench::HiddenView;

using Clock = std::chrono::steady_clock;

// Prepares the view, files and images that both benchmarks need. On false the state is already
// marked as skipped, so the caller must return before its timing loop.
bool setUp(vhtest::GlTestContext& context, benchmark::State& state)
{
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return false;
    }
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    qvutil::installEngineFileDelegate();
    auto* view = new HiddenView();
    cocos2d::Director::getInstance()->setOpenGLView(view);
    // The director keeps its own reference to the view, so the one from new is given up here and
    // the view lives as long as the director holds it.
    view->release();
    vhui::loadToolkitImages();
    return true;
}

// Has the signature a Tab expects of its page factory, so the sub-tabs and categories 1 to 5 share
// it through a plain function pointer.
PageView* buttonPage(const Tab& tab, PageContext context)
{
    PageContentWidget* page = PageView::createPage<PageContentWidget>(tab, context);
    auto* column = vhui::makeWidget<glimmerix::ui::LinearLayoutWidget>();
    column->setGap(4.0f);
    for (int i = 0; i < 40; ++i) {
        auto* button = vhui::makeWidget<vhui::UiButtonWidget>();
        button->setText("Button " + std::to_string(i));
        column->addChild(button);
    }
    page->getContentBody()->setContent(column);
    return page;
}

// Returns a window that nobody here has retained: it belongs to the current autorelease pool, so a
// caller must finish with it before clearing that pool.
WindowBaseWidget* makeWindow()
{
    std::vector<Tab> subTabs;
    for (int i = 0; i < 20; ++i) {
        subTabs.emplace_back("sub_" + std::to_string(i), "", "Sub-tab " + std::to_string(i), &buttonPage);
    }
    // Category 0 takes the nested factory and the loop starts at 1, which gives 1 + 5 = 6 tabs.
    std::vector<Tab> tabs{Tab("cat_0", "", "Category 0", makeTabbedPageFactory(subTabs))};
    for (int i = 1; i < 6; ++i) {
        tabs.emplace_back("cat_" + std::to_string(i), "", "Category " + std::to_string(i), &buttonPage);
    }
    WindowBaseWidget* window = WindowBaseWidget::create(PageContext(), tabs);
    // The path is given by tab ids, outermost first, so both strings must match the ids built
    // above.
    window->openTabPath({"cat_0", "sub_0"});
    return window;
}

void BM_WindowBuiltLaidOutAndDrawn(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    if (!setUp(context, state)) {
        return;
    }
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    // One window first, untimed: the font's and the images' textures load once, as the game's
    // preload does before any menu opens.
    {
        WindowBaseWidget* window = makeWindow();
        window->measure(1280, 720);
        window->layout(cocos2d::Rect(150, 100, 980, 600));
        window->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        // GL may queue commands and return early; glFinish waits until they are done, here so that
        // no warm-up work runs on into the first timed iteration.
        glFinish();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The library reports a mean over the iterations, which can hide one slow frame, so the
    // slowest is tracked separately.
    double worst = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        WindowBaseWidget* window = makeWindow();
        window->measure(1280, 720);
        // The rectangle ends at 150 + 980 = 1130 and 100 + 600 = 700, inside the 1280 x 720 view.
        window->layout(cocos2d::Rect(150, 100, 980, 600));
        renderer->clear();
        window->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        // Frees this iteration's window outside the timing; without it all 20 windows would pile
        // up in the pool.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst * 1000.0;
}

void BM_FiftyFocusedButtonsUniforms(benchmark::State& state)
{
    vhtest::GlTestContext context(64, 64);
    if (!setUp(context, state)) {
        return;
    }
    std::vector<glimmerix::ui::RefPtr<vhui::UiButtonWidget>> buttons;
    for (int i = 0; i < 50; ++i) {
        auto* button = vhui::makeWidget<vhui::UiButtonWidget>();
        button->setText("Button");
        button->measure(400, 100);
        button->layout(cocos2d::Rect(0, 0, 300, 56));
        // The state is set by a direct call instead of through a focus path, so 50 buttons can
        // count as focused at once.
        button->onStateChanged(glimmerix::ui::StateFocused);
        buttons.emplace_back(button);
    }
    // One iteration is one frame for all 50 buttons, so the 0.2 ms target shows as 200
    // microseconds, or 4 per button. Nothing is drawn.
    for (auto _ : state) {
        for (auto& button : buttons) {
            button->update(1.0f / 60.0f);
        }
    }
    // The label marks figures taken without a shader state. The buttons are built alike, so the
    // first one stands for all.
    if (!buttons.front()->getShaderState()) {
        state.SetLabel("without the selector shader");
    }
}

} // namespace

BENCHMARK(BM_WindowBuiltLaidOutAndDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FiftyFocusedButtonsUniforms)->Unit(benchmark::kMicrosecond);
