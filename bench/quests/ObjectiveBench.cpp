// The objective trackers on the game's listener lists: one whole-unit change of a town stock heard
// by 200 stock trackers, and one production event heard by 200 production trackers, each tracker
// re-checking its objective. Targets: each at most 20 microseconds.
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/quests/Objective.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestTypeRegistry.h"
#include "tools/headless/town/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTrackers = 200;

// The trackers of `count` objectives of one kind, started on the game and never reached.
struct Trackers {
    Trackers(game::GameInstance& game, const std::string& kind)
    {
        game::registerQuestKinds();
        game::QuestDatabase database;
        game::QuestDB_XmlParser parser(nullptr, database);
        for (int i = 0; i < kTrackers; ++i) {
            game::AttributeMap attributes{{"resource", "wood"}, {"amount", "1000000000"}};
            objectives.emplace_back(game::ObjectiveFactory::create(kind));
            objectives.back()->parse(parser, attributes);
            trackers.push_back(objectives.back()->createTracker(nullptr));
            trackers.back()->start(&game);
        }
    }
    ~Trackers()
    {
        for (auto& tracker : trackers) {
            tracker->stop();
        }
    }

    std::vector<std::unique_ptr<game::Objective>> objectives;
    std::vector<std::unique_ptr<game::ObjectiveTracker>> trackers;
};

void BM_StockChangeHeardByStockTrackers(benchmark::State& state)
{
    vhtown::useBuiltResources();
    vhtown::HeadlessGame game;
    game::eco::Stock* wood = game.getGlobalStock()->getStock(&game::eco::Resources::wood);
    wood->getStockyard()->setBaseCapacity(1000.0f);
    wood->getStockyard()->updateCapacity();
    wood->setClamped(10.0f);
    Trackers trackers(game, "stock");
    float step = 1.0f;
    for (auto _ : state) {
        wood->add(step);
        step = -step;
    }
    state.counters["trackers"] = kTrackers;
}
BENCHMARK(BM_StockChangeHeardByStockTrackers)->Unit(benchmark::kMicrosecond);

void BM_ProductionHeardByProduceTrackers(benchmark::State& state)
{
    vhtown::useBuiltResources();
    vhtown::HeadlessGame game;
    Trackers trackers(game, "produce");
    for (auto _ : state) {
        game.notifyResourceProduced(nullptr, &game::eco::Resources::wood, 1.0f);
    }
    state.counters["trackers"] = kTrackers;
}
BENCHMARK(BM_ProductionHeardByProduceTrackers)->Unit(benchmark::kMicrosecond);

} // namespace
