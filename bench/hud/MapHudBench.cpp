// The map's HUD over the generated 128 x 128 test town with 1,000 townsfolk, in the map scene of a
// hidden 1280 x 720 window (run it under Xvfb):
//   BM_IdleHudFrame       one frame of the idle HUD, the overlay and the map widget with the map
//                         layer left out: the scheduler's step, the layout, the visit and the
//                         render; CPU time and draw calls (targets: 0.5 ms and 12 calls at most).
//   BM_OpenIngameMenu     the in-game key's command up to the window's first drawn frame over the
//                         map, closed again between iterations (target: 16 ms at most); counters
//                         give the first opening and the median, wall and main-thread processor
//                         time.
//   BM_IngameMenuFrame    a frame of the whole scene, map included, with the in-game window open
//                         and its background faded in; wall time.
// VH_HUD_SCREENSHOT=<prefix> writes the idle HUD's frame (<prefix>idle.png) and the in-game
// window's first frame over the map and its frame half a second later (<prefix>window_0.png,
// _30.png) before timing, to compare their pixels across changes of the renderer, the sheets or
// the windows.
#include "audio/AudioController.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/ThemeTileFrames.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "scenes/TexturePreload.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "tests/support/GlTestContext.h"
#include "tools/assetgen/AssetGen.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/framework/Command.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/VarnholtGameUi.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::scenes::mapscene::MapScene;

constexpr int kHudWidth = 1280;
constexpr int kHudHeight = 720;

