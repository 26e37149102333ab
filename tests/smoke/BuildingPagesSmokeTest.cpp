// The context menu's building pages in the real executable on an X server of its own, with a save
// the test prepares through the game model: "starter" with a bakery near the middle of the map and
// two jobless townsmen some tiles away, continued from the main menu. A click on the bakery opens
// its context menu on the "workers" tab; Right on the empty slot's row gives the slot a job, the
// portrait of the townsman taken shows in the row (screenshots), E twice shows the upgrade tab, and
// the save written on leaving through the options window holds the bakery's worker with what the
// choice gave him: the bakery's job, taken already or waiting for him at the end of his walk to the
// bakery. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/TownieController.h"
#include "game/instance/PlayerProfile.h"
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/world/AssignToTask.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/PreparedSave.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::changedIn;
using vhtest::Picture;
using vhtest::showsLoadingView;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr const char* WorkshopId = "building_bakery";
// Where the townsmen start: this many tiles below the bakery's corner.
constexpr int TownieOffset = 8;
// The bakery on the screen when the save is continued (the camera opens on the headquarters, as
// near the window's middle as the map's edges let it, and stays there), and the first worker
// row's picture inside the context menu.
constexpr int BakeryX = 505;
constexpr int BakeryY = 290;
constexpr int PortraitX0 = 320;
constexpr int PortraitY0 = 305;
constexpr int PortraitX1 = 390;
constexpr int PortraitY1 = 380;

// "starter" with a bakery at the first free place from the middle outwards (where the trade test
// puts its marketplace) and two jobless townsmen below it.
std::string prepareSave(const fs::path& root)
{
    return vhtest::prepareStarterSave(root, [](varnholt::VarnholtGameInstance& game) -> std::string {
        game::map::TileMap* map = game.getMap();
        game::map::BuildingClass* bakery = game.getTypes()->findBuildingClass(WorkshopId);
        if (!bakery) {
            return "no bakery class";
        }
        game::map::Building* placed = nullptr;
        const int cx = map->getWidth() / 2;
        const int cy = map->getHeight() / 2;
        for (int radius = 4; radius < 40 && !placed; ++radius) {
            for (int dy = -radius; dy <= radius && !placed; dy += 2) {
                for (int dx = -radius; dx <= radius && !placed; dx += 2) {
                    game::map::Building* building = bakery->createBuilding(&game, "");
                    if (map->placeBuilding(cx + dx, cy + dy, building)) {
                        placed = building;
                    } else {
                        delete building;
                    }
                }
            }
        }
        if (!placed) {
            return "no place for a bakery";
        }
        for (int i = 0; i < 2; ++i) {
            auto* unit = new game::map::Unit();
            unit->setController(new varnholt::TownieController());
            unit->setPosition(float(placed->getTileX() + i), float(placed->getTileY() + TownieOffset));
            map->addObject(unit);
        }
        return std::string();
    });
}

class BuildingPagesSmokeTest : public vhtest::SmokeGameTest {
protected:
    Picture shot(const std::string& name)
    {
        keepShot(*this, "building_pages_" + name);
        return grab(*this);
    }
    // The window once the rectangle differs from `before` in more than `pixels`, within a minute,
    // and a few frames later.
    Picture changedFrom(const Picture& before, int x0, int y0, int x1, int y1, int pixels,
                        const std::string& name)
    {
        waitUntil(std::chrono::seconds(60),
                  [&]() { return changedIn(before, grab(*this), x0, y0, x1, y1) > pixels; });
        settle(1500);
        return shot(name);
    }
};

// The bakery of a save: its class, its workers, and what its first worker was given: the job at
// the bakery, or the walk there at whose end he takes it.
struct SavedBakery {
    bool found = false;
    int workers = 0;
    bool employed = false;
    bool walkingThere = false;
};

