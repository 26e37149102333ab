// The context menu's building pages in the real executable on an X server of its own, with a save
// the test prepares through the game model: "starter" with a bakery near the middle of the map and
// two jobless townsmen some tiles away, continued from the main menu. A click on the bakery opens
// its context menu on the "workers" tab; Right on the empty slot's row gives the slot a job, the
// portrait of the townsman taken shows in the row (screenshots), E twice shows the upgrade tab, and
// the save written on leaving through the options window holds the bakery's worker with what the
// choice gave him: the bakery's job, taken already or waiting for him at the end of his walk to the
// bakery. A second test, at 1280 x 720 and at 1920 x 1080, does by the mouse alone what a guard
// tower's "Actions" button offers: the coverage view, and the demolish question answered no.
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A building of the class at the first free place from the middle of the map outwards (where the
// trade test puts its marketplace); null when there is no class or no place.
game::map::Building* placeNearTheMiddle(varnholt::VarnholtGameInstance& game, const std::string& classId)
{
    game::map::TileMap* map = game.getMap();
    game::map::BuildingClass* type = game.getTypes()->findBuildingClass(classId);
    if (!type) {
        return nullptr;
    }
    const int cx = map->getWidth() / 2;
    const int cy = map->getHeight() / 2;
    for (int radius = 4; radius < 40; ++radius) {
        for (int dy = -radius; dy <= radius; dy += 2) {
            for (int dx = -radius; dx <= radius; dx += 2) {
                game::map::Building* building = type->createBuilding(&game, "");
                if (map->placeBuilding(cx + dx, cy + dy, building)) {
                    return building;
                }
                delete building;
            }
        }
    }
    return nullptr;
}

// "starter" with a bakery near the middle of the map and two jobless townsmen below it.
std::string prepareSave(const fs::path& root)
{
    return vhtest::prepareStarterSave(root, [](varnholt::VarnholtGameInstance& game) -> std::string {
        game::map::Building* placed = placeNearTheMiddle(game, WorkshopId);
        if (!placed) {
            return "no place for a bakery";
        }
        for (int i = 0; i < 2; ++i) {
            auto* unit = new game::map::Unit();
            unit->setController(new varnholt::TownieController());
            unit->setPosition(float(placed->getTileX() + i), float(placed->getTileY() + TownieOffset));
            game.getMap()->addObject(unit);
        }
        return std::string();
    });
}

class BuildingPagesSmokeTest : public vhtest::SmokeGameTest {
protected:
    BuildingPagesSmokeTest() = default;
    // A screen of that size ("1920x1080x24").
    explicit BuildingPagesSmokeTest(const std::string& screen) : vhtest::SmokeGameTest(screen) {}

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

// The guard tower of the second test's save, and the spots of its context menu on the screen at
// 1280 x 720 (the camera opens on the headquarters and stays there; the game scales its whole
// picture with the window): a click on the tower, the header's "Actions" button, the drop-down's
// entries below it, and the demolish question's "No".
constexpr const char* TowerId = "building_watchtower";
constexpr int TowerX = 505;
constexpr int TowerY = 290;
// The tower's stone shaft, which no window covers once the menu is closed.
constexpr int ShaftX0 = 478;
constexpr int ShaftY0 = 180;
constexpr int ShaftX1 = 524;
constexpr int ShaftY1 = 300;
constexpr int ActionsX = 880;
constexpr int ActionsY = 217;
constexpr int EntryX = 850;
constexpr int DemolishY = 312;
constexpr int CoverageY = 347;
constexpr int NoX = 740;
constexpr int NoY = 393;

// Whether the coverage view tints the pixel since the map showed it (the view leaves the camera
// where it is): its tint over the ground within a covering building's reach raises the blue and
// keeps the red (the window's blue turns the red down, and the objects in reach turn white).
bool tinted(const unsigned char* map, const unsigned char* now)
{
    return now[2] > map[2] + 12 && std::abs(now[0] - map[0]) < 12 && now[1] + 5 >= map[1];
}

// The grey of the tower's stones.
bool stone(const unsigned char* p)
{
    return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 14 && p[0] >= 90 && p[0] <= 200;
}

struct WindowSize {
    int width;
    int height;
};

class ActionDropDownSmokeTest : public BuildingPagesSmokeTest,
                                public ::testing::WithParamInterface<WindowSize> {
protected:
    ActionDropDownSmokeTest()
        : BuildingPagesSmokeTest(std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                                 "x24"),
          scale(GetParam().width / 1280.0)
    {
    }

    // The window's pixel for a pixel of the picture at 1280 x 720.
    int s(int v) const { return int(v * scale + 0.5); }
    // The pointer onto the spot, a moment for the game to see it there, and a left click.
    void clickAt(int x, int y)
    {
        moveTo(s(x), s(y));
        settle(300);
        click(s(x), s(y));
    }
    // The pixels of a rectangle given at 1280 x 720 that differ clearly, as counted at that size.
    int changedAt(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) const
    {
        return int(changedIn(a, b, s(x0), s(y0), s(x1), s(y1)) / (scale * scale));
    }
    // The pixels of the rectangle, every second one each way, that pass the test; as counted at
    // 1280 x 720.
    int countAt(const Picture& picture, bool (*test)(const unsigned char*), int x0, int y0, int x1,
                int y1) const
    {
        int count = 0;
        for (int y = s(y0); y < s(y1); y += 2) {
            for (int x = s(x0); x < s(x1); x += 2) {
                count += test(picture.at(x, y)) ? 1 : 0;
            }
        }
        return int(count / (scale * scale));
    }
    // The same for the pixels the coverage view tinted since the map's picture.
    int tintedAt(const Picture& map, const Picture& now, int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = s(y0); y < s(y1); y += 2) {
            for (int x = s(x0); x < s(x1); x += 2) {
                count += tinted(map.at(x, y), now.at(x, y)) ? 1 : 0;
            }
        }
        return int(count / (scale * scale));
    }
    int stoneOfTheTower(const Picture& picture) const
    {
        return countAt(picture, stone, ShaftX0, ShaftY0, ShaftX1, ShaftY1);
    }
    // The window once `check` holds for it (within a minute) and a few frames later, kept as a
    // screenshot.
    Picture waitFor(const std::function<bool(const Picture&)>& check, const std::string& name)
    {
        waitUntil(std::chrono::seconds(60), [&]() {
            const Picture now = grab(*this);
            return !now.empty() && check(now);
        });
        settle(800);
        keepShot(*this, "building_pages_actions_" + std::to_string(GetParam().width) + "_" + name);
        return grab(*this);
    }
    // A click on the tower and its context menu over the middle of the map.
    Picture openTheTowersMenu(const Picture& map, const std::string& name)
    {
        clickAt(TowerX, TowerY);
        return waitFor([&](const Picture& now) { return changedAt(map, now, 340, 160, 940, 560) > 20000; },
                       name);
    }
    // A click on the header's "Actions" and the drop-down below it.
    Picture openTheList(const Picture& menu, const std::string& name)
    {
        clickAt(ActionsX, ActionsY);
        return waitFor([&](const Picture& now) { return changedAt(menu, now, 720, 245, 1040, 450) > 3000; },
                       name);
    }

    double scale = 1.0;
};

// "starter" with a guard tower near the middle of the map, continued from the main menu. A click
// on the tower opens its context menu, a click on the header's "Actions" button the action
// drop-down, and a click on its "Coverage" the coverage view, which tints the ground within the
// tower's reach; Escape closes it. The menu and the list again, a click on "Demolish" asks, a
// click on "No" closes the question and leaves the menu, Escape closes the menu: the tower stands.
TEST_P(ActionDropDownSmokeTest, TheMouseOpensTheActionsOfAGuardTowerAndChoosesCoverageThenDemolishAnsweredNo)
{
    ASSERT_EQ(vhtest::prepareStarterSave(gameRoot(),
                                         [](varnholt::VarnholtGameInstance& game) -> std::string {
                                             return placeNearTheMiddle(game, TowerId)
                                                        ? ""
                                                        : "no place for a tower";
                                         }),
              "");
    const std::string failure = vhtest::startToLandscape(*this, VH_GAME_EXE, GetParam().width);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(vhtest::enterMainMenu(*this, std::chrono::seconds(60))) << "no menu buttons";
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after the loading view";
    settle(3000);
    const Picture map = waitFor([](const Picture&) { return true; }, "map");
    ASSERT_GT(stoneOfTheTower(map), 300) << "no guard tower where the test looks for it";

    const Picture menu = openTheTowersMenu(map, "menu");
    ASSERT_GT(changedAt(map, menu, 340, 160, 940, 560), 20000) << "no context menu of the tower";
    const Picture list = openTheList(menu, "list");
    ASSERT_GT(changedAt(menu, list, 720, 245, 1040, 450), 3000) << "the click on Actions opened no list";
    clickAt(EntryX, CoverageY);
    // The whole map tinted where the tower reaches, the middle too: the menu went.
    const Picture coverage = waitFor(
        [&](const Picture& now) {
            return tintedAt(map, now, 0, 0, 1280, 720) > 20000 &&
                   tintedAt(map, now, 340, 160, 940, 560) > 5000;
        },
        "coverage");
    EXPECT_GT(tintedAt(map, coverage, 0, 0, 1280, 720), 20000) << "no coverage tinted on the ground";
    EXPECT_GT(tintedAt(map, coverage, 340, 160, 940, 560), 5000) << "the menu still covers the map";
    press(XK_Escape, 0);
    const Picture back = waitFor(
        [&](const Picture& now) { return tintedAt(map, now, 0, 0, 1280, 720) < 1000; }, "coverage_closed");
    ASSERT_LT(tintedAt(map, back, 0, 0, 1280, 720), 1000) << "the coverage view stayed";

    const Picture again = openTheTowersMenu(back, "menu_again");
    ASSERT_GT(changedAt(back, again, 340, 160, 940, 560), 20000) << "no context menu of the tower";
    ASSERT_GT(changedAt(again, openTheList(again, "list_again"), 720, 245, 1040, 450), 3000)
        << "the second click on Actions opened no list";
    clickAt(EntryX, DemolishY);
    const Picture question = waitFor(
        [&](const Picture& now) { return changedAt(again, now, 380, 270, 905, 450) > 3000; }, "question");
    ASSERT_GT(changedAt(again, question, 380, 270, 905, 450), 3000) << "no demolish question";
    clickAt(NoX, NoY);
    const Picture answered = waitFor(
        [&](const Picture& now) { return changedAt(again, now, 380, 270, 905, 450) < 1500; }, "answered_no");
    EXPECT_LT(changedAt(again, answered, 380, 270, 905, 450), 1500) << "the question stayed";
    EXPECT_GT(changedAt(back, answered, 340, 160, 940, 560), 20000) << "the menu closed with the question";
    press(XK_Escape, 0);
    const Picture closed = waitFor(
        [&](const Picture& now) { return changedAt(back, now, 340, 160, 940, 560) < 8000; }, "closed");
    EXPECT_LT(changedAt(back, closed, 340, 160, 940, 560), 8000) << "the menu stayed";
    EXPECT_GE(stoneOfTheTower(closed), stoneOfTheTower(back) * 7 / 10) << "the guard tower is gone";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ActionDropDownSmokeTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
