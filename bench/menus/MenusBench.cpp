// The in-game menu over the generated 128 x 128 town with 20 running quests, in a hidden GL window
// with the menus' sheets and the text font loaded: the window built and given its first layout at
// the quests and at the research overview, and one claim on the quest page (the quest finished,
// its rewards paid, its tab dropped), with a repeating quest that is ready again for every claim.
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/QuestListPage.h"
#include "ui/menus/QuestPage.h"
#include "ui/menus/ResearchOverviewPage.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Shared fixture for the benchmarks below: one town, its quests and the engine's director, built
// once per benchmark call and outside the timed loop. The library may call a benchmark function
// several times while it looks for an iteration count, so the destructor has to take the director
// down again for the next fixture to start afresh.
struct MenuTown {
    MenuTown()
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        vhtown::useBuiltResources();
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::TownOptions options;
        options.size = 128;
        vhtown::generateTown(*game, options);
        // The quests load before any picture does, since loadQuests points the resource root
        // elsewhere for a moment and puts it back.
        loadQuests();
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        // runWithScene leaves the scene waiting; one pass of the main loop makes it the running
        // one. The director then holds it, so the plain pointer stays good until the destructor.
        director->mainLoop(0.0f);
        vhui::loadToolkitImages();
        for (const char* sheet :
             {"images/hud/menus", "images/hud/research", "images/hud/hud_topbar",
              "images/hud/quest_objectives", "images/hud/resources", "images/hud/statistics"}) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
            request.keepPngExtension = 1;
            qvutil::loadSpriteSheet(request);
        }
    }
    ~MenuTown()
    {
        // Pages shown off a UI stack keep their view reports queued: they go before the game.
        qvutil::processMainThreadQueue();
        // Widgets and pooled objects go while the director still exists; the second clear takes
        // what its destruction left in the pool. The game's subsystems go last, after the pages
        // that were built on its data.
        scene->removeAllChildren();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        game->destroySubsystems();
    }

    // Twenty quests with objectives the town does not meet, and one without objectives that
    // succeeds in its first second and starts again when it is claimed.
    void loadQuests()
    {
        std::string document = "<questdb>\n";
        for (int i = 0; i < 20; ++i) {
            // For example, i = 3 gives the key quest BENCH_3, which wants 5003 streets and 9000
            // planks, while i = 4 is the first that is no key quest.
            document +=
                "<quest id=\"BENCH_" + std::to_string(i) +
                "\" title=\"T_QUEST_STARTER_WELCOME_TITLE\" "
                "summary=\"T_QUEST_STARTER_WELCOME_SUMMARY\" description=\"T_QUEST_STARTER_WELCOME_DESC\" "
                "start=\"instant\"" +
                std::string(i < 4 ? " isKeyQuest=\"true\"" : "") + "><objectives><street count=\"" +
                std::to_string(5000 + i) +
                "\"/><stock resource=\"planks\" amount=\"9000\"/></objectives>"
                "<rewards><resource resource=\"coins\" amount=\"100\"/><xp "
                "value=\"20\"/></rewards></quest>\n";
        }
        document += "<quest id=\"BENCH_CLAIM\" title=\"T_QUEST_STARTER_WELCOME_TITLE\" start=\"instant\" "
                    "repeatable=\"instant\"><rewards><resource resource=\"coins\" "
                    "amount=\"10\"/></rewards></quest>\n";
        document += "</questdb>\n";
        // loadDatabase takes a name relative to the resource root, so the root moves to the
        // temporary folder for this one load. The unnamed stream closes at the end of its
        // statement, which puts the whole document on disk before it is read.
        const std::string previous = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, saveRoot.path());
        std::ofstream(saveRoot.path() + "/bench_quests.xml") << document;
        loaded = game->getQuestHandler()->loadDatabase("bench_quests.xml");
        qvutil::setLocationRoot(qvutil::Resources, previous);
        game->getQuestHandler()->startInstantQuests();
        game->getQuestHandler()->update(1.0f);
    }

    // Both layout steps run here, so a caller that times this call times the first layout too.
    // Callers put the result in a RefPtr before they clear the pool.
    vhui::window::WindowBaseWidget* open(vhui::window::PageReference path)
    {
        vhui::window::WindowBaseWidget* window = vhui::window::createIngameMenuFor(
            vhui::window::PageContext{nullptr, nullptr, 0, game.get()}, path);
        window->measure(1280, 720);
        window->layout(cocos2d::Rect(0, 0, 1280, 720));
        return window;
    }

    // Members are destroyed in reverse order: the game goes first, then the GL context, and the
    // temporary folder last.
    vhtest::TempSaveRoot saveRoot;
    // The small size does not affect the measured layouts, which are given 1280 x 720 explicitly.
    vhtest::GlTestContext context{64, 64};
    std::unique_ptr<vhtown::HeadlessGame> game;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
    bool loaded = false;
};

