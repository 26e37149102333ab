#include "tools/headless/ScenarioRun.h"

#include "content/buildings/StaticBuildings.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/SaveGame.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/Season.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TileMap.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace vhtown {

namespace {

// A save folder given on the command line: its parent becomes the save root.
qvutil::Directory saveFolder(const std::string& path)
{
    const std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
    std::filesystem::path folder = absolute;
    if (folder.filename().empty()) {
        folder = folder.parent_path();
    }
    qvutil::setLocationRoot(qvutil::SaveData, folder.parent_path().string());
    return qvutil::Directory(folder.filename().string(), qvutil::SaveData);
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
        << " ambient objects\n";
    out << "stocks:";
    for (const game::eco::Stock* stock : game.getGlobalStock()->getStocks()) {
        const float amount = stock->getAmount();
        if (amount != 0.0f) {
            out << " " << stock->getResource()->getName() << ":" << std::lround(amount);
        }
    }
    out << "\nseason: " << (game.getSeason() ? game.getSeason()->id : std::string("none")) << ", town level "
        << game.getTownLevel() << ", experience " << game.getExperience() << ", "
        << game.getTicketCenter()->getEntries().size() << " tickets, " << game.getUnlockedKeys().size()
        << " unlocked keys\n";
    return out.str();
}

void run(varnholt::VarnholtGameInstance& game, long seconds)
{
    const float frame = 1.0f / 60.0f;
    for (long i = 0; i < seconds * 60; ++i) {
        game.update(frame, frame);
        game.realtimeUpdate(frame);
        letPathFinderWork(game);
    }
}

// The loading scene's game path: the instance and its pre-load pass, the full load, the
// population of a scenario started afresh, the start and the theme's tile frames.
std::unique_ptr<varnholt::VarnholtGameInstance> startGame(const std::shared_ptr<game::SaveGame>& save,
                                                          bool scenario)
{
    if (!save->loadData()) {
        std::fprintf(stderr, "cannot load the game: %s\n", save->getInvalidReason().c_str());
        return nullptr;
    }
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save, &error);
    if (!game) {
        std::fprintf(stderr, "cannot load the game: %s\n", error.c_str());
        return nullptr;
    }
    if (!game->loadMap(*save)) {
        std::fprintf(stderr, "cannot load the game: %s\n", game->getLoadError().c_str());
        game->destroySubsystems();
        return nullptr;
    }
    if (scenario) {
        const varnholt::MapPopulator::Counts counts =
            varnholt::MapPopulator::getInstance().populate(game->getMap());
        std::printf("populated: %d patches, %d animals, %d ambient objects\n", counts.patches, counts.animals,
                    counts.ambientObjects);
    }
    game->start(scenario);
    varnholt::loadThemeTileFrames(game.get());
    return game;
}

std::unique_ptr<varnholt::VarnholtGameInstance> loadSave(const qvutil::Directory& folder)
{
    std::shared_ptr<game::SaveGame> save = game::SaveGame::create(folder);
    if (!save->readHeader()) {
        std::fprintf(stderr, "cannot load the game: %s\n", save->getInvalidReason().c_str());
        return nullptr;
    }
    return startGame(save, false);
}

} // namespace

int runScenario(const ScenarioRunOptions& options)
{
    useBuiltResources();
    varnholt::getStaticBuildings();
    // Made on first use, with the type-name factories.
    varnholt::MapPopulator::getInstance();

    std::unique_ptr<varnholt::VarnholtGameInstance> game;
    if (!options.scenario.empty()) {
        const std::shared_ptr<game::Scenario> row = game::Scenario::find(options.scenario);
        if (!row) {
            std::fprintf(stderr, "no scenario \"%s\" in %s\n", options.scenario.c_str(),
                         game::Scenario::ListPath);
            return 2;
        }
        game = startGame(game::ScenarioSaveGame::create(*row), true);
    } else {
        game = loadSave(saveFolder(options.load));
    }
    if (!game) {
        return 1;
    }
    run(*game, options.seconds);
    const std::string summary = summarize(*game);
    std::printf("%s", summary.c_str());
    if (options.save.empty()) {
        game->destroySubsystems();
        return 0;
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
    return 0;
}

} // namespace vhtown
