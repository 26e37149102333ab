// The game loading scene on "sandbox_coast" (128 x 128) in a hidden window: the scene's creation
// (the game instance and its data), and each heavy step of its machine (6 the data and map load
// with the population of the new map, 8 the ground layout, 9 each warm-up update, 10 the map
// scene), as counters in ms; each step is one frame, so its time is what the bar waits.
#include "audio/AudioController.h"
#include "bench/ui/HiddenBenchView.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/view/GLView.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Scenario.h"
#include "game/instance/Theme.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/LoadingSceneThemeSwitch.h"
#include "scenes/mapscene/MapScene.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Works on the steady clock, so a change of the system time can't bend a result, and keeps
// fractions: a span of 2,500 microseconds gives 2.5, not 2.
double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_GameLoadingSandboxCoast(benchmark::State& state)
{
    // Declared first and so destroyed last: the GL context is still there for all the teardown at
    // the end of the function.
    vhtest::GlTestContext context(1280, 720);
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    // The engine remembers which GL state it has set and skips repeated calls. A new context
    // starts from GL's defaults, so what was remembered from an earlier context must be dropped,
    // or needed binds would be left out.
    cocos2d::GL::invalidateStateCache();
    auto* view = new vhbench::HiddenView();
    cocos2d::Director::getInstance()->setOpenGLView(view);
    // The director retains the view, so the reference from new is given up here and the view goes
    // with the director.
    view->release();
    qvutil::initPlatformDirectories();
    vhtown::useBuiltResources();
    qvutil::installEngineFileDelegate();
    game::drawables::installDrawableHooks();
    varnholt::installBuildingDrawables();
    varnholt::installTownsfolkPresentation();
    game::scenes::mapscene::installTileFrameListLoader();
    const varnholt::StaticBuildingsScope buildings;
    const std::shared_ptr<game::Scenario> scenario = game::Scenario::find("sandbox_coast");
    if (!scenario) {
        state.SkipWithError("no scenario sandbox_coast");
        return;
    }
    // The handler holds a reference to this call's state, so it must be taken out again before the
    // function returns; the break in the loop below still reaches that line.
    LoadingSceneGame::setFailureHandler(
        [&state](const std::string& reason) { state.SkipWithError(reason.c_str()); });
    double create = 0.0;
    // Longest time per measured step over all iterations, in the slot order load, layout, warm-up,
    // map scene. Warm-up updates of 5, 9 and 7 ms leave 9 here, not their sum of 21.
    double worst[4] = {0.0, 0.0, 0.0, 0.0};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        LoadingSceneGame* scene = LoadingSceneGame::createWithScenario(scenario);
        create = std::max(create, millisecondsSince(start));
        if (!scene || !scene->getGameInstance()) {
            state.SkipWithError("the loading scene could not be made");
            break;
        }
        // The scene comes autoreleased; this reference keeps it alive if the pool is cleared while
        // the steps run.
        scene->retain();
        // The machine is driven directly, without the director's frames. It stops where the
        // player's input would be needed, or on failure, which would otherwise keep the loop
        // running.
        while (scene->getStepCounter() != LoadingSceneGame::WaitForPlayer &&
               scene->getStepCounter() != LoadingSceneGame::Failed) {
            // Read before the step runs, because runStep may move the counter on and the time
            // would then be booked to the following step.
            const int step = scene->getStepCounter();
            start = std::chrono::steady_clock::now();
            scene->runStep();
            const double ms = millisecondsSince(start);
            // Steps outside the four measured ones get -1: they run and count in the benchmark's
            // total time, but have no counter of their own.
            const int slot = step == LoadingSceneGame::LoadGame         ? 0
                             : step == LoadingSceneGame::LayoutGround   ? 1
                             : step == LoadingSceneGame::WarmUp         ? 2
                             : step == LoadingSceneGame::CreateMapScene ? 3
                                                                        : -1;
            if (slot >= 0) {
                worst[slot] = std::max(worst[slot], ms);
            }
            // Gives the preload's worker time instead of spinning. The pause comes after ms was
            // taken, so it lengthens only the iteration's total.
            if (step == LoadingSceneGame::WaitForPreload) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        state.PauseTiming();
        // This drops only the reference taken above; the one the autorelease pool holds goes with
        // the clear that follows. Both happen with the timer paused, so tearing down a scene isn't
        // measured.
        scene->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["create_ms"] = create;
    state.counters["step6_load_ms"] = worst[0];
    state.counters["step8_layout_ms"] = worst[1];
    state.counters["step9_warmup_ms"] = worst[2];
    state.counters["step10_mapscene_ms"] = worst[3];
    LoadingSceneGame::setFailureHandler(nullptr);
    // The pool is emptied first, so that objects waiting in it go while the singletons still
    // exist, and once more at the end for whatever the teardown itself autoreleased.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    audio::AudioController::destroyInstance();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::scenes::mapscene::clearTileFrameLists();
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    cocos2d::Director::destroyInstance();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The theme switch on the loaded "sandbox_coast" (128 x 128) from summer to winter: the whole
// switch in wall time (the preload's frames waiting for the worker included), and its longest
// step.
void BM_ThemeSwitchSandboxCoast(benchmark::State& state)
{
    vhtest::GlTestContext context(1280, 720);
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    cocos2d::GL::invalidateStateCache();
    // The whole setup is repeated because the loading benchmark destroys its director and
    // singletons at its end, and because either benchmark can be run alone.
    auto* view = new vhbench::HiddenView();
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->release();
    qvutil::initPlatformDirectories();
    vhtown::useBuiltResources();
    qvutil::installEngineFileDelegate();
    game::drawables::installDrawableHooks();
    varnholt::installBuildingDrawables();
    varnholt::installTownsfolkPresentation();
    game::scenes::mapscene::installTileFrameListLoader();
    const varnholt::StaticBuildingsScope buildings;
    LoadingSceneGame* loading = LoadingSceneGame::createWithScenario(game::Scenario::find("sandbox_coast"));
    if (!loading || !loading->getGameInstance()) {
        state.SkipWithError("the loading scene could not be made");
        return;
    }
    loading->retain();
    // Loading is only preparation here and lies outside the timed loop, so a pause after each step
    // costs the results nothing.
    while (loading->getStepCounter() != LoadingSceneGame::WaitForPlayer &&
           loading->getStepCounter() != LoadingSceneGame::Failed) {
        loading->runStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    game::scenes::mapscene::MapScene* map = loading->getMapScene();
    // The loop above also ends on failure, so reaching this point doesn't prove that there is a
    // map.
    if (!map) {
        state.SkipWithError("no map scene");
        loading->release();
        return;
    }
    game::GameInstance* game = map->getGameInstance();
    // Winter comes first because the town is loaded in summer: round 0 picks index 0, winter, and
    // round 1 picks index 1, summer, so each round is a real change.
    const char* themes[] = {"winter", "summer"};
    double whole = 0.0;
    double longest = 0.0;
    int longestStep = -1;
    int round = 0;
    for (auto _ : state) {
        // Must be read before setTheme, which replaces it; the switch needs both the old and the
        // new theme.
        const game::Theme* previous = game->getTheme();
        const game::Theme* next = game::Theme::getById(themes[round++ % 2]);
        game->setTheme(next);
        // Started after setTheme, so whole_switch_ms leaves that call out, although the
        // benchmark's own time includes it.
        const auto start = std::chrono::steady_clock::now();
        LoadingSceneThemeSwitch* themeSwitch = LoadingSceneThemeSwitch::create(previous, next, game, map);
        themeSwitch->retain();
        while (themeSwitch->getStepCounter() != LoadingSceneThemeSwitch::Done) {
            const int step = themeSwitch->getStepCounter();
            const auto stepStart = std::chrono::steady_clock::now();
            themeSwitch->runStep();
            const double ms = millisecondsSince(stepStart);
            // The step's number is kept with its time, over all rounds; on a tie the earlier step
            // stays.
            if (ms > longest) {
                longest = ms;
                longestStep = step;
            }
            // One step a frame: the rest of a 60 Hz frame passes.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        // The 16 ms pauses are part of this figure: a switch of 10 steps takes at least 160 ms
        // however fast its steps are.
        whole = std::max(whole, millisecondsSince(start));
        state.PauseTiming();
        themeSwitch->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["whole_switch_ms"] = whole;
    state.counters["longest_step_ms"] = longest;
    // A step number of the switch's machine, not a time; -1 means that no step was measured.
    state.counters["longest_step"] = longestStep;
    // Released only now, because map and game are plain pointers obtained through the loading
    // scene and are used in every round.
    loading->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    audio::AudioController::destroyInstance();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::scenes::mapscene::clearTileFrameLists();
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    cocos2d::Director::destroyInstance();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

// A fixed count keeps the library from choosing its own number of these long runs; the counters
// show the worse of the two.
BENCHMARK(BM_GameLoadingSandboxCoast)->Unit(benchmark::kMillisecond)->Iterations(2);
// Two iterations cover one switch in each direction, to winter and back to summer.
BENCHMARK(BM_ThemeSwitchSandboxCoast)->Unit(benchmark::kMillisecond)->Iterations(2);