// Times building and laying out a new window at the given path; looking into it and tearing it
// down happen while the clock is paused.
void openAt(benchmark::State& state, vhui::window::PageReference path)
{
    MenuTown town;
    if (!town.context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    if (!town.loaded) {
        state.SkipWithError("the quests did not load");
        return;
    }
    // Stays 0 when the page shown is not the research overview, as in the quests benchmark;
    // otherwise the last iteration's count is reported.
    double rows = 0;
    for (auto _ : state) {
        glimmerix::ui::RefPtr<vhui::window::WindowBaseWidget> window(town.open(path));
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        if (auto* category = dynamic_cast<vhui::window::PageContentTabbedWidget*>(window->getCurrentPage())) {
            if (auto* overview = dynamic_cast<vhui::ResearchOverviewPage*>(category->getCurrentPage())) {
                rows = double(overview->getRootColumn()->getChildrenWidgets().size());
            }
        }
        // Queued calls run while the window still lives. Dropping the reference and clearing the
        // pool then release it inside the pause, so neither its teardown nor a growing queue
        // enters the next measurement.
        qvutil::processMainThreadQueue();
        window = nullptr;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["quests"] = double(town.game->getQuestHandler()->getActiveTrackers().size());
    state.counters["research_blocks"] = rows;
}

void BM_IngameMenuAtQuests(benchmark::State& state)
{
    openAt(state, {"cat_quests"});
}
BENCHMARK(BM_IngameMenuAtQuests)->Unit(benchmark::kMillisecond);

void BM_IngameMenuAtResearchOverview(benchmark::State& state)
{
    // The first name picks the category, the second the page inside it.
    openAt(state, {"cat_research", "research_overview"});
}
BENCHMARK(BM_IngameMenuAtResearchOverview)->Unit(benchmark::kMillisecond);

void BM_ClaimOnTheQuestPage(benchmark::State& state)
{
    MenuTown town;
    if (!town.context.ok() || !town.loaded) {
        state.SkipWithError("no GL context (run under Xvfb) or no quests");
        return;
    }
    int claims = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The repeating quest runs again and succeeds within a second; its page is shown.
        town.game->getQuestHandler()->update(1.0f);
        // The window is rebuilt for every claim, with the quest's id as the second step of the
        // path.
        glimmerix::ui::RefPtr<vhui::window::WindowBaseWidget> window(
            town.open({"cat_quests", "BENCH_CLAIM"}));
        auto* list = dynamic_cast<vhui::QuestListPage*>(window->getCurrentPage());
        auto* page = list ? dynamic_cast<vhui::QuestPage*>(list->getCurrentPage()) : nullptr;
        // Without this check a claim that has nothing to pay would be timed as if it were a real
        // one.
        if (!page || !page->isClaimable()) {
            state.SkipWithError("the repeating quest is not claimable");
            break;
        }
        state.ResumeTiming();
        // The window's reference keeps the page alive up to this call. The claim can drop the
        // page's tab, so the pointer is not used afterwards.
        page->onClaim();
        ++claims;
        state.PauseTiming();
        qvutil::processMainThreadQueue();
        window = nullptr;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["claims"] = claims;
}
BENCHMARK(BM_ClaimOnTheQuestPage)->Unit(benchmark::kMicrosecond);

} // namespace
