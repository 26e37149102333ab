/*
 * Builds a save inside the test process: a scenario is loaded into a game instance, populated,
 * started, handed to the caller's callback and then autosaved below the given root. Both functions
 * take this one path, and a step that fails ends it with a text saying why. The location roots it
 * sets are process-wide and stay set after the return.
 */
#include "tests/smoke/PreparedSave.h"

#include "content/buildings/StaticBuildings.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/PlayerProfile.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"

#include <memory>

namespace vhtest {

std::string prepareStarterSave(const std::filesystem::path& root,
                               const std::function<std::string(varnholt::VarnholtGameInstance&)>& adjust)
{
    return prepareScenarioSave(root, "starter", adjust);
}

std::string prepareScenarioSave(const std::filesystem::path& root, const std::string& scenario,
                                const std::function<std::string(varnholt::VarnholtGameInstance&)>& adjust)
{
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    std::filesystem::create_directories(root);
    qvutil::setLocationRoot(qvutil::SaveData, root.string());
    // Drops any profile instance an earlier call or test left behind, once the save root points to
    // the new folder.
    game::UserProfile::destroyInstance();
    game::PlayerProfile::installAsPlayerProfile();
    varnholt::getStaticBuildings();
    varnholt::MapPopulator::getInstance();
    const std::shared_ptr<game::Scenario> row = game::Scenario::find(scenario);
    if (!row) {
        return "no scenario \"" + scenario + "\"";
    }
    std::shared_ptr<game::SaveGame> start = game::ScenarioSaveGame::create(*row);
    if (!start->loadData()) {
        return start->getInvalidReason();
    }
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(start, &error);
    if (!game) {
        return error;
    }
    if (!game->loadMap(*start)) {
        return game->getLoadError();
    }
    varnholt::MapPopulator::getInstance().populate(game->getMap());
    game->start(true);
    // An empty `adjust` is allowed and counts as success.
    error = adjust ? adjust(*game) : std::string();

    // Borrows the game by raw pointer; `game` is declared earlier, so it outlives `host`.
    class Host : public varnholt::SaveGameHost {
    public:
        explicit Host(game::GameInstance* game) : game(game) {}
        game::GameInstance* getSavedGame() override { return game; }
        std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory& folder) override
        {
            return game::createSaveGame(*game, folder);
        }
        game::GameInstance* game;
    } host(game.get());
    // A text from `adjust` short-circuits this, so a half-adjusted game is never written.
    const bool saved = error.empty() && varnholt::VarnholtSaveGameUtil(&host).autosave().game != nullptr;
    // The teardown comes before the check of `error`, so it also runs when `adjust` refused or the
    // autosave failed.
    game->destroySubsystems();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::UserProfile::destroyInstance();
    if (!error.empty()) {
        return error;
    }
    return saved ? "" : "the autosave failed";
}

} // namespace vhtest
