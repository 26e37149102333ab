#include "tools/headless/ScenarioRun.h"

#include "content/buildings/ConstructionSite.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/RaidAction.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/PlayerProfile.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/Season.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/PickUpTask.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tools/headless/QuestPlay.h"
#include "tools/headless/SaveRootCopy.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace vhtown {

namespace {

// A save folder given on the command line, absolute and without a trailing separator.
std::filesystem::path absoluteFolder(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::absolute(path).lexically_normal();
    if (folder.filename().empty()) {
        folder = folder.parent_path();
    }
    return folder;
}

// A save folder given on the command line: its parent becomes the save root.
qvutil::Directory saveFolder(const std::string& path)
{
    const std::filesystem::path folder = absoluteFolder(path);
    qvutil::setLocationRoot(qvutil::SaveData, folder.parent_path().string());
    return qvutil::Directory(folder.filename().string(), qvutil::SaveData);
}

// The save root of the run: the slots' root, else the parent of the folder loaded or saved;
// empty when the run keeps nothing.
std::string saveRootOf(const ScenarioRunOptions& options)
{
    if (!options.slots.empty()) {
        return std::filesystem::absolute(options.slots).string();
    }
    const std::string& folder = !options.load.empty() ? options.load : options.save;
    return folder.empty() ? std::string() : absoluteFolder(folder).parent_path().string();
}

// The save root of a run that saves: made when it is missing. False, saying why, when it cannot be
// made (a file in its way, a folder without the right to write).
bool makeSaveRoot(const std::string& saveRoot)
{
    std::error_code error;
    std::filesystem::create_directories(saveRoot, error);
    if (!error && !std::filesystem::is_directory(saveRoot, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        // Name the file in the way, when there is one.
        std::string why = error.message();
        std::error_code ignored;
        for (std::filesystem::path part = saveRoot; !part.empty() && part != part.parent_path();
             part = part.parent_path()) {
            if (std::filesystem::exists(part, ignored)) {
                if (!std::filesystem::is_directory(part, ignored)) {
                    why = part.string() + " is a file";
                }
                break;
            }
        }
        std::fprintf(stderr, "cannot make the save root %s: %s\n", saveRoot.c_str(), why.c_str());
        return false;
    }
    return true;
}

// A run that only reads a player's saves (--load without --save, --newest) plays on a copy of
// them, so that nothing it writes reaches the player's saves or profile: for --load the save
// folder and the files beside its save groups (the profile), for --newest every save group.
// `load` becomes the copied save folder. False, saying why, when there is nothing to copy.
bool copySaves(const ScenarioRunOptions& options, SaveRootCopy& copy, std::string& load)
{
    std::string error;
    if (!copy.make(error)) {
        std::fprintf(stderr, "cannot copy the saves: %s\n", error.c_str());
        return false;
    }
    if (options.newest) {
        const std::filesystem::path root = absoluteFolder(options.slots);
        if (!copy.copyFolder(root / "savegames", "savegames", error)) {
            std::fprintf(stderr, "no save below %s opens: %s\n", root.c_str(), error.c_str());
            return false;
        }
        std::printf("playing on a copy of the saves below %s: nothing below it is written\n", root.c_str());
        return true;
    }
    const std::filesystem::path folder = absoluteFolder(options.load);
    const std::filesystem::path beside = folder.parent_path() / "savegames";
    std::error_code ignored;
    if (!copy.copyFolder(folder, folder.filename().string(), error) ||
        (std::filesystem::is_directory(beside, ignored) && !copy.copyFiles(beside, "savegames", error))) {
        std::fprintf(stderr, "cannot load the game: %s\n", error.c_str());
        return false;
    }
    load = (copy.getRoot() / folder.filename()).string();
    return true;
}

// Town level and experience belong to the player and live in the profile beside the save groups,
// as in the game: a run with a save root reads "savegames/profile" there and writes it back with
// every save, so that a save loaded by a later run gives the saving run's summary.
void usePlayerProfile(const std::string& saveRoot)
{
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot);
    game::UserProfile::destroyInstance();
    game::PlayerProfile::installAsPlayerProfile();
}

// The English texts, for the map's name and the other texts the summaries show.
void loadEnglishTexts()
{
    qvutil::LanguageParserOSXStrings parser;
    qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Localization::defaultLocale);
}

