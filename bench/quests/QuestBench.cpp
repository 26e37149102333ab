// The quest system's hot paths on generated data: reading a database of 2,000 quests (four
// objectives and three rewards each, of the benchmark's own kinds), the per-second update of 300
// active quests in the headless game, and saving their quest chunk and reading it back into a
// fresh handler.
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/QuestTypeRegistry.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tools/headless/town/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// An objective that is never reached and keeps a count; a reward that does nothing.
class BenchObjective : public game::Objective {
public:
    // The generated quests give counts from 2 to 5; without the attribute the target is 1.
    bool parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes) override
    {
        parseCommon(attributes);
        game::readAttribute(attributes, target, "count", false, 1.0f);
        return true;
    }
    float getTargetValue() const override { return target; }
    // Defined below BenchTracker, because make_unique needs the complete class.
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "bench.png"; }
    float target = 1.0f;
};

// Carries one 32-bit number through the save chunk. load has to read the same width that save
// wrote, or the data after it would be read from the wrong place.
class BenchTracker : public game::TObjectiveTracker<BenchObjective> {
public:
    using TObjectiveTracker::TObjectiveTracker;
    bool save(game::DataChunk& chunk) override
    {
        chunk.write32(count);
        return true;
    }
    bool load(game::DataChunk& chunk) override
    {
        chunk.read32(count);
        return true;
    }
    // Nothing but load changes this, so a saved tracker writes 3 and gets 3 back.
    std::int32_t count = 3;
};

std::unique_ptr<game::ObjectiveTracker> BenchObjective::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<BenchTracker>(owner, this);
}

class BenchReward : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes) override
    {
        game::readAttribute(attributes, amount, "amount");
        return true;
    }
    std::string describe() const override { return getTypeName(); }
    // Reports success without touching the game, so rewards add little but their parsing to the
    // times.
    bool apply(game::GameInstance*) override { return true; }
    int amount = 0;
};

// Exists for its initialiser, which registers the two kinds during static initialisation, before a
// benchmark can parse any XML. The names have to match the tags that generateDatabase writes.
const bool registered = [] {
    game::registerObjectiveType("bench-objective", &game::createObjective<BenchObjective>);
    game::registerRewardType("bench-reward", &game::createReward<BenchReward>);
    return true;
}();

// Returns the XML of one group with that many quests. Quest 7 has the id BENCH_7, the title
// T_BENCH_7_TITLE, four objectives with counts 2, 3, 4 and 5, and three rewards: amount 1 on
// start, 2 on success and 3 in the rewards list. For 0 quests the group is empty.
std::string generateDatabase(int quests)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<questdb>\n<group id=\"bench\" avatar=\"bench.png\">\n";
    for (int i = 0; i < quests; ++i) {
        const std::string id = std::to_string(i);
        xml +=
            "<quest id=\"BENCH_" + id + "\" title=\"T_BENCH_" + id + "_TITLE\" description=\"T_BENCH_" + id +
            "_DESC\" start=\"instant\" repeatable=\"custom\">\n<objectives operator=\"and\" timeout=\"30\">";
        for (int o = 0; o < 4; ++o) {
            xml += "<bench-objective count=\"" + std::to_string(o + 2) + "\" custom-icon=\"icon.png\"/>";
        }
        xml += "</objectives>\n<onStarted><bench-reward amount=\"1\"/></onStarted>\n"
               "<onSuccess><bench-reward amount=\"2\"/></onSuccess>\n<rewards><bench-reward amount=\"3\"/>"
               "</rewards>\n</quest>\n";
    }
    return xml + "</group>\n</questdb>\n";
}

// The headless game with a database of that many instant quests in a scratch resource folder.
struct QuestWorld {
    // The order matters: the game is built while the built resources are in place, and the
    // resource root moves to the scratch folder just before the database is loaded from it.
    explicit QuestWorld(int quests)
    {
        vhtown::useBuiltResources();
        game = std::make_unique<vhtown::HeadlessGame>();
        // The process id keeps parallel runs apart. Two worlds in one process would share the
        // folder, so one has to be gone before the next is made.
        folder = std::filesystem::temp_directory_path() / ("vh_quest_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when loadDatabase reads it.
        std::ofstream(folder / "bench.xml") << generateDatabase(quests);
        qvutil::setLocationRoot(qvutil::Resources, folder.string());
        game->getQuestHandler()->loadDatabase("bench.xml");
    }
    ~QuestWorld()
    {
        // The subsystems go first, while the folder still exists; the game object itself is freed
        // after this body, as a member.
        game->destroySubsystems();
        std::filesystem::remove_all(folder);
    }

    std::unique_ptr<vhtown::HeadlessGame> game;
    std::filesystem::path folder;
};

void BM_LoadQuestDatabase(benchmark::State& state)
{
    const std::string xml = generateDatabase(2000);
    for (auto _ : state) {
        // A fresh database each pass, so quests do not add up; freeing it is part of the time.
        game::QuestDatabase database;
        game::QuestDB_XmlParser::parseData(xml.data(), xml.size(), nullptr, database);
        benchmark::DoNotOptimize(database.getQuests().data());
    }
    // The 2,000 has to match the number passed to generateDatabase, or the rate per quest is
    // wrong.
    state.SetItemsProcessed(state.iterations() * 2000);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_LoadQuestDatabase)->Unit(benchmark::kMillisecond);

void BM_UpdateActiveQuests(benchmark::State& state)
{
    QuestWorld world(300);
    game::QuestHandler* handler = world.game->getQuestHandler();
    // The quests are started once, outside the timing; each pass then advances them by one second.
    handler->startInstantQuests();
    for (auto _ : state) {
        handler->update(1.0f);
    }
    // Read after the loop, so it tells how many quests were still active at the end and whether
    // the time stands for the full 300.
    state.counters["active"] = static_cast<double>(handler->getActiveTrackers().size());
}
BENCHMARK(BM_UpdateActiveQuests)->Unit(benchmark::kMicrosecond);

void BM_SaveAndReloadQuestChunk(benchmark::State& state)
{
    QuestWorld world(300);
    world.game->getQuestHandler()->startInstantQuests();
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The receiving handler is made and given the same database while the timing is paused, so
        // parsing the XML is not counted. It holds on to nothing from the pass before.
        auto fresh = std::make_unique<game::QuestHandler>(world.game.get());
        fresh->loadDatabase("bench.xml");
        state.ResumeTiming();
        // From here the time covers the whole round trip: building the chunk, encoding it,
        // decoding it and loading it into the fresh handler.
        const std::string encoded = world.game->getQuestHandler()->save()->encode();
        const auto chunk = game::DataChunk::decode(encoded.data(), encoded.size());
        fresh->load(*chunk);
        bytes = encoded.size();
        state.PauseTiming();
        // Destroyed with the timing paused; otherwise freeing the loaded trackers would be counted
        // too.
        fresh.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAndReloadQuestChunk)->Unit(benchmark::kMillisecond);

} // namespace
