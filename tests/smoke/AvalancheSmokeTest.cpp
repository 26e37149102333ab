// The real executable on an X server of its own, with a save the test prepares through the game
// model: the coast sandbox played with bandits, the last seconds of autumn, four soldiers in two
// guard towers at the foot of the plateau north of the town, and the camera on that cliff. When
// winter comes, the defence quest that waited for it is met at once: its avalanche comes down off
// the plateau, its lumps of snow and powder drawn over the map, and strikes the towers below, as
// the save written on the way out tells. VH_SMOKE_SHOTS names a folder for screenshots of each
// stage (PPM files).
#include "content/buildings/Guardtower.h"
#include "content/buildings/StaticBuildings.h"
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/PreparedSave.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vhtest::grab;
using vhtest::keepShot;
using vhtest::Picture;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
// The foot of the plateau's south cliff, east of the town's pond: inside the quest's avalanche.
constexpr int TowersY = 26;
constexpr int CameraX = 60;
constexpr int CameraY = 22;

// The shaded blue-grey of the avalanche's lumps of snow, their rims and shadows, in the middle of
// the window. The white winter ground, the cyan of the frozen water and the paler blue of the
// weather's patches of light lack it; a few hundred pixels of the towers and the shores have it.
int avalanchePixels(const Picture& picture)
{
    int count = 0;
    for (int y = 60; y < Height - 60; y += 2) {
        for (int x = 100; x < Width - 100; x += 2) {
            const unsigned char* p = picture.at(x, y);
            count += (p[2] > p[0] + 35 && p[1] < p[0] + 30 && p[2] > p[1] + 20 && p[0] < 196) ? 1 : 0;
        }
    }
    return count;
}

// The winter ground: near white with a touch of blue.
int snowGroundPixels(const Picture& picture)
{
    int count = 0;
    for (int y = 80; y < Height - 80; y += 2) {
        for (int x = 100; x < Width - 100; x += 2) {
            const unsigned char* p = picture.at(x, y);
            count += (p[0] > 190 && p[1] > 205 && p[2] > 205) ? 1 : 0;
        }
    }
    return count;
}

bool isWatchtower(const game::map::Building* building)
{
    return building->getBuildingClass() && building->getBuildingClass()->getId() == "building_watchtower";
}

// The coast sandbox with bandits, autumn ending after `seconds` game seconds, two staffed guard
// towers below the cliff and the camera on it. Empty on success, else why not.
std::string prepareSave(const fs::path& root, float seconds)
{
    return vhtest::prepareScenarioSave(
        root, "sandbox_coast", [seconds](varnholt::VarnholtGameInstance& game) {
            game.setProperty("mode", "bandits");
            game::QuestHandler& quests = *game.getQuestHandler();
            // The opening disaster would set the town on fire and wear every building down: it is over.
            if (game::QuestTracker* disaster = quests.findActive("SANDBOX_DISASTER")) {
                quests.finishQuest(disaster);
            }
            game::QuestTracker* defence = quests.findActive("SANDBOX_DEFENCE");
            if (!defence || defence->getState() != game::QuestTracker::Pending) {
                return std::string("the defence quest does not wait for winter");
            }
            game::map::TileMap& map = *game.getMap();
            varnholt::Guardtower& tower = varnholt::getStaticBuildings().guardtowers[0];
            int towers = 0;
            for (int x = 62; x < 72 && towers < 2; ++x) {
                game::map::Building* building = tower.createBuilding(&game);
                if (!tower.canPlaceAt(building, &map, x, TowersY, nullptr) ||
                    !map.placeBuilding(x, TowersY, building)) {
                    delete building;
                    continue;
                }
                tower.onConstructed(building, &map, x, TowersY);
                ++towers;
                for (int i = 0; i < 2; ++i) {
                    game::map::Unit* soldier = map.findFreeWorker(tower.getJob());
                    if (!soldier) {
                        return std::string("no townie to man a tower");
                    }
                    soldier->setJob(tower.getJob(), building);
                }
            }
            if (towers < 2) {
                return std::string("no room for two towers below the cliff");
            }
            if (quests.findActive("SANDBOX_DEFENCE") != defence) {
                return std::string("the defence quest was met before winter");
            }
            game.setSeasonById("autumn");
            game.setSeasonTimer(seconds);
            game.getProperties().set("camera.center.x", CameraX);
            game.getProperties().set("camera.center.y", CameraY);
            return std::string();
        });
}

