// The menus' pages in a hidden 1280 x 720 GL window (run it under Xvfb without a display): the
// encyclopedia's largest page, buildings, made and laid out at the options window's page size with
// its pictures already in the texture cache (target: 16 ms at most) and with every picture loaded
// from its file (target: 50 ms at most); and one frame of the scrolling credits (actions stepped,
// drawn, finished), whose mean must stay under 16.7 ms for 60 frames per second.
#include "bench/ui/HiddenBenchView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/support/GlTestContext.h"
#include "ui/menus/help/HelpTabs.h"
#include "ui/menus/help/HelpTopicPages.h"
#include "ui/menus/info/CreditsWindow.h"
#include "ui/toolkit/ToolkitImages.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using namespace vhui;
using namespace vhui::window;

constexpr float PageWidth = 940.0f;
constexpr float PageHeight = 440.0f;

bool setUp(vhtest::GlTestContext& context, benchmark::State& state)
{
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return false;
    }
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    qvutil::installEngineFileDelegate();
    auto* view = new vhbench::HiddenView();
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->release();
    vhui::loadToolkitImages();
    return true;
}

// A new buildings page, made by its tab's factory and laid out; null when it could not be made.
HelpBasePage* buildingsPage()
{
    const std::vector<Tab> tabs = createHelpTabs();
    auto* page = dynamic_cast<HelpBasePage*>(
        PageView::createPage<HelpBuildingsPage>(tabs[HelpBuildings], PageContext()));
    if (page) {
        page->measure(PageWidth, PageHeight);
        page->layout(cocos2d::Rect(0.0f, 0.0f, PageWidth, PageHeight));
    }
    return page;
}

void drainPool()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_BuildingsPagePicturesCached(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    if (!setUp(context, state)) {
        return;
    }
    // A page that stays keeps its pictures in the texture cache.
    glimmerix::ui::RefPtr<HelpBasePage> keeper(buildingsPage());
    double worst = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(buildingsPage());
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        drainPool();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst * 1000.0;
}

void BM_BuildingsPagePicturesCold(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    if (!setUp(context, state)) {
        return;
    }
    // The font and the UI sheets load once, as the game's preload does; the pictures do not stay.
    buildingsPage();
    drainPool();
    double worst = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(buildingsPage());
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        drainPool();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst * 1000.0;
}

void BM_CreditsScrollFrame(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    if (!setUp(context, state)) {
        return;
    }
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Renderer* renderer = director->getRenderer();
    glimmerix::ui::RefPtr<CreditsWindow> credits(glimmerix::ui::Widget::create<CreditsWindow>());
    credits->measure(1280, 720);
    credits->layout(cocos2d::Rect(0, 0, 1280, 720));
    double worst = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        director->getScheduler()->update(1.0f / 60.0f);
        renderer->clear();
        credits->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["worst_ms"] = worst * 1000.0;
}

} // namespace

BENCHMARK(BM_BuildingsPagePicturesCached)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BuildingsPagePicturesCold)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CreditsScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);
