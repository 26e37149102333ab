// The top information bar over the generated test town (128 x 128 tiles, 1,000 units), in a running
// scene without a window, frames driven by hand:
// - BM_TopBarNoticeFrame: 200 unit add and remove notices to the bar's unit displays and 100 changes
//   of the coins and bread stocks, then one frame (every display recounts at most once); the target
//   is 0.3 ms per iteration.
// - BM_TopBarIdleFrame: a frame in which nothing changed; the target is 0.05 ms.
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/IGameUi.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"
#include "ui/hud/values/HudValueDisplays.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Hands the bar its game through a borrowed pointer; the game must outlive this object.
class GameUi : public game::IGameUi {
public:
    explicit GameUi(game::GameInstance* game) : game(game) {}
    game::GameInstance* getGameInstance() override { return game; }
    game::GameInstance* game;
};

// Builds a fresh town and bar for each run of a benchmark function. This happens before the timing
// loop, so it costs time but does not enter the figures.
struct BarWorld {
    BarWorld()
    {
        vhtown::useBuiltResources();
        // The seed has to come before generateTown, so that each run measures the same town.
        vhtown::seedTownRandom(7);
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::generateTown(*game);
        game->setSeasonById("summer");
        game->start(true);
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1920, 1080));
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        // runWithScene leaves the scene pending; this turn of the main loop makes it the running
        // one, so the bar added below enters a live scene.
        director->mainLoop(0.0f);
        ui = std::make_unique<GameUi>(game.get());
        bar = glimmerix::ui::Widget::create<game::scenes::mapscene::TopInfoBarWidget>(ui.get(), nullptr,
                                                                                      nullptr);
        scene->addChild(bar);
        bar->measure(1920.0f, 1080.0f);
        // y grows upwards, so 1000 + 80 = 1080 puts the bar against the top edge.
        bar->layout(cocos2d::Rect(0.0f, 1000.0f, 1920.0f, 80.0f));
        // The population display is reached by position: first entry, first tooltip row. The casts
        // are unchecked, so a change to the bar's order must be followed here.
        auto* rows = static_cast<glimmerix::ui::LinearLayoutWidget*>(bar->getEntry(0)->getTooltipContent());
        population =
            static_cast<game::widgets::PopulationDisplayWidget*>(rows->getChildrenWidgets()[0].get());
        coins = game->getGlobalStock()->getStock(game::eco::Resource::findByName("coins"));
        bread = game->getGlobalStock()->getStock(game::eco::Resource::findByName("bread"));
        frame();
    }
    // The body runs before the members are destroyed, so the bar goes while the game and its ui
    // still exist. The second clear takes what destroying the director may have left in the pool.
    ~BarWorld()
    {
        bar->removeFromParent();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Runs the scheduled updates without visiting or drawing the scene, so rendering is not part
    // of the figures.
    void frame() { director->getScheduler()->update(1.0f / 60.0f); }

    // Declared before ui so that it is destroyed after it, since ui holds a raw pointer to the
    // game.
    std::unique_ptr<vhtown::HeadlessGame> game;
    std::unique_ptr<GameUi> ui;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
    game::scenes::mapscene::TopInfoBarWidget* bar = nullptr;
    game::widgets::PopulationDisplayWidget* population = nullptr;
    game::eco::Stock* coins = nullptr;
    game::eco::Stock* bread = nullptr;
};

void BM_TopBarNoticeFrame(benchmark::State& state)
{
    BarWorld world;
    const auto& units = world.game->getMap()->getUnits();
    // The loop below indexes the first 100 units and uses both stocks unchecked.
    if (units.size() < 100 || !world.coins || !world.bread) {
        state.SkipWithError("the town has too few units or no coins or bread stock");
        return;
    }
    float delta = 1.0f;
    for (auto _ : state) {
        // Each display gets 100 adds and 100 removes. The units stay on the map throughout; only
        // the notices are sent.
        for (int i = 0; i < 100; ++i) {
            game::map::Unit* unit = units[size_t(i)];
            world.bar->getWorkerDisplay()->onObjectAdded(unit);
            world.population->onObjectAdded(unit);
            world.bar->getWorkerDisplay()->onObjectRemoved(unit);
            world.population->onObjectRemoved(unit);
        }
        for (int i = 0; i < 50; ++i) {
            world.coins->setClamped(world.coins->getAmount() + delta);
            world.bread->setClamped(world.bread->getAmount() + delta);
            // The sign flips each round, so an amount of 80 goes 81, 80, 81 and so on. With 50
            // rounds, an even number, delta is +1 again for the next iteration.
            delta = -delta;
        }
        world.frame();
    }
}
BENCHMARK(BM_TopBarNoticeFrame)->Unit(benchmark::kMicrosecond);

void BM_TopBarIdleFrame(benchmark::State& state)
{
    BarWorld world;
    // 200 frames of 1/60 s are about 3.3 s of scheduler time, all untimed.
    for (int i = 0; i < 200; ++i) {
        world.frame(); // let the counting settle
    }
    for (auto _ : state) {
        world.frame();
    }
}
BENCHMARK(BM_TopBarIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