using AvalancheSmokeTest = vhtest::SmokeGameTest;

TEST_F(AvalancheSmokeTest, WinterMeetsTheDefenceAndItsAvalancheBuriesTheTowersBelowTheCliff)
{
    ASSERT_EQ(prepareSave(gameRoot(), 8.0f), "");
    const fs::path prepared = lastSave();
    ASSERT_FALSE(prepared.empty());
    const fs::file_time_type preparedTime = stamp(prepared / game::SaveGame::ThumbnailFileName);

    const std::string failure = vhtest::startToLandscape(*this, VH_GAME_EXE, Width);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(vhtest::enterMainMenu(*this, std::chrono::seconds(10)));
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after Continue";
    keepShot(grab(*this), "avalanche_autumn");

    // Autumn ends behind the theme switch's loading view; the winter map comes back. Its snowy
    // ground tells that the switch came (a busy machine may show its loading view between two
    // reads of the window only).
    Picture winter;
    const bool wintered = waitUntil(std::chrono::seconds(120), [&]() {
        winter = grab(*this);
        return !vhtest::showsLoadingView(winter) && snowGroundPixels(winter) > 30000;
    });
    keepShot(winter, "avalanche_winter");
    ASSERT_TRUE(wintered) << "no winter map after autumn";

    // The avalanche slides down over the cliff: its snow shows over the map, then melts away.
    // Both take some game seconds, which a busy machine plays slowly: the bounds are generous.
    int most = 0;
    Picture avalanche;
    int last = 0;
    const auto look = [&]() {
        const Picture now = grab(*this);
        last = avalanchePixels(now);
        if (last > most) {
            most = last;
            avalanche = now;
        }
    };
    waitUntil(std::chrono::seconds(300), [&]() {
        look();
        return most > 2500;
    });
    keepShot(avalanche, "avalanche_snow");
    ASSERT_GT(most, 2500) << "no avalanche snow over the map";
    const bool gone = waitUntil(std::chrono::seconds(300), [&]() {
        look();
        return last * 3 < most;
    });
    EXPECT_TRUE(gone) << "the avalanche's snow stayed (" << last << " of " << most << " pixels)";

    // The save written on the way out: the towers stand, a fifth to two fifths worn down.
    ASSERT_TRUE(leaveAndSave(preparedTime)) << "no save on the way out";
    const fs::path exitSave = lastSave();
    qvutil::setLocationRoot(qvutil::SaveData, exitSave.parent_path().string());
    auto save = game::SaveGame::create(qvutil::Directory(exitSave.filename().string(), qvutil::SaveData));
    ASSERT_TRUE(save->loadData()) << save->getInvalidReason();
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> loaded = varnholt::createGameInstance(save, &error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_TRUE(loaded->loadMap(*save)) << loaded->getLoadError();
    std::vector<float> towers;
    for (const game::map::Building* building : loaded->getMap()->getBuildings()) {
        if (isWatchtower(building) && building->getTileY() == TowersY) {
            towers.push_back(building->getDurability());
        }
    }
    loaded->destroySubsystems();
    ASSERT_EQ(towers.size(), 2u);
    for (float durability : towers) {
        EXPECT_LE(durability, 0.81f) << "a tower below the cliff was not struck";
        EXPECT_GT(durability, 0.0f);
    }
}

} // namespace