// The construction sites: what their materials still lack, and what of it their builders carry to
// them, taken from the town's stock already and not to be paid again. Empty without sites.
std::string describeSites(game::map::TileMap& map)
{
    int sites = 0;
    std::map<std::string, float> lacking;
    std::map<std::string, float> carried;
    for (const game::map::Building* site : map.getBuildings()) {
        if (!dynamic_cast<const varnholt::ConstructionSite*>(site->getBuildingClass())) {
            continue;
        }
        ++sites;
        for (const game::map::ResourceSlot* slot : site->getResourceSlots()) {
            const game::eco::Stock* stock = slot->getStock();
            if (slot->getDefinition()->hasFlag(game::map::ResourceSlotInfo::ConstructionMaterial)) {
                lacking[stock->getResource()->getName()] +=
                    stock->getStockyard()->getCapacity() - stock->getAmount();
            }
        }
        for (const game::map::Unit* builder : site->getWorkers()) {
            const auto* delivery = dynamic_cast<const game::map::PickUpTask*>(builder->getCurrentTask());
            const game::eco::ResourceAmount& goods = builder->getCarried();
            if (delivery && delivery->getTarget() && delivery->getTarget()->getBuilding() == site &&
                goods.resource && goods.amount > 0.0f) {
                carried[goods.resource->getName()] += goods.amount;
            }
        }
    }
    if (sites == 0) {
        return {};
    }
    std::ostringstream out;
    out << "sites: " << sites << ", lacking";
    for (const auto& [name, amount] : lacking) {
        out << " " << name << ":" << std::lround(amount);
    }
    out << "; carried";
    for (const auto& [name, amount] : carried) {
        out << " " << name << ":" << std::lround(amount);
    }
    out << "\n";
    return out.str();
}

std::string summarize(varnholt::VarnholtGameInstance& game)
{
    std::ostringstream out;
    game::map::TileMap* map = game.getMap();
    int ambient = 0;
    for (int x = 0; x < map->getWidth(); ++x) {
        for (int y = 0; y < map->getHeight(); ++y) {
            ambient += map->getTile(x, y)->ambient ? 1 : 0;
        }
    }
    out << "map: " << game.getMapName() << ", " << map->getWidth() << "x" << map->getHeight() << ", "
        << map->getBuildings().size() << " buildings, " << map->getUnits().size() << " units, " << ambient
        << " ambient objects, " << map->getStreetTiles().size() << " street tiles\n";
    // The buildings by class, for a map that comes furnished.
    std::map<std::string, int> classes;
    for (const game::map::Building* building : map->getBuildings()) {
        ++classes[building->getBuildingClass()->getId()];
    }
    out << "buildings:";
    for (const auto& [id, count] : classes) {
        out << " " << id << ":" << count;
    }
    out << "\nstocks:";
    for (const game::eco::Stock* stock : game.getGlobalStock()->getStocks()) {
        const float amount = stock->getAmount();
        if (amount != 0.0f) {
            out << " " << stock->getResource()->getName() << ":" << std::lround(amount);
        }
    }
    // The town events standing: burning buildings, bandits on the map and raids under way.
    int burning = 0;
    int raids = 0;
    for (const game::map::Building* building : map->getBuildings()) {
        burning += varnholt::FireAction::findActive(building) ? 1 : 0;
        raids += varnholt::RaidAction::findRaidAction(building) ? 1 : 0;
    }
    int bandits = 0;
    for (game::map::Unit* unit : map->getUnits()) {
        bandits += varnholt::BanditController::of(unit) ? 1 : 0;
    }
    out << "\nevents: " << burning << " burning, " << bandits << " bandits, " << raids << " raids";
    out << "\nseason: " << (game.getSeason() ? game.getSeason()->id : std::string("none")) << ", town level "
        << game.getTownLevel() << ", experience " << game.getExperience() << ", "
        << game.getUnlockedKeys().size() << " unlocked keys, tax rate "
        << (game.getEconomy() ? std::lround(game.getEconomy()->getTaxRate() * 100.0f) : 0L) << "%\n";
    // The running quests with their states (1 in progress, 2 objectives met, 3 failed).
    if (const game::QuestHandler* quests = game.getQuestHandler()) {
        out << "quests:";
        for (const auto& tracker : quests->getActiveTrackers()) {
            out << " " << tracker->getQuest()->id << ":" << tracker->getState();
        }
        out << "; " << quests->getFinishedIds().size() << " finished\n";
    }
    out << describeSites(*map);
    return out.str();
}

