// varnholt-headless: builds the generated test town and runs the game instance for a number of
// frames at 60 frames per second without a window, GL or audio, then prints a short summary.
//
//     varnholt-headless [--town SEED] [--frames N | --seconds N] [--buildings N] [--units N] [--speed S]
//                       [--production] [--mining] [--events fire,plague,fair,respawn,bandits|all]
//                       [--stage raid]
//     varnholt-headless --quests DATABASE [--seconds N] [--check]
//     varnholt-headless (--scenario ID [--bandits] | --load DIR) [--seconds N] [--speed S] [--save DIR]
//     varnholt-headless (--scenario ID | --newest) --slots ROOT [--seconds N]
//     varnholt-headless --scenario ID --play [--seconds N] [--save DIR]
//     varnholt-headless --scenario ID --human SEED [--seconds N] [--save DIR]
//
// --play follows the scenario's quests as a player does (building, trading, researching as
// they ask) until the scenario finishes, at most N game seconds (an hour unless given), and
// fails when it does not finish, when a step asks for more than the town can pay, or when the
// food runs out before the town produced any (QuestPlay.h). --human SEED plays so at a human pace:
// a few game minutes before each step, each building on a random valid spot near the town, the
// whole N game seconds (the scenario finished within them), failing whenever the food runs out.
// --speed S runs a scenario or a loaded save at S game seconds to a real one (the seconds are game
// seconds), as the game's fast forward does at 5; the summary's "clocks" line gives the game
// seconds played, the real seconds and the season's time left.
// --bandits starts the scenario as a yes to the sandbox's bandit question does (the game
// property "mode" is "bandits").
// --slots ROOT saves into the save slots below ROOT (three autosaves and a manual save) and loads
// the newest save back; --newest starts from the newest save below ROOT that opens, naming the
// newer ones it skipped, and saves into a copy of ROOT's saves. A run with a save root (ROOT, or the
// folder holding the save folder) keeps the player's profile there; a run that only reads saves
// (--newest, --load without --save) writes nothing below their root.
// --town SEED seeds the game's generator and runs 30 game minutes unless --frames or --seconds
// say otherwise; the path searches then run between the frames, so that a seed replays the same. --production
// adds the production quarter: the headquarters and warehouses with their carriers, the sawmills fed by the
// lumber huts and the workshops fed from goods seeded into the town's stock. --mining adds the farming and
// mining band to the production quarter (a wine farm and vineyard, herb garden, sheep walk and weaver, a mine
// on a cliff with its geologist) and turns the theme to winter from 40 % to 70 % of the run, counting the
// withered and regrown fields.
// --events adds a fire station, a medical centre and a carpenter to the town and
// runs the fire and plague events, made frequent, the fair and the respawning (which bring the
// production quarter with its headquarters, where the merchant stands), with their counts in the
// summary; "bandits" plays the town in the bandit mode with camps and frequent bandit groups
// (BanditEventRun.h); "all" runs every event. --stage
// stages a town event on the started town and reports how it ran (EventsRun.h); the exit code is
// then the event's.
#include "content/buildings/StaticBuildings.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/Season.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "tools/headless/EventsRun.h"
#include "tools/headless/QuestRun.h"
#include "tools/headless/ScenarioRun.h"
#include "tools/headless/TownEventRun.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "tools/headless/town/WinterRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

bool readInt(const char* text, long minimum, long maximum, long& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < minimum || value > maximum) {
        return false;
    }
    out = value;
    return true;
}

// The usage, into `out`.
void printUsage(std::FILE* out)
{
    std::fprintf(
        out, "usage: varnholt-headless [--town SEED] [--frames N | --seconds N] [--buildings N] [--units N]\n"
             "                         [--speed 0..16] [--production] [--mining]\n"
             "                         [--events fire,plague,fair,respawn,bandits|all]\n"
             "                         [--stage raid]\n"
             "       varnholt-headless --quests DATABASE [--seconds N] [--check]\n"
             "       varnholt-headless (--scenario ID [--bandits] | --load DIR) [--seconds N] [--speed S]\n"
             "                         [--save DIR]\n"
             "       varnholt-headless (--scenario ID | --newest) --slots ROOT [--seconds N]\n"
             "       varnholt-headless --scenario ID --play [--seconds N] [--save DIR]\n"
             "       varnholt-headless --scenario ID --human SEED [--seconds N] [--save DIR]\n");
}

int usage()
{
    printUsage(stderr);
    return 2;
}

