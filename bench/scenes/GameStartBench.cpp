// A game started from the new-game window, in a hidden GL window: what the start press does on the
// main thread before the player sees the fade begin, on the first tutorial mission. The loading
// scene is made (its game instance and view), the running scene is replaced by the 1.0 s fade to
// it, and the director draws the fade's first frame (target: 200 ms from the press). Counters give
// the loading scene's creation and the first frame apart, in ms, the longest of the iterations after
// the first; the first (cold: the game's setup and lists made once per run, which the running game
// has made at its intro) is given whole as "cold_press_to_frame_ms".
#include "audio/AudioController.h"
#include "bench/ui/HiddenBenchView.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLStateCache.h"
#include "engine/view/GLView.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/Scenario.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "scenes/LoadingSceneGame.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

double millisecondsBetween(std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_GameStartToFirstFrame(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    cocos2d::GL::invalidateStateCache();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    auto* view = new vhbench::HiddenView();
    director->setOpenGLView(view);
    view->release();
    qvutil::initPlatformDirectories();
    vhtown::useBuiltResources();
    qvutil::installEngineFileDelegate();
    game::drawables::installDrawableHooks();
    varnholt::installBuildingDrawables();
    varnholt::installTownsfolkPresentation();
    game::scenes::mapscene::installTileFrameListLoader();
    const varnholt::StaticBuildingsScope buildings;
    const std::shared_ptr<game::Scenario> scenario = game::Scenario::find("tutorial_campaign_mission01");
    if (!scenario) {
        state.SkipWithError("no scenario tutorial_campaign_mission01");
        return;
    }
    // The scene the window stands on.
    director->runWithScene(cocos2d::Scene::create());
    director->drawScene();
    double create = 0.0;
    double frame = 0.0;
    double whole = 0.0;
    double cold = -1.0;
    for (auto _ : state) {
        const auto pressed = std::chrono::steady_clock::now();
        LoadingSceneGame* loading = LoadingSceneGame::createWithScenario(scenario);
        const auto created = std::chrono::steady_clock::now();
        if (!loading || !loading->getGameInstance()) {
            state.SkipWithError("the loading scene could not be made");
            break;
        }
        director->replaceScene(cocos2d::TransitionFade::create(LoadingSceneGame::FadeDuration, loading));
        director->drawScene();
        const auto drawn = std::chrono::steady_clock::now();
        if (cold < 0.0) {
            cold = millisecondsBetween(pressed, drawn);
        } else {
            create = std::max(create, millisecondsBetween(pressed, created));
            frame = std::max(frame, millisecondsBetween(created, drawn));
            whole = std::max(whole, millisecondsBetween(pressed, drawn));
        }
        state.PauseTiming();
        // Back to a plain scene: the fade and its loading scene go.
        director->replaceScene(cocos2d::Scene::create());
        director->drawScene();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["create_ms"] = create;
    state.counters["first_frame_ms"] = frame;
    state.counters["press_to_frame_ms"] = whole;
    state.counters["cold_press_to_frame_ms"] = cold;
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    audio::AudioController::destroyInstance();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::scenes::mapscene::clearTileFrameLists();
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    cocos2d::Director::destroyInstance();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

BENCHMARK(BM_GameStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(6);
