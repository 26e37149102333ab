// The saved payloads of the product's objective trackers as a quest tracker's chunk holds them:
// one after the other with no length, read by a tracker of every product kind in turn, on a product
// game without a map.
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Objective.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestTypeRegistry.h"
#include "platform/chunks/DataChunk.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    game::registerQuestKinds();
    static const std::vector<std::pair<std::string, game::AttributeMap>> kinds = {
        {"tax-collected", {{"amount", "10"}}},
        {"trade-profit", {{"amount", "10"}}},
        {"raid-defeated", {{"count", "3"}}},
        {"raid-successful", {}},
        {"population", {{"count", "1"}}},
        {"unemployed", {{"amount", "1"}}},
        {"soldiers-in-town", {}},
        {"control-mode", {{"mode", "touch"}}},
        {"coverage", {}},
        {"townies-sick", {{"amount", "1"}}},
        {"purge-fire", {}},
    };
    game::DataChunk chunk(game::DataChunk::KindData, 0, 1, 1);
    chunk.getPayload().write(reinterpret_cast<const char*>(data), std::streamsize(size));
    varnholt::VarnholtGameInstance game;
    game::QuestDatabase database;
    game::QuestDB_XmlParser parser(nullptr, database);
    for (const auto& kind : kinds) {
        std::unique_ptr<game::Objective> objective(game::ObjectiveFactory::create(kind.first));
        game::AttributeMap attributes = kind.second;
        if (!objective || !objective->parse(parser, attributes)) {
            continue;
        }
        std::unique_ptr<game::ObjectiveTracker> tracker = objective->createTracker(nullptr);
        tracker->start(&game);
        tracker->load(chunk);
        float progress = tracker->getProgress();
        (void)progress;
        std::string text;
        tracker->getProgressText(text);
        tracker->stop();
    }
    return 0;
}
