// The trade and stock pages on the generated 96 x 96 town with every building class (its
// marketplace brings the merchant), in a hidden GL window (run it under Xvfb without a display):
// the merchant's trade page made and laid out in a window (target: 16 ms at most), and one stock
// change on the open page with every resource listed, every amount text and the footer refreshed
// and laid out again (target: 1 ms of processor time at most).
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/pages/TradeMenuPage.h"
#include "ui/pages/TradeMenuPageFactory.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/WindowBaseWidget.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The town, a running scene and the loaded images that both benchmarks need. The GL context is the
// first member, so it exists before the constructor's body runs and goes last; callers check
// context.ok() before they open a page.
struct TradeTown {
    TradeTown()
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        vhtown::useBuiltResources();
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::TownOptions options;
        options.size = 96;
        options.everyKind = true;
        vhtown::generateTown(*game, options);
        // Set directly, as no game time passes between here and the opening of the page that could
        // bring the merchant.
        game->getMerchant()->setState(game::eco::Merchant::StateAvailable);
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        // runWithScene() only schedules the scene; one turn of the main loop makes it the current
        // one.
        director->mainLoop(0.0f);
        vhui::loadToolkitImages();
        for (const char* sheet : {"images/hud/menus", "images/hud/resources"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            qvutil::loadSpriteSheet(request);
        }
    }
    ~TradeTown()
    {
        // Queued tasks run first, while everything they may refer to still exists. The widgets and
        // the director follow, and the game's subsystems come last, because the page works on the
        // game's data.
        qvutil::processMainThreadQueue();
        scene->removeAllChildren();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        game->destroySubsystems();
    }

    // Returns a window that is not attached to the scene, so it is measured and laid out by hand,
    // after the tab is opened so that the page is included. Callers hold it in a RefPtr before the
    // pool is next drained.
    vhui::window::WindowBaseWidget* open()
    {
        vhui::window::Tab tab("merchant", "", "T_STATISTICS_MENU_SUBCATEGORY_MERCHANT",
                              vhui::TradeMenuPageFactory());
        auto* window = vhui::window::WindowBaseWidget::create(
            vhui::window::PageContext{nullptr, nullptr, 0, game.get()}, {tab});
        window->openTabPath({"merchant"});
        window->measure(1280, 720);
        window->layout(cocos2d::Rect(0, 0, 1280, 720));
        return window;
    }

    vhtest::GlTestContext context{64, 64};
    std::unique_ptr<vhtown::HeadlessGame> game;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

void BM_TradePageOpen(benchmark::State& state)
{
    TradeTown town;
    if (!town.context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    // Stays 0 if the window's current page is not a trade page, so the counter shows whether the
    // right page was timed.
    double rows = 0;
    for (auto _ : state) {
        glimmerix::ui::RefPtr<vhui::window::WindowBaseWidget> window(town.open());
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        if (auto* page = dynamic_cast<vhui::TradeMenuPage*>(window->getCurrentPage())) {
            rows = double(page->getEntries().size());
        }
        // The same order as in the teardown: queued tasks first, then the reference to the window,
        // then the pool. All of it is outside the timing.
        qvutil::processMainThreadQueue();
        window = nullptr;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TradePageOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TradePageStockChange(benchmark::State& state)
{
    TradeTown town;
    if (!town.context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    glimmerix::ui::RefPtr<vhui::window::WindowBaseWidget> window(town.open());
    auto* page = dynamic_cast<vhui::TradeMenuPage*>(window->getCurrentPage());
    if (!page) {
        state.SkipWithError("no trade page (no marketplace in the town?)");
        return;
    }
    // Looked up once ahead of the loop, so the lookup is not part of the measured change.
    game::eco::Stock* wood = town.game->getGlobalStock()->getStock(&game::eco::Resources::wood);
    float delta = 1.0f;
    for (auto _ : state) {
        wood->addUnclamped(delta);
        // Adds one and takes it away again in turn, so every iteration is a real change, yet the
        // amount never drifts more than one from its start, however many iterations the library
        // chooses.
        delta = -delta;
        // The layout belongs to the measured step: texts refreshed by the change only get their
        // new sizes and places here. Nothing is drawn.
        window->measure(1280, 720);
        window->layout(cocos2d::Rect(0, 0, 1280, 720));
    }
    state.counters["rows"] = double(page->getEntries().size());
    // Tasks queued by the changes run while the window is still held; only then is it let go,
    // before the town is torn down.
    qvutil::processMainThreadQueue();
    window = nullptr;
}
BENCHMARK(BM_TradePageStockChange)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