// The tickets standing: not part of the comparison, since the running game posts some of them anew
// (a carrier that finds no water raises its ticket again once the reloaded game runs).
std::string describeTickets(varnholt::VarnholtGameInstance& game)
{
    const auto& entries = game.getTicketCenter()->getEntries();
    std::string text = "tickets: " + std::to_string(entries.size());
    // Each as its key at its sender's class, so that a run says which building waits for what.
    std::map<std::string, int> named;
    for (const game::TicketEntry& entry : entries) {
        const auto* building = dynamic_cast<const game::map::Building*>(entry.sender);
        ++named[entry.getKey() + (building ? " at " + building->getBuildingClass()->getId() : std::string())];
    }
    const char* separator = " (";
    for (const auto& [name, count] : named) {
        text += separator + name + (count > 1 ? " x" + std::to_string(count) : std::string());
        separator = ", ";
    }
    return text + (named.empty() ? "\n" : ")\n");
}

// The clocks a player reads: the game seconds played (the town page), the real seconds (the save
// list) and the season with the game seconds left of it. Not compared either: the real seconds
// go on counting in the reloaded game.
std::string describeClocks(varnholt::VarnholtGameInstance& game)
{
    const game::Season* season = game.getSeason();
    return "clocks: " + std::to_string(game.getProperties().get<int>("map.playtime", 0)) + " game seconds, " +
           std::to_string(game.getProperties().get<int>("map.realtime", 0)) + " real seconds, " +
           (season ? season->id + " with " + std::to_string(std::lround(game.getSeasonTimer())) + " s left"
                   : std::string("no season")) +
           "\n";
}

// Says when the weather changes ("weather: rain heavy at 300 s", an empty intensity as "clear"),
// the seconds counted from the start of the run.
class WeatherReport : public game::GameListener {
public:
    explicit WeatherReport(const long& frames) : m_frames(frames) {}
    void onPropertyChanged(const std::string& key, const std::string& value) override
    {
        const std::string prefix = "weather_";
        const std::string suffix = "_intensity";
        if (key.size() > prefix.size() + suffix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) {
            const std::string kind = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
            std::printf("weather: %s %s at %ld s\n", kind.c_str(), value.empty() ? "clear" : value.c_str(),
                        m_frames / 60);
        }
    }

private:
    const long& m_frames;
};

// Runs the game for `seconds` of game time at the speed (frames of a sixtieth of a real second,
// each `speed` times as long in game time; a speed of 0 runs the seconds in real time only).
void run(varnholt::VarnholtGameInstance& game, long seconds, long speed = 1)
{
    const float frame = 1.0f / 60.0f;
    const long frames = speed > 0 ? seconds * 60 / speed : seconds * 60;
    long i = 0;
    WeatherReport weather(i);
    game.addListener(&weather);
    for (; i < frames; ++i) {
        game.update(frame * static_cast<float>(speed), frame);
        game.realtimeUpdate(frame);
        letPathFinderWork(game);
    }
    game.removeListener(&weather);
}

// The loading scene's game path: the instance and its pre-load pass, the start properties
// copied into the game's properties, the full load, the population of a scenario started afresh
// (drawn from `seed` when given), the start and the theme's tile frames. Why it failed goes to
// `reason` when given, else to the error output.
std::unique_ptr<varnholt::VarnholtGameInstance> startGame(const std::shared_ptr<game::SaveGame>& save,
                                                          bool scenario, std::string* reason = nullptr,
                                                          std::optional<std::uint32_t> seed = std::nullopt,
                                                          const glimmerix::Properties& start = {})
{
    auto fail = [reason](const std::string& why) {
        if (reason) {
            *reason = why;
        } else {
            std::fprintf(stderr, "cannot load the game: %s\n", why.c_str());
        }
        return nullptr;
    };
    if (!save->loadData()) {
        return fail(save->getInvalidReason());
    }
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save, &error);
    if (!game) {
        return fail(error);
    }
    for (const std::string& key : start.getKeys()) {
        game->getProperties().set<std::string>(key, start.get<std::string>(key, ""));
    }
    if (!game->loadMap(*save)) {
        const std::string why = game->getLoadError();
        game->destroySubsystems();
        return fail(why);
    }
    if (scenario) {
        std::optional<varnholt::MapPopulator> seeded;
        if (seed) {
            seeded.emplace(*seed);
        }
        const varnholt::MapPopulator::Counts counts =
            (seeded ? *seeded : varnholt::MapPopulator::getInstance()).populate(game->getMap());
        std::printf("populated: %d patches, %d animals, %d ambient objects\n", counts.patches, counts.animals,
                    counts.ambientObjects);
    }
    game->start(scenario);
    varnholt::loadThemeTileFrames(game.get());
    return game;
}

