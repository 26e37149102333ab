/*
 * Runs a quest database over a generated town and prints what happens, or, in check mode, only
 * parses it and lists what was dropped. One Printer listens to the quest handler, the ticket
 * center and the game at once, and runQuests keeps its second in step with the loop, so event
 * lines carry the second they fell in. The listeners go on after the database has loaded and
 * before the game starts, and come off before it is torn down. Outside check mode the exit code
 * depends on the database loading and on the save round trip, not on how the quests ended.
 */
#include "tools/headless/QuestRun.h"

#include "content/townsfolk/FireAction.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FilePath.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace vhtown {

namespace {

const char* stateName(int state)
{
    // The bound 3 is the last index of this table and has to grow with it; a state outside 0 to 3
    // prints as "?".
    static const char* names[] = {"pending", "in progress", "successful", "failed"};
    return state >= 0 && state <= 3 ? names[state] : "?";
}

// Prints quest events, posted tickets and the town's fires and plague with the game second they
// happened in.
class Printer : public game::QuestListener,
                public game::TicketListener,
                public varnholt::VarnholtGameEventListener {
public:
    void onTownieInfected(game::map::Unit*) override { std::printf("%5ld townie infected\n", second); }
    void onTownieCured(game::map::Unit*) override { std::printf("%5ld townie cured\n", second); }
    void onBuildingOnFire(game::map::Building* building) override
    {
        std::printf("%5ld fire at %s\n", second, building->getObjectName().c_str());
    }
    void onFireExtinguished(game::map::Building* building) override
    {
        std::printf("%5ld fire out at %s\n", second, building->getObjectName().c_str());
    }
    void questStateChanged(game::QuestTracker* tracker, int from, int to) override
    {
        std::printf("%5ld quest %s: %s -> %s\n", second, tracker->getQuest()->id.c_str(), stateName(from),
                    stateName(to));
    }
    void questFinished(game::QuestTracker* tracker) override
    {
        std::printf("%5ld quest %s: finished\n", second, tracker->getQuest()->id.c_str());
    }
    void objectiveStateChanged(game::QuestTracker* tracker, game::ObjectiveTracker* objective, int from,
                               int to) override
    {
        std::printf("%5ld quest %s: objective %s %d -> %d\n", second, tracker->getQuest()->id.c_str(),
                    objective->getObjective()->getTypeName().c_str(), from, to);
    }
    void onTicketPosted(game::GameInstance*, const game::TicketEntry& entry) override
    {
        // Null when the sender is no quest tracker, such as a building; both trailing strings are
        // then empty and the line ends after the title.
        const auto* tracker = dynamic_cast<game::QuestTracker*>(entry.sender);
        std::printf("%5ld ticket %s \"%s\"%s%s\n", second, entry.ticket->getKey().c_str(),
                    entry.ticket->getTitle().c_str(), tracker ? " for " : "",
                    tracker ? tracker->getQuest()->id.c_str() : "");
    }

    // Set by runQuests before each update. It is still 0 while the game starts, so whatever
    // start() sets off is printed with second 0.
    long second = 0;
};

// A database with unknown elements still parses, and they are only collected in `unregistered`. So
// 1 means either an unreadable file or at least one dropped element.
int check(const std::string& database)
{
    game::QuestDatabase quests;
    std::vector<std::string> unregistered;
    if (!game::QuestDB_XmlParser::parseFile(qvutil::FilePath(database, qvutil::Resources), nullptr, quests,
                                            &unregistered)) {
        std::fprintf(stderr, "%s: not a readable quest database\n", database.c_str());
        return 1;
    }
    std::printf("%s: %zu quests\n", database.c_str(), quests.getQuests().size());
    for (const std::string& element : unregistered) {
        std::printf("dropped %s\n", element.c_str());
    }
    return unregistered.empty() ? 0 : 1;
}

} // namespace