SavedBakery readBakery(const fs::path& slot, const std::string& why)
{
    SavedBakery result;
    qvutil::setLocationRoot(qvutil::SaveData, slot.parent_path().string());
    game::PlayerProfile::installAsPlayerProfile();
    auto save = game::SaveGame::create(qvutil::Directory(slot.filename().string(), qvutil::SaveData));
    if (!save->readHeader() || !save->loadData()) {
        return result;
    }
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> loaded = varnholt::createGameInstance(save, &error);
    if (!loaded || !loaded->loadMap(*save)) {
        return result;
    }
    for (game::map::Building* building : loaded->getMap()->getBuildings()) {
        if (!building->getBuildingClass() || building->getBuildingClass()->getId() != WorkshopId) {
            continue;
        }
        result.found = true;
        result.workers = int(building->getWorkers().size());
        if (!building->getWorkers().empty()) {
            const game::map::Unit* worker = building->getWorkers().front();
            game::map::UnitClass* job = building->getBuildingClass()->getJobs().front();
            result.employed = worker->getWorkplace() == building && worker->getJob() == job;
            const game::map::AssignToTask* walk = game::map::AssignToTask::find(worker);
            result.walkingThere = walk && walk->getWorkplace() == building && walk->getJob() == job;
        }
    }
    loaded->destroySubsystems();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::UserProfile::destroyInstance();
    return result;
}

TEST_F(BuildingPagesSmokeTest, AWorkshopsEmptySlotTakesAJoblessTownsmanWithTheArrowKeys)
{
    ASSERT_EQ(prepareSave(gameRoot()), "");
    const fs::path prepared = lastSave();
    ASSERT_FALSE(prepared.empty());
    const fs::file_time_type preparedTime = fs::last_write_time(prepared);

    const std::string failure = vhtest::startToLandscape(*this, VH_GAME_EXE, Width);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(vhtest::enterMainMenu(*this, std::chrono::seconds(60))) << "no menu buttons";
    // Continue (the first button with a save), then keys through the loading view until the map.
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after the loading view";
    settle(3000);
    const Picture map = shot("map");

    // The bakery's context menu opens on its workers.
    click(BakeryX, BakeryY);
    const Picture menu = changedFrom(map, 340, 160, 940, 560, 8000, "workers");
    ASSERT_GT(changedIn(map, menu, 340, 160, 940, 560), 8000) << "no context menu of the bakery";

    // Right on the empty slot's row: the first job, a townsman taken, his portrait in the row.
    press(XK_Right, 0);
    const Picture chosen =
        changedFrom(menu, PortraitX0, PortraitY0, PortraitX1, PortraitY1, 60, "worker_chosen");
    const int portrait = changedIn(menu, chosen, PortraitX0, PortraitY0, PortraitX1, PortraitY1);
    std::printf("portrait area: %d pixels changed\n", portrait);
    EXPECT_GT(portrait, 60) << "no portrait in the slot";

    // The next tabs: the information, then the upgrade with its comparison and price.
    press(XK_e, 1200);
    press(XK_e, 0);
    const Picture upgrade = changedFrom(chosen, 320, 290, 960, 600, 3000, "upgrade");
    EXPECT_GT(changedIn(chosen, upgrade, 320, 290, 960, 600), 3000) << "no upgrade page";

    // The window closed, the townsman walks to the bakery.
    press(XK_Escape, 1200);
    shot("walking");

    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    vhtest::leaveThroughOptions(*this);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        const fs::path save = lastSave();
        std::error_code error;
        return !save.empty() && fs::last_write_time(save, error) > preparedTime;
    })) << "no save on leaving";
    // The save is whole once its bakery reads.
    waitUntil(std::chrono::seconds(60), [&]() { return readBakery(lastSave(), "").found; });
    game.stop(SIGKILL);

    const SavedBakery bakery = readBakery(lastSave(), "");
    ASSERT_TRUE(bakery.found) << "no bakery in the save";
    EXPECT_EQ(bakery.workers, 1);
    std::printf("the worker %s\n", bakery.employed       ? "has the bakery's job"
                                   : bakery.walkingThere ? "walks to the bakery to take its job"
                                                         : "was given nothing");
    EXPECT_TRUE(bakery.employed || bakery.walkingThere)
        << "the worker neither has the bakery's job nor walks there to take it";
}

} // namespace
