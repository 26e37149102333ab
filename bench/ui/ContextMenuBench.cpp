// The building context menu on the generated 128 x 128 town in a hidden GL window (run it under
// Xvfb without a display): the menu of a building near the town's centre that opens on its
// information page, with 50 tickets naming it, made, laid out and drawn once per iteration; the
// main thread's processor time of that (target: 16 ms at most) as the counter "cpu_ms", the
// process's (the GL driver's threads included) as "process_cpu_ms". The same for the menu of the
// building nearest the centre with a workers tab, and with an upgrade tab, opened at that tab; and
// the menus on a construction site's instant-build page, a guard tower's military page and a
// bandit camp's page.
#include "bench/ui/HiddenBenchView.h"
#include "content/buildings/StaticBuildings.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildingKinds.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/WindowBaseWidget.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

namespace {

using vhbench::cpuMs;
using vhbench::HiddenView;

class NamingTicket : public game::TicketInfo {
public:
    NamingTicket(int severity, game::ITicketSender* building, int index)
        : TicketInfo(severity, TicketTypes::Default), building(building),
          key("bench_" + std::to_string(index))
    {
    }
    const void* getSubject() const override { return this; }
    std::set<game::ITicketSender*> getAffectedObjects(game::GameInstance*) const override
    {
        return {building};
    }
    std::string getKey() const override { return key; }
    std::string getTitle() const override { return "T_BUILDING_CONTEXT_NOTIFICATIONS"; }

private:
    game::ITicketSender* building;
    std::string key;
};

// The tab "info" takes a building that opens on it and counts for the town's statistics.
void openContextMenuAt(benchmark::State& state, const std::string& tab)
{
    vhtest::GlTestContext context(1280, 720);
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    qvutil::initPlatformDirectories();
    vhtown::useBuiltResources();
    qvutil::installEngineFileDelegate();
    auto* view = new HiddenView();
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->release();
    vhui::loadToolkitImages();
    varnholt::StaticBuildingsScope classes;
    auto town = std::make_unique<vhtown::HeadlessGame>();
    vhtown::TownOptions options;
    options.units = 0;
    vhtown::generateTown(*town, options);

    // The building nearest the centre whose menu opens on its information page.
    game::map::TileMap* map = town->getMap();
    game::map::Building* chosen = nullptr;
    double nearest = 1e9;
    for (game::map::Building* building : map->getBuildings()) {
        const auto tabs = vhui::buildingkinds::contextMenuTabIds(building->getBuildingClass());
        if (tab == "info" ? tabs.empty() || tabs.front() != "info" ||
                                !(building->getBuildingClass()->getFlags() & 0x100)
                          : std::find(tabs.begin(), tabs.end(), tab) == tabs.end()) {
            continue;
        }
        const double d = std::hypot(building->getTileX() - map->getWidth() / 2.0,
                                    building->getTileY() - map->getHeight() / 2.0);
        if (d < nearest) {
            nearest = d;
            chosen = building;
        }
    }
    if (!chosen) {
        state.SkipWithError(("no building has the tab " + tab).c_str());
        town->destroySubsystems();
        return;
    }
    for (int i = 0; i < 50; ++i) {
        town->getTicketCenter()->postTicket(chosen, std::make_shared<NamingTicket>(i % 5, chosen, i));
    }

    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    auto open = [&]() {
        vhui::window::WindowBaseWidget* window = vhui::window::createContextMenu(chosen, nullptr);
        if (tab != "info") {
            window->openTabPath({tab});
        }
        window->onShow();
        window->measure(1280, 720);
        window->layout(cocos2d::Rect(0, 0, 1280, 720));
        renderer->clear();
        window->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
        return window;
    };
    // One menu first, untimed: the font's and the images' textures load once, as the game's
    // preload does before any menu opens.
    open()->onHidden();
    qvutil::processMainThreadQueue();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    double cpu = 0.0;
    double worst = 0.0;
    double process = 0.0;
    for (auto _ : state) {
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        vhui::window::WindowBaseWidget* window = open();
        const double spent = cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
        process += cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        cpu += spent;
        worst = std::max(worst, spent);
        state.PauseTiming();
        window->onHidden();
        // A page shown outside a stack reports itself one pass later and is kept until then.
        qvutil::processMainThreadQueue();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["worst_cpu_ms"] = worst;
    // With the GL driver's own threads (llvmpipe rasterises on several).
    state.counters["process_cpu_ms"] = process / double(state.iterations());
    state.SetLabel(chosen->getBuildingClass()->getId());
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    town->destroySubsystems();
}

// The menus that open on the instant-build page (a construction site) and on the bandit camp's
// page, and a guard tower's menu switched to its military page, over the town with a building of
// every class: made, laid out and drawn once per iteration, the main thread's processor time as
// "cpu_ms" (target: 16 ms at most).
void BM_OpenCommandPage(benchmark::State& state)
{
    static const char* const tabs[] = {"instant_build", "military", "bandit_camp"};
    const std::string tab = tabs[state.range(0)];
    vhtest::GlTestContext context(1280, 720);
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    qvutil::initPlatformDirectories();
    vhtown::useBuiltResources();
    qvutil::installEngineFileDelegate();
    auto* view = new HiddenView();
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->release();
    vhui::loadToolkitImages();
    varnholt::StaticBuildingsScope classes;
    auto town = std::make_unique<vhtown::HeadlessGame>();
    vhtown::TownOptions options;
    options.units = 0;
    options.everyKind = true;
    vhtown::generateTown(*town, options);

    game::map::Building* chosen = nullptr;
    for (game::map::Building* building : town->getMap()->getBuildings()) {
        const auto ids = vhui::buildingkinds::contextMenuTabIds(building->getBuildingClass());
        if (std::find(ids.begin(), ids.end(), tab) != ids.end()) {
            chosen = building;
            break;
        }
    }
    if (!chosen) {
        state.SkipWithError("no building has the tab");
        town->destroySubsystems();
        return;
    }

    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    auto open = [&]() {
        vhui::window::WindowBaseWidget* window = vhui::window::createContextMenu(chosen, nullptr);
        window->onShow();
        window->measure(1280, 720);
        window->layout(cocos2d::Rect(0, 0, 1280, 720));
        if (window->getCurrentPage() && window->getCurrentPage()->getId() != tab) {
            window->openTabPath({tab});
            window->measure(1280, 720);
            window->layout(cocos2d::Rect(0, 0, 1280, 720));
        }
        renderer->clear();
        window->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
        return window;
    };
    open()->onHidden();
    qvutil::processMainThreadQueue();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    double cpu = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        vhui::window::WindowBaseWidget* window = open();
        const double spent = cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
        cpu += spent;
        worst = std::max(worst, spent);
        state.PauseTiming();
        window->onHidden();
        // A page shown outside a stack reports itself one pass later and is kept until then.
        qvutil::processMainThreadQueue();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["worst_cpu_ms"] = worst;
    state.SetLabel(tab + " of " + chosen->getBuildingClass()->getId());
    // Running animations keep their windows, whose cost displays follow the town's stock: they go
    // before the town.
    cocos2d::Director::getInstance()->getActionManager()->removeAllActions();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    town->destroySubsystems();
}

} // namespace

void BM_OpenContextMenu(benchmark::State& state)
{
    openContextMenuAt(state, "info");
}

void BM_OpenContextMenuWorkers(benchmark::State& state)
{
    openContextMenuAt(state, "workers");
}

void BM_OpenContextMenuUpgrade(benchmark::State& state)
{
    openContextMenuAt(state, "upgrade");
}

BENCHMARK(BM_OpenContextMenu)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenContextMenuWorkers)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenContextMenuUpgrade)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenCommandPage)->Unit(benchmark::kMillisecond)->Iterations(30)->DenseRange(0, 2);