std::unique_ptr<varnholt::VarnholtGameInstance> loadSave(const std::shared_ptr<game::SaveGame>& save)
{
    if (!save->readHeader()) {
        std::fprintf(stderr, "cannot load the game: %s\n", save->getInvalidReason().c_str());
        return nullptr;
    }
    return startGame(save, false);
}

std::unique_ptr<varnholt::VarnholtGameInstance> loadSave(const qvutil::Directory& folder)
{
    return loadSave(game::SaveGame::create(folder));
}

// The map scene's part in saving, without a picture or a screen.
class RunnerHost : public varnholt::SaveGameHost {
public:
    explicit RunnerHost(game::GameInstance* game) : m_game(game) {}
    game::GameInstance* getSavedGame() override { return m_game; }
    std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory& folder) override
    {
        return game::createSaveGame(*m_game, folder);
    }

private:
    game::GameInstance* m_game;
};

// The newest save of the copy that opens into a game, saying which newer ones it passed over and
// why, with the paths of the player's saves the copy came from.
std::unique_ptr<varnholt::VarnholtGameInstance> startNewest(const std::string& root, const SaveRootCopy& copy)
{
    std::unique_ptr<varnholt::VarnholtGameInstance> game;
    std::vector<varnholt::SkippedSave> skipped;
    const std::shared_ptr<game::SaveGame> newest = varnholt::SaveGameGroup::openNewest(
        [&game](const std::shared_ptr<game::SaveGame>& save, std::string& reason) {
            game = startGame(save, false, &reason);
            return game != nullptr;
        },
        &skipped);
    for (const varnholt::SkippedSave& skip : skipped) {
        const std::string line = "skipped " + skip.save->getDirectory().getPath() + ": " + skip.reason;
        std::printf("%s\n", copy.shown(line, absoluteFolder(root)).c_str());
    }
    if (!newest) {
        std::fprintf(stderr, "no save below %s opens\n", root.c_str());
        return nullptr;
    }
    std::printf("newest save: %s\n", newest->getDirectory().getPath().c_str());
    return game;
}

// One save into the slots as the game's save job runs it: a save that throws, like one that
// returns no game, has failed, and the job has said why on the error output.
bool saveAsTheGame(varnholt::VarnholtSaveGameUtil& util, std::function<varnholt::SaveGameSlot()> save)
{
    bool saved = false;
    varnholt::SaveJob job;
    job.save = std::move(save);
    job.onSuccess = [&saved](const varnholt::SaveGameSlot&) { saved = true; };
    util.runSaveJob(job);
    return saved;
}

// Three autosaves spread over the run and a manual save at its end; the newest save is then
// loaded back. 0 when the reloaded game's summary matches.
int runWithSlots(std::unique_ptr<varnholt::VarnholtGameInstance> game, long seconds)
{
    RunnerHost host(game.get());
    varnholt::VarnholtSaveGameUtil util(&host);
    for (int i = 0; i < 3; ++i) {
        run(*game, seconds / 4);
        if (!saveAsTheGame(util, [&util] { return util.autosave(); })) {
            std::fprintf(stderr, "autosave %d failed\n", i + 1);
            game->destroySubsystems();
            return 1;
        }
        std::printf("autosave %d\n", i + 1);
    }
    run(*game, seconds - 3 * (seconds / 4));
    const std::string summary = summarize(*game);
    std::printf("%s%s", summary.c_str(), describeTickets(*game).c_str());
    if (!saveAsTheGame(util, [&util] { return util.saveManual(0); })) {
        std::fprintf(stderr, "the manual save failed\n");
        game->destroySubsystems();
        return 1;
    }
    const std::string uuid = game->getMapUuid();
    game->destroySubsystems();
    game.reset();

    const auto group = varnholt::SaveGameGroup::find(uuid);
    const std::shared_ptr<game::SaveGame> last = group ? group->getLastSave() : nullptr;
    if (!last) {
        std::fprintf(stderr, "no newest save in the group %s\n", uuid.c_str());
        return 1;
    }
    std::printf("newest save: %s\n", last->getDirectory().getPath().c_str());
    std::unique_ptr<varnholt::VarnholtGameInstance> reloaded = loadSave(last);
    if (!reloaded) {
        return 1;
    }
    const std::string again = summarize(*reloaded);
    reloaded->destroySubsystems();
    if (again != summary) {
        std::printf("reloaded game differs:\n%s", again.c_str());
        return 1;
    }
    std::printf("reloaded: same summary\n");
    return 0;
}

} // namespace