// A command line the runner refuses: what is wrong with it, then the usage.
int refuse(const std::string& why)
{
    std::fprintf(stderr, "varnholt-headless: %s\n", why.c_str());
    return usage();
}

int refuseValue(const char* option, const char* value)
{
    return refuse(std::string(option) + ": \"" + value + "\" is not a value it takes");
}

// The options that take a value, none of which may be empty: an empty scenario id or folder
// would otherwise read as the option left out.
bool takesValue(const char* argument)
{
    for (const char* option : {"--quests", "--stage", "--scenario", "--load", "--save", "--slots", "--frames",
                               "--seconds", "--town", "--units", "--buildings", "--events", "--speed"}) {
        if (std::strcmp(argument, option) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // The static building classes outlive every game of the run, and go when main ends.
    const varnholt::StaticBuildingsScope buildingClasses;
    long frames = -1;
    long seconds = -1;
    long townSeed = -1;
    long buildings = 520;
    long speed = 1;
    bool speedGiven = false;
    long units = 1000;
    bool production = false;
    bool mining = false;
    vhtown::QuestRunOptions quests;
    std::string stage;
    vhtown::TownEventOptions events;
    bool withEvents = false;
    vhtown::ScenarioRunOptions scenario;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage(stdout);
            return 0;
        }
        const bool hasValue = i + 1 < argc;
        if (takesValue(argv[i]) && (!hasValue || argv[i + 1][0] == '\0')) {
            return refuse(std::string(argv[i]) + " needs a value");
        }
        if (std::strcmp(argv[i], "--quests") == 0 && hasValue) {
            quests.database = argv[++i];
        } else if (std::strcmp(argv[i], "--stage") == 0 && hasValue) {
            stage = argv[++i];
        } else if (std::strcmp(argv[i], "--scenario") == 0 && hasValue) {
            scenario.scenario = argv[++i];
        } else if (std::strcmp(argv[i], "--load") == 0 && hasValue) {
            scenario.load = argv[++i];
        } else if (std::strcmp(argv[i], "--save") == 0 && hasValue) {
            scenario.save = argv[++i];
        } else if (std::strcmp(argv[i], "--slots") == 0 && hasValue) {
            scenario.slots = argv[++i];
        } else if (std::strcmp(argv[i], "--play") == 0) {
            scenario.play = true;
        } else if (std::strcmp(argv[i], "--human") == 0 && hasValue) {
            long seed = 0;
            if (!readInt(argv[++i], 0, 4294967295L, seed)) {
                return usage();
            }
            scenario.play = true;
            scenario.pace.human = true;
            scenario.pace.seed = static_cast<std::uint32_t>(seed);
        } else if (std::strcmp(argv[i], "--bandits") == 0) {
            scenario.bandits = true;
        } else if (std::strcmp(argv[i], "--newest") == 0) {
            scenario.newest = true;
        } else if (std::strcmp(argv[i], "--check") == 0) {
            quests.check = true;
        } else if (std::strcmp(argv[i], "--production") == 0) {
            production = true;
        } else if (std::strcmp(argv[i], "--mining") == 0) {
            production = true;
            mining = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && hasValue) {
            if (!readInt(argv[++i], 0, 100000000, frames)) {
                return refuseValue(argv[i - 1], argv[i]);
            }
        } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            if (!readInt(argv[++i], 0, 1000000, seconds)) {
                return refuseValue(argv[i - 1], argv[i]);
            }
            quests.seconds = seconds;
        } else if (std::strcmp(argv[i], "--town") == 0 && hasValue) {
            if (!readInt(argv[++i], 0, 4294967295L, townSeed)) {
                return refuseValue(argv[i - 1], argv[i]);
            }
        } else if (std::strcmp(argv[i], "--units") == 0 && hasValue) {
            if (!readInt(argv[++i], 0, 100000, units)) {
                return refuseValue(argv[i - 1], argv[i]);
            }
        } else if (std::strcmp(argv[i], "--buildings") == 0 && hasValue) {
            if (!readInt(argv[++i], 0, 100000, buildings)) {
                return refuseValue(argv[i - 1], argv[i]);
            }
        } else if (std::strcmp(argv[i], "--events") == 0 && hasValue) {
            if (!vhtown::parseTownEvents(argv[++i], events)) {
                return refuseValue(argv[i - 1], argv[i]);
            }
            withEvents = true;
        } else if (std::strcmp(argv[i], "--speed") == 0 && hasValue) {
            if (!readInt(argv[++i], 0, 16, speed)) {
                return refuseValue(argv[i - 1], argv[i]);
            }
            speedGiven = true;
        } else {
            return refuse(std::string("unknown argument \"") + argv[i] + "\"");
        }
    }

    if (!quests.database.empty()) {
        return vhtown::runQuests(quests);
    }
    if (!scenario.scenario.empty() || !scenario.load.empty() || scenario.newest) {
        const int starts =
            (scenario.scenario.empty() ? 0 : 1) + (scenario.load.empty() ? 0 : 1) + (scenario.newest ? 1 : 0);
        if (starts != 1) {
            return refuse("give one of --scenario, --load and --newest");
        }
        if (scenario.newest && scenario.slots.empty()) {
            return refuse("--newest needs --slots ROOT");
        }
        if (!scenario.slots.empty() && (!scenario.save.empty() || !scenario.load.empty())) {
            return refuse("--slots goes with --scenario or --newest, without --save");
        }
        if (scenario.bandits && scenario.scenario.empty()) {
            return refuse("--bandits goes with --scenario");
        }
        if (scenario.play && (scenario.scenario.empty() || !scenario.slots.empty())) {
            return refuse("--play goes with --scenario, without --slots");
        }
        if (speedGiven && (scenario.play || !scenario.slots.empty())) {
            return refuse("--speed goes with a plain run, without --play or --slots");
        }
        scenario.speed = speed;
        scenario.seconds = seconds >= 0 ? seconds : (scenario.play ? 3600 : scenario.seconds);
        return vhtown::runScenario(scenario);
    }
    if (!scenario.save.empty() || !scenario.slots.empty() || scenario.play || scenario.bandits) {
        return refuse("--save, --slots, --play and --bandits need --scenario, --load or --newest");
    }
    if (quests.check) {
        return refuse("--check needs --quests");
    }
    if (frames < 0) {
        // Game seconds at the chosen speed: 30 game minutes for a seeded town, else ten.
        const long gameSeconds = seconds >= 0 ? seconds : (townSeed >= 0 ? 1800 : 10);
        frames = speed > 0 ? gameSeconds * 60 / speed : gameSeconds * 60;
    }
    // Deer spawn around the headquarters, beside which the merchant stands.
    production = production || events.fair || events.respawn;
    if (townSeed >= 0) {
        vhtown::seedTownRandom(static_cast<std::uint32_t>(townSeed));
    }
    vhtown::useBuiltResources();
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.buildings = static_cast<int>(buildings);
    options.units = static_cast<int>(units);
    options.production = production;
    options.mining = mining;
    options.townEvents = withEvents;
    const vhtown::TownSummary town = vhtown::generateTown(game, options);
    game.setSeasonById("summer");
    // The generated town is a fresh start: it is populated like a scenario, then started, then
    // the theme's tile frames are loaded.
    varnholt::getStaticBuildings();
    game.getTypes()->addPackage("global/buildings",
                                varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
    // A seeded town draws its wild animals and ambient objects from the seed too; otherwise the
    // process's populator, seeded with the clock, serves.
    std::optional<varnholt::MapPopulator> seededPopulator;
    if (townSeed >= 0) {
        seededPopulator.emplace(static_cast<std::uint32_t>(townSeed));
    }
    const varnholt::MapPopulator::Counts population =
        (seededPopulator ? *seededPopulator : varnholt::MapPopulator::getInstance()).populate(game.getMap());
    game.start(true);
    varnholt::loadThemeTileFrames(&game);
    std::unique_ptr<vhtown::StagedEvent> staged;
    if (!stage.empty()) {
        staged = vhtown::stageEvent(stage, game);
        if (!staged) {
            return refuseValue("--stage", stage.c_str());
        }
    }
    std::unique_ptr<vhtown::WinterRun> winter;
    if (mining) {
        winter = std::make_unique<vhtown::WinterRun>(game, frames * 4 / 10, frames * 7 / 10);
    }
    std::unique_ptr<vhtown::TownEventRun> eventRun;
    if (withEvents) {
        eventRun = std::make_unique<vhtown::TownEventRun>(game, events);
    }

    using Clock = std::chrono::steady_clock;
    const float frameTime = 1.0f / 60.0f;
    double totalMs = 0.0;
    double slowestMs = 0.0;
    // A seeded town replays the same: the path searches run between the frames.
    const bool replaying = townSeed >= 0;
    for (long frame = 0; frame < frames; ++frame) {
        if (replaying) {
            vhtown::holdPathSearches(game);
        }
        const Clock::time_point begin = Clock::now();
        game.update(frameTime * static_cast<float>(speed), frameTime);
        game.realtimeUpdate(frameTime);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        if (replaying) {
            vhtown::answerPathSearches(game);
        } else {
            vhtown::letPathFinderWork(game);
        }
        if (staged) {
            staged->afterFrame(game.getProperties().get<int>("map.playtime", 0));
        }
        if (eventRun) {
            eventRun->afterFrame();
        }
        if (winter) {
            winter->afterFrame(frame);
        }
    }

    std::printf("town: %dx%d, %d buildings, %d street tiles, %d per-second objects\n", options.size,
                options.size, town.buildings, town.streetTiles, town.perSecondObjects);
    std::printf("map: %d patches, %d animals, %d ambient objects\n", population.patches, population.animals,
                population.ambientObjects);
    std::printf("frames: %ld at speed %ld, game seconds %d, real seconds %d, season %s\n", frames, speed,
                game.getProperties().get<int>("map.playtime", 0),
                game.getProperties().get<int>("map.realtime", 0),
                game.getSeason() ? game.getSeason()->id.c_str() : "none");
    const vhtown::TownStatistics stats = vhtown::getTownStatistics(game);
    std::printf("units: %d (%d workers), %d finished a task, %d idle\n", town.units, town.workers,
                stats.unitsWithFinishedTask, stats.idleUnits);
    const game::eco::Stock* coins =
        game.getGlobalStock() ? game.getGlobalStock()->getStock(&game::eco::Resources::coins) : nullptr;
    std::printf("population: %d inhabitants, %d units on the map; coins: %.0f\n",
                game.getMap()->countInhabitants(), static_cast<int>(game.getMap()->getUnits().size()),
                coins ? coins->getAmount() : 0.0);
    std::printf("tasks by kind:");
    for (const auto& [kind, count] : stats.tasksByKind) {
        std::printf(" %s:%ld", kind.empty() ? "(none)" : kind.c_str(), count);
    }
    std::printf("\n");
    std::printf("goods: %ld harvested, %ld produced, %ld deliveries, %ld tasks finished\n", stats.harvested,
                stats.produced, stats.delivered, stats.tasksFinished);
    std::printf("construction: %ld sites finished\n", stats.sitesFinished);
    std::printf("harvested and produced by good:");
    for (const auto& [id, amount] : stats.producedByResource) {
        std::printf(" %s %ld", id.c_str(), amount);
    }
    std::printf("\n");
    std::printf("path results: %ld (%ld with a path)\nunit states:", stats.pathResults, stats.pathsFound);
    for (int state = 0; state <= 18; ++state) {
        if (stats.unitsByState[state] > 0) {
            std::printf(" %d:%d", state, stats.unitsByState[state]);
        }
    }
    std::printf("\n");
    if (production) {
        std::printf("production quarter: %d buildings; in the town's stock:", town.productionBuildings);
        game::eco::GlobalStock* stock = game.getGlobalStock();
        for (const std::string& id : vhtown::productionGoods()) {
            const game::eco::Stock* goods =
                stock ? stock->getStock(game::eco::Resource::findByName(id)) : nullptr;
            std::printf(" %s %.0f", id.c_str(), goods ? goods->getAmount() : 0.0f);
        }
        std::printf("\n");
    }
    if (mining) {
        // The miners' ore and the geologists' refills both count as ore produced.
        auto made = [&stats](const char* id) {
            const auto it = stats.producedByResource.find(id);
            return it == stats.producedByResource.end() ? 0L : it->second;
        };
        std::printf("farming and mining: %d buildings, %d vine fields; grapes %ld, juice %ld, herbs %ld, "
                    "wool %ld, fabric %ld, cloths %ld; ore mined %ld, refilled %ld, iron minted %ld\n",
                    town.miningBuildings, town.vineFields, made("grapes"), made("juice"), made("herbs"),
                    made("wool"), made("fabric"), made("cloths"), made("ore") - stats.refilled,
                    stats.refilled, made("iron"));
        winter->print();
    }
    if (eventRun) {
        eventRun->print();
        eventRun.reset();
    }
    std::printf("frame time: mean %.4f ms, slowest %.4f ms\n",
                frames > 0 ? totalMs / static_cast<double>(frames) : 0.0, slowestMs);
    const int eventResult = staged ? staged->report() : 0;
    staged.reset();
    game.destroySubsystems();
    return eventResult;
}
