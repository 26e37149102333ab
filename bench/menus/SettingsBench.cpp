// The settings page in a hidden GL window (run it under Xvfb without a display): the page made and
// laid out at the options window's page size (target: 16 ms at most); a volume slider dragged for
// two seconds at 60 frames per second, counting the previews it plays (target: three at most); and
// the keep-changes question counting down its 15 seconds at 60 frames per second, counting how
// often it sets its text (target: once a second, not once a frame).
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/menus/settings/SettingsPage.h"
#include "ui/menus/settings/SettingsPopups.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/controls/SliderWidget.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float PageWidth = 940.0f;
constexpr float PageHeight = 440.0f;
constexpr float Frame = 1.0f / 60.0f;

bool setUp(vhtest::GlTestContext& context, benchmark::State& state)
{
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return false;
    }
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    qvutil::installEngineFileDelegate();
    vhui::loadToolkitImages();
    vhui::SettingsPage::setWindowModeAccess({[]() { return 3; }, [](int, int, int) {}});
    return true;
}

void drainPool()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

vhui::SettingsPage* makePage()
{
    const vhui::window::Tab tab("options_settings", "", "T_MENU_OPTIONS_SETTINGS",
                                [](const vhui::window::Tab&, vhui::window::PageContext) { return nullptr; });
    auto* page = vhui::window::PageView::createPage<vhui::SettingsPage>(tab, vhui::window::PageContext());
    if (page) {
        page->measure(PageWidth, PageHeight);
        page->layout(cocos2d::Rect(0.0f, 0.0f, PageWidth, PageHeight));
    }
    return page;
}

void BM_SettingsPageBuildAndLayout(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    vhtest::TempSaveRoot saveRoot;
    if (!setUp(context, state)) {
        return;
    }
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        vhui::SettingsPage* page = makePage();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        worst = std::max(worst, seconds);
        benchmark::DoNotOptimize(page);
        state.PauseTiming();
        drainPool();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst * 1000.0;
    game::UserProfile::destroyInstance();
}

void BM_SliderDragPreviews(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    vhtest::TempSaveRoot saveRoot;
    if (!setUp(context, state)) {
        return;
    }
    int previews = 0;
    vhui::SettingsPage::setPreviewPlayer([&previews](int, const std::string&) { ++previews; });
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* scene = cocos2d::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.0f);
    int worst = 0;
    for (auto _ : state) {
        vhui::SettingsPage* page = makePage();
        scene->addChild(page);
        auto* slider = dynamic_cast<vhui::SliderWidget*>(page->findById("ui_volume_slider"));
        previews = 0;
        for (int frame = 0; frame < 120; ++frame) {
            frame % 2 ? slider->increase(1) : slider->decrease(1);
            director->getScheduler()->update(Frame);
        }
        worst = std::max(worst, previews);
        page->removeFromParent();
        drainPool();
    }
    state.counters["previews"] = worst;
    vhui::SettingsPage::setPreviewPlayer({});
    // The scene goes with the director, so that the next run (a repetition, or another benchmark of
    // this program) starts a scene of its own instead of adding to a freed one.
    scene->removeAllChildren();
    drainPool();
    cocos2d::Director::destroyInstance();
    drainPool();
    game::UserProfile::destroyInstance();
}

void BM_KeepChangesCountdownTexts(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    if (!setUp(context, state)) {
        return;
    }
    int texts = 0;
    for (auto _ : state) {
        auto* question = vhui::ResolutionConfirmationDialogWidget::create();
        const int atBuild = question->getTextUpdates();
        question->onShown();
        for (int frame = 0; frame < 15 * 60 && !question->isAnswered(); ++frame) {
            question->update(Frame);
        }
        texts = question->getTextUpdates() - atBuild;
        question->unscheduleUpdate();
        drainPool();
    }
    state.counters["text_sets"] = texts;
    state.counters["frames"] = 15 * 60;
}

} // namespace

BENCHMARK(BM_SettingsPageBuildAndLayout)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SliderDragPreviews)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeepChangesCountdownTexts)->Unit(benchmark::kMillisecond)->Iterations(3);
