// The build menu over the generated town with the shipped definition and pictures, in a hidden GL
// window (run it under Xvfb without a display): the window built, laid out and drawn at its first
// entry page, and a switch from that page to another entry's page of the same category with its
// next frame (each at most 16 ms of CPU, one frame).
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/renderer/Renderer.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <memory>

namespace {

using vhui::window::PageContentTabbedWidget;
using vhui::window::WindowBaseWidget;

// The fixture both benchmarks build before their loops: town, director with a running scene, and
// loaded images. Members are destroyed in reverse order after the destructor's body, so the GL
// context and the save root outlive the game object and every release made in that body.
struct BuildMenuTown {
    BuildMenuTown()
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        vhtown::useBuiltResources();
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::TownOptions options;
        options.size = 64;
        vhtown::generateTown(*game, options);
        director = cocos2d::Director::getInstance();
        // The same 1280 x 720 that layOutAndDraw measures with; the context's own 64 x 64 has no
        // part in the layout.
        director->updateWinSize(cocos2d::Size(1280, 720));
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        // runWithScene only queues the scene; one pass of the main loop makes it the running one.
        director->mainLoop(0.0f);
        vhui::loadToolkitImages();
        vhui::window::loadBuildMenuImages();
        // Loaded here so that reading these sheets doesn't fall into a timed iteration.
        for (const char* sheet : {"images/hud/menus", "images/hud/resources", "images/hud/hud_topbar"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            qvutil::loadSpriteSheet(request);
        }
        game::BuildMenuConfig::getInstance().getCategories();
    }
    ~BuildMenuTown()
    {
        // Queued callbacks run first, while the scene, the director and the game they may refer to
        // still exist.
        qvutil::processMainThreadQueue();
        scene->removeAllChildren();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        // A second clear, for objects autoreleased while the director was torn down; the game's
        // subsystems go only after that.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        game->destroySubsystems();
    }

    // Needs at least one category with at least one entry, since front() on an empty list is
    // undefined. Callers take the result into a RefPtr, which keeps the window alive until they
    // drop it and clear the pool.
    WindowBaseWidget* open()
    {
        // The first category at its first entry, as a first opening shows it.
        const game::BuildMenuCategory& first = game::BuildMenuConfig::getInstance().getCategories().front();
        WindowBaseWidget* window =
            vhui::window::createBuildMenu(nullptr, game.get(), {first.id, first.entries.front().id});
        layOutAndDraw(window);
        return window;
    }

    // One frame of the window: its layout, then its draw calls rendered.
    void layOutAndDraw(WindowBaseWidget* window)
    {
        window->measure(1280, 720);
        window->layout(cocos2d::Rect(0, 0, 1280, 720));
        cocos2d::Renderer* renderer = director->getRenderer();
        // Drops commands left from an earlier frame; visit then queues this window's commands and
        // render issues them.
        renderer->clear();
        window->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        // Waits until GL has carried out the commands, so this frame's work can't run on into the
        // untimed cleanup or the next iteration.
        glFinish();
    }

    vhtest::TempSaveRoot saveRoot;
    vhtest::GlTestContext context{64, 64};
    std::unique_ptr<vhtown::HeadlessGame> game;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

void BM_BuildMenuAtItsFirstEntry(benchmark::State& state)
{
    BuildMenuTown town;
    if (!town.context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    // One window first, untimed: the textures load once.
    {
        glimmerix::ui::RefPtr<WindowBaseWidget> first(town.open());
    }
    double rows = 0;
    for (auto _ : state) {
        glimmerix::ui::RefPtr<WindowBaseWidget> window(town.open());
        benchmark::DoNotOptimize(window.get());
        // A check on what was opened, not a count: 1 if the window's page is a tabbed category
        // showing an entry page, otherwise 0. The last iteration's value is reported.
        if (auto* category = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage())) {
            rows = category->getCurrentPage() ? 1.0 : 0.0;
        }
        // Cleanup stays off the clock. Callbacks run while the window is still held, then its
        // reference goes, then the pool's.
        state.PauseTiming();
        qvutil::processMainThreadQueue();
        window = nullptr;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["entry_page"] = rows;
}
BENCHMARK(BM_BuildMenuAtItsFirstEntry)->Unit(benchmark::kMillisecond);

void BM_BuildMenuSwitchToAnotherEntry(benchmark::State& state)
{
    BuildMenuTown town;
    if (!town.context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    {
        glimmerix::ui::RefPtr<WindowBaseWidget> first(town.open());
    }
    for (auto _ : state) {
        // Each iteration needs a fresh window at its first entry, because after one switch tab 1
        // would already be selected. Opening it is untimed.
        state.PauseTiming();
        glimmerix::ui::RefPtr<WindowBaseWidget> window(town.open());
        auto* category = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
        // Tabs count from 0, so selecting tab 1 needs two entries.
        if (!category || category->getEntries().size() < 2) {
            state.SkipWithError("no second entry");
            return;
        }
        state.ResumeTiming();
        // Only the switch and its following frame are timed.
        category->selectTab(1);
        town.layOutAndDraw(window.get());
        state.PauseTiming();
        qvutil::processMainThreadQueue();
        window = nullptr;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildMenuSwitchToAnotherEntry)->Unit(benchmark::kMillisecond);

} // namespace
