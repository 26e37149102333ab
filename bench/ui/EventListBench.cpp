// The events window's list on the generated 128 x 128 town in a hidden GL window (run it under
// Xvfb without a display): 300 open tickets of 40 kinds (7 or 8 each, posted by the town's
// buildings, so every row offers its jump to the map), the window made with its list page (both
// sorted lists built), laid out and drawn once per iteration. Counters: the main thread's
// processor time of the page's build alone ("build_cpu_ms", target 16 ms at most) and of the
// whole opening with layout and draw ("cpu_ms"), the slowest opening, and the process's time with
// the GL driver's threads.
#include "bench/ui/HiddenBenchView.h"
#include "content/buildings/StaticBuildings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/menus/EventsMenu.h"
#include "ui/pages/TicketListPage.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/WindowBaseWidget.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using vhbench::cpuMs;
using vhbench::HiddenView;

constexpr int Kinds = 40;
constexpr int Tickets = 300;

// A kind of ticket with one of the game's list icons; its senders are the affected buildings.
class Kind : public game::TicketInfo {
public:
    Kind(int severity, std::string key) : TicketInfo(severity, TicketTypes::Default), key(std::move(key)) {}
    const void* getSubject() const override { return this; }
    std::string getKey() const override { return key; }
    std::string getTitle() const override { return "T_NOTIFICATION_BUILDING_NOWORKER"; }

private:
    std::string key;
};

// The first `count` keys of the generated notification sheet's list icons.
std::vector<std::string> iconKeys(int count)
{
    std::ifstream in(std::string(VH_RESOURCE_DIR) + "/images/hud/notifications.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> keys;
    const std::string prefix = "notification_ui_";
    for (std::size_t at = text.find(prefix); at != std::string::npos && int(keys.size()) < count;
         at = text.find(prefix, at + 1)) {
        const std::size_t end = text.find(".png", at);
        const std::string key = text.substr(at + prefix.size(), end - at - prefix.size());
        if (end != std::string::npos && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    }
    return keys;
}

void BM_OpenEventList(benchmark::State& state)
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

    const std::vector<std::string> keys = iconKeys(Kinds);
    const std::vector<game::map::Building*>& buildings = town->getMap()->getBuildings();
    if (int(keys.size()) < Kinds || int(buildings.size()) < Tickets / Kinds + 1) {
        state.SkipWithError("too few icons or buildings");
        town->destroySubsystems();
        return;
    }
    std::vector<std::shared_ptr<Kind>> kinds;
    for (int i = 0; i < Kinds; ++i) {
        kinds.push_back(std::make_shared<Kind>(i % 5, keys[std::size_t(i)]));
    }
    // Ticket i is of kind i % 40, sent by building i / 40 (7 or 8 tickets a kind), aged apart.
    for (int i = 0; i < Tickets; ++i) {
        town->getTicketCenter()->postTicket(buildings[std::size_t(i / Kinds)], kinds[std::size_t(i % Kinds)]);
        town->getTicketCenter()->update(0.5f);
    }

    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    const vhui::window::PageContext page{nullptr, nullptr, 0, town.get()};
    double buildSpent = 0.0;
    auto open = [&]() {
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        vhui::window::WindowBaseWidget* window = vhui::window::createEventsMenuFor(page);
        window->onShow();
        buildSpent = cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
        window->measure(1280, 720);
        window->layout(cocos2d::Rect(0, 0, 1280, 720));
        renderer->clear();
        window->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
        return window;
    };
    // One window first, untimed: the font's and the images' textures load once, as the game's
    // preload does before any window opens.
    open()->onHidden();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    double cpu = 0.0;
    double build = 0.0;
    double worst = 0.0;
    double process = 0.0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        vhui::window::WindowBaseWidget* window = open();
        const double spent = cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
        process += cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        cpu += spent;
        build += buildSpent;
        worst = std::max(worst, spent);
        state.PauseTiming();
        if (auto* list = dynamic_cast<vhui::TicketListPage*>(window->getCurrentPage())) {
            rows = list->getSeverityColumns()->getRows().size();
        }
        window->onHidden();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["build_cpu_ms"] = build / double(state.iterations());
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["worst_cpu_ms"] = worst;
    // With the GL driver's own threads (llvmpipe rasterises on several).
    state.counters["process_cpu_ms"] = process / double(state.iterations());
    state.counters["rows"] = double(rows);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    town->destroySubsystems();
}

} // namespace

BENCHMARK(BM_OpenEventList)->Unit(benchmark::kMillisecond)->Iterations(30);