class HudBenchView : public cocos2d::GLView {
public:
    HudBenchView()
    {
        setFrameSize(kHudWidth, kHudHeight);
        setDesignResolutionSize(kHudWidth, kHudHeight, cocos2d::ResolutionPolicy::EXACT_FIT);
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override {}
};

// The main thread's processor time (the GL driver's threads left out).
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The town's map scene, entered and laid out, made once for both benchmarks.
struct HudTown {
    HudTown()
    {
        if (!context.ok()) {
            return;
        }
        cocos2d::GL::invalidateStateCache();
        auto* view = new HudBenchView();
        cocos2d::Director::getInstance()->setOpenGLView(view);
        view->release();
        qvutil::initPlatformDirectories();
        vhtown::useBuiltResources();
        qvutil::installEngineFileDelegate();
        game::drawables::installDrawableHooks();
        varnholt::installBuildingDrawables();
        varnholt::installTownsfolkPresentation();
        game::scenes::mapscene::installTileFrameListLoader();
        varnholt::getStaticBuildings();
        auto town = std::make_unique<vhtown::HeadlessGame>();
        town->setThemeById("summer");
        for (const util::TexturePreloadEntry& entry : util::getGamePreloadList(*town->getTheme())) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(entry.name, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            request.scale = entry.scale;
            qvutil::loadSpriteSheet(request);
        }
        vhtown::TownOptions options;
        options.production = true;
        options.units = 1000;
        vhtown::generateTown(*town, options);
        town->setSeasonById("summer");
        town->start(true);
        varnholt::loadThemeTileFrames(town.get());
        const auto layout =
            game::scenes::mapscene::TileFrameList::getInstance().createTileLayout(*town->getMap(), false, 1);
        scene = MapScene::create(town.release(), layout);
        if (!scene) {
            return;
        }
        scene->retain();
        cocos2d::Director::getInstance()->runWithScene(scene);
        scene->onEnter();
        frame();
        // The map layer is left out of the HUD's frames.
        scene->getTileMapLayer()->setVisible(false);
        // A second of the scheduler, game included, so that the HUD shows its values as in a
        // running game; the timed frames step only the UI.
        for (int i = 0; i < 60; ++i) {
            cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        }
        frame();
    }
    ~HudTown()
    {
        if (scene) {
            scene->onExit();
            scene->release();
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // One frame of the UI (the game's own step left out): the running actions, the layout, the
    // visit and the render of the scene's UI root, or of the whole scene with the map; its draw
    // calls.
    long frame(bool withMap = false)
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->getActionManager()->update(1.0f / 60.0f);
        cocos2d::Renderer* renderer = director->getRenderer();
        renderer->clearDrawStats();
        renderer->clear();
        if (withMap) {
            scene->getTileMapLayer()->setVisible(true);
            scene->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
            scene->getTileMapLayer()->setVisible(false);
        } else {
            scene->getRootLayer()->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        }
        renderer->render();
        return static_cast<long>(renderer->getDrawnBatches());
    }

    vhtest::GlTestContext context{kHudWidth, kHudHeight};
    MapScene* scene = nullptr;
};

// The back buffer as a PNG, to compare the HUD's pixels before and after a change.
void writeScreenshot(const vhtest::GlTestContext& context, const std::string& path)
{
    const std::vector<uint8_t> pixels = context.readPixels();
    assetgen::Raster raster(context.width(), context.height());
    const size_t row = size_t(context.width()) * 4;
    for (int y = 0; y < context.height(); ++y) {
        std::copy_n(pixels.data() + size_t(context.height() - 1 - y) * row, row,
                    raster.pixels.data() + size_t(y) * row);
    }
    const std::vector<uint8_t> png = assetgen::encodePng(raster);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

HudTown& hudTown()
{
    static HudTown town;
    return town;
}

void BM_IdleHudFrame(benchmark::State& state)
{
    HudTown& town = hudTown();
    if (!town.scene) {
        state.SkipWithError("no GL context or no map scene (run under Xvfb)");
        return;
    }
    double cpu = 0.0;
    long calls = 0;
    if (const char* shot = std::getenv("VH_HUD_SCREENSHOT")) {
        town.frame();
        writeScreenshot(town.context, std::string(shot) + "idle.png");
        // The in-game window's first frame and its frame half a second later.
        glimmerix::ui::Event event;
        town.scene->getUiStack()->processCommand("menu.ingame", event);
        for (int i = 0; i <= 30; ++i) {
            town.frame(true);
            if (i == 0 || i == 30) {
                writeScreenshot(town.context, std::string(shot) + "window_" + std::to_string(i) + ".png");
            }
        }
        town.scene->getUiStack()->processCommand("menu.ingame", event);
        town.frame();
    }
    for (auto _ : state) {
        const double start = cpuMs();
        calls = town.frame();
        glFinish();
        cpu += cpuMs() - start;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["draw_calls"] = double(calls);
}

void BM_OpenIngameMenu(benchmark::State& state)
{
    HudTown& town = hudTown();
    if (!town.scene) {
        state.SkipWithError("no GL context or no map scene (run under Xvfb)");
        return;
    }
    glimmerix::ui::UiStack* stack = town.scene->getUiStack();
    glimmerix::ui::Event event;
    std::vector<double> wall;
    std::vector<double> cpu;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        stack->processCommand("menu.ingame", event);
        town.frame(true);
        glFinish();
        cpu.push_back(threadCpuMs() - cpuStart);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        stack->processCommand("menu.ingame", event);
        town.frame();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    if (!wall.empty()) {
        state.counters["first_ms"] = wall.front();
        state.counters["first_cpu_ms"] = cpu.front();
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        state.counters["median_ms"] = wall[wall.size() / 2];
        state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    }
}

void BM_IngameMenuFrame(benchmark::State& state)
{
    HudTown& town = hudTown();
    if (!town.scene) {
        state.SkipWithError("no GL context or no map scene (run under Xvfb)");
        return;
    }
    glimmerix::ui::UiStack* stack = town.scene->getUiStack();
    glimmerix::ui::Event event;
    stack->processCommand("menu.ingame", event);
    // Past the background's fade-in.
    for (int i = 0; i < 40; ++i) {
        town.frame(true);
    }
    glFinish();
    for (auto _ : state) {
        town.frame(true);
        glFinish();
    }
    stack->processCommand("menu.ingame", event);
    for (int i = 0; i < 40; ++i) {
        town.frame();
    }
}

} // namespace

BENCHMARK(BM_IdleHudFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_OpenIngameMenu)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_IngameMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