int runQuests(const QuestRunOptions& options)
{
    // Needed before the check as well, which opens its database in the Resources location.
    useBuiltResources();
    if (options.check) {
        return check(options.database);
    }
    // Declared before the game and so destroyed after it: the game, the quest handler and the
    // ticket center hold plain pointers to it.
    Printer printer;
    // The product's game over a small generated town, so that the product's objectives and
    // rewards act on buildings and townsfolk.
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(nullptr);
    TownOptions town;
    town.size = 64;
    town.buildings = 60;
    town.units = 40;
    const TownSummary summary = generateTown(*game, town);
    game->getProperties().set("questdb", options.database);
    if (!game->getQuestHandler()->loadDatabase(game->getProperty("questdb"))) {
        std::fprintf(stderr, "%s: no quest database loaded\n", options.database.c_str());
        return 1;
    }
    game->getQuestHandler()->addQuestListener(&printer);
    game->getTicketCenter()->addListener(&printer);
    // Printer has three listener bases, so the cast names the one meant here; removeListener below
    // uses the same cast to hand over the same pointer.
    game->addListener(static_cast<varnholt::VarnholtGameEventListener*>(&printer));
    std::printf("%s: %zu quests, town of %d buildings and %d units\n", options.database.c_str(),
                game->getQuestHandler()->getDatabase()->getQuests().size(), summary.buildings, summary.units);
    game->start(true);
    // The printer's second is the loop counter itself, counted from 1. Each update covers a whole
    // second of game time and of real time in one step, so everything that happens within it
    // shares one number.
    for (printer.second = 1; printer.second <= options.seconds; ++printer.second) {
        game->update(1.0f, 1.0f);
    }
    // The loop leaves the counter one too high: after 60 seconds it stands at 61. The listeners
    // are still attached, so an event from here on would carry that number.
    printer.second = options.seconds;
    std::printf("active:");
    for (const auto& tracker : game->getQuestHandler()->getActiveTrackers()) {
        std::printf(" %s(%s)", tracker->getQuest()->id.c_str(), stateName(tracker->getState()));
    }
    std::printf("\nfinished:");
    for (const std::string& id : game->getQuestHandler()->getFinishedIds()) {
        std::printf(" %s", id.c_str());
    }
    int burning = 0;
    for (game::map::Building* building : game->getMap()->getBuildings()) {
        burning += varnholt::FireAction::findActive(building) ? 1 : 0;
    }
    std::printf("\nburning buildings: %d\n", burning);
    // These values come from the player's profile and not from the game object; a key that was
    // never set prints as 0.
    const glimmerix::Properties& profile = game::getProfileProperties();
    std::printf("profile: achievement.fire %d, achievement.plagueCured %d, achievement.taxcoll %d\n",
                profile.get<int>("achievement.fire", 0), profile.get<int>("achievement.plagueCured", 0),
                profile.get<int>("achievement.taxcoll", 0));

    // The quest chunk read back into a fresh game of the same map writes the same bytes.
    const std::string saved = game->getQuestHandler()->save()->encode();
    // The bytes to compare are already in `saved`, so this game can go before the second one is
    // made. The listeners come off first so that the teardown prints no events.
    game->removeListener(static_cast<varnholt::VarnholtGameEventListener*>(&printer));
    game->getTicketCenter()->removeListener(&printer);
    game->getQuestHandler()->removeQuestListener(&printer);
    game->destroySubsystems();
    game.reset();
    std::unique_ptr<varnholt::VarnholtGameInstance> reloaded = varnholt::createGameInstance(nullptr);
    // The same town options and the same database as in the first run, set up before the chunk is
    // read. This game is never started or updated, which would change its quests before the
    // comparison.
    generateTown(*reloaded, town);
    reloaded->getQuestHandler()->loadDatabase(options.database);
    const auto chunk = game::DataChunk::decode(saved.data(), saved.size(), game::DataChunk::Reading::Strict);
    const bool loaded = chunk && reloaded->getQuestHandler()->load(*chunk);
    // A chunk that does not decode or load leaves this false too, so "DIFFERENT" covers those
    // cases as well as bytes that differ.
    const bool same = loaded && reloaded->getQuestHandler()->save()->encode() == saved;
    std::printf("quest chunk: %zu bytes, reloaded %s\n", saved.size(), same ? "identical" : "DIFFERENT");
    reloaded->destroySubsystems();
    return same ? 0 : 1;
}

} // namespace vhtown