int runScenario(const ScenarioRunOptions& options)
{
    useBuiltResources();
    loadEnglishTexts();
    // Made first, so that it goes last, after every game that played on it.
    SaveRootCopy copy;
    std::string load = options.load;
    std::string saveRoot;
    if (options.newest || (!options.load.empty() && options.save.empty())) {
        if (!copySaves(options, copy, load)) {
            return 1;
        }
        saveRoot = copy.getRoot().string();
    } else {
        saveRoot = saveRootOf(options);
        if (!saveRoot.empty() && !makeSaveRoot(saveRoot)) {
            return 1;
        }
    }
    if (!saveRoot.empty()) {
        usePlayerProfile(saveRoot);
    }
    varnholt::getStaticBuildings();
    // Made on first use, with the type-name factories.
    varnholt::MapPopulator::getInstance();

    if (options.play) {
        QuestPlayer::installUiHooks();
    }
    // A human pace replays the same with its seed.
    std::optional<std::uint32_t> seed;
    if (options.play && options.pace.human) {
        seed = options.pace.seed;
        seedTownRandom(*seed);
    }
    std::unique_ptr<varnholt::VarnholtGameInstance> game;
    if (!options.scenario.empty()) {
        const std::shared_ptr<game::Scenario> row = game::Scenario::find(options.scenario);
        if (!row) {
            std::fprintf(stderr, "no scenario \"%s\" in %s\n", options.scenario.c_str(),
                         game::Scenario::ListPath);
            return 2;
        }
        glimmerix::Properties start;
        if (options.bandits) {
            start.set<std::string>("mode", "bandits");
        }
        game = startGame(game::ScenarioSaveGame::create(*row), true, nullptr, seed, start);
    } else if (options.newest) {
        game = startNewest(options.slots, copy);
    } else {
        game = loadSave(saveFolder(load));
    }
    if (!game) {
        return 1;
    }
    if (!options.slots.empty()) {
        const int result = runWithSlots(std::move(game), options.seconds);
        // The save-space watcher's thread ends with the platform singletons.
        varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
        return result;
    }
    int played = 0;
    if (options.play) {
        played = QuestPlayer(*game, options.pace).play(options.seconds);
    } else {
        run(*game, options.seconds, options.speed);
    }
    const std::string summary = summarize(*game);
    std::printf("%s%s%s", summary.c_str(), describeTickets(*game).c_str(), describeClocks(*game).c_str());
    if (options.save.empty()) {
        game->destroySubsystems();
        return played;
    }

    const qvutil::Directory folder = saveFolder(options.save);
    std::shared_ptr<game::SaveGame> save = game::createSaveGame(*game, folder);
    try {
        if (!save || !folder.create()) {
            throw std::runtime_error("cannot create the save folder " + folder.getNativePath());
        }
        save->save();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot save the game: %s\n", error.what());
        game->destroySubsystems();
        return 1;
    }
    // As the game's save job does, the save stands even when the profile cannot be written.
    if (!varnholt::savePlayerProfile()) {
        std::fprintf(stderr, "cannot save the player's profile below %s\n",
                     qvutil::Directory("", qvutil::SaveData).getNativePath().c_str());
    }
    game->destroySubsystems();
    game.reset();
    std::printf("saved to %s\n", folder.getNativePath().c_str());

    std::unique_ptr<varnholt::VarnholtGameInstance> reloaded = loadSave(folder);
    if (!reloaded) {
        return 1;
    }
    const std::string again = summarize(*reloaded);
    reloaded->destroySubsystems();
    if (again != summary) {
        std::printf("reloaded game differs:\n%s", again.c_str());
        return 1;
    }
    std::printf("reloaded: same summary\n");
    return played;
}

} // namespace vhtown
