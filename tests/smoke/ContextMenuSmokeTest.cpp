// The real executable on an X server of its own with a fresh save root: New game, "Scenario",
// "starter" from the main menu. A click on the headquarters opens its context menu (header, tabs
// and page over the middle of the window), which Escape closes; a click on a residence (found by
// its roof) opens its menu, whose actions key (X) opens the action drop-down, Down and Return
// choose "demolish", and the question answered yes demolishes the residence: it is gone from the
// screen, and from the save the options window's save page writes, which the test reads back with
// the game's save loader. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "content/buildings/StaticBuildings.h"
#include "game/instance/PlayerProfile.h"
#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cmath>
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
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr const char* ResidencePrefix = "building_residence_";

bool isStarterResidence(const game::map::Building* building)
{
    return building->getBuildingClass() &&
           building->getBuildingClass()->getBaseId().rfind(ResidencePrefix, 0) == 0 && building->isErasable();
}

// The residences of "starter" as it starts; -1 with the reason in `why` when it cannot be read.
int countStarterResidences(const fs::path& root, std::string& why)
{
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    fs::create_directories(root);
    qvutil::setLocationRoot(qvutil::SaveData, root.string());
    game::UserProfile::destroyInstance();
    game::PlayerProfile::installAsPlayerProfile();
    varnholt::getStaticBuildings();
    const std::shared_ptr<game::Scenario> row = game::Scenario::find("starter");
    if (!row) {
        why = "no scenario \"starter\"";
        return -1;
    }
    std::shared_ptr<game::SaveGame> start = game::ScenarioSaveGame::create(*row);
    if (!start->loadData()) {
        why = start->getInvalidReason();
        return -1;
    }
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(start, &why);
    if (!game || !game->loadMap(*start)) {
        if (game) {
            why = game->getLoadError();
            game->destroySubsystems();
        }
        return -1;
    }
    int residences = 0;
    for (const game::map::Building* building : game->getMap()->getBuildings()) {
        residences += isStarterResidence(building) ? 1 : 0;
    }
    game->destroySubsystems();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::UserProfile::destroyInstance();
    return residences;
}

class ContextMenuSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    fs::path gameRoot() const { return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed"; }

    // The folder of the newest map's saves (the save folder's "last" group).
    fs::path lastGroup() const
    {
        const fs::path saveGames = gameRoot() / "savegames";
        std::ifstream groupFile(saveGames / "last");
        std::string group;
        std::getline(groupFile, group);
        return group.empty() ? fs::path() : saveGames / group;
    }

    // The window over the middle of the screen after the click: many pixels changed there.
    bool opensWindow(int x, int y, const std::string& shot)
    {
        const Picture before = grab(*this);
        click(x, y);
        waitUntil(std::chrono::seconds(60),
                  [&]() { return changedIn(before, grab(*this), 340, 160, 940, 560) > 8000; });
        settle(1500);
        const Picture after = grab(*this);
        keepShot(*this, shot);
        const int changed = changedIn(before, after, 340, 160, 940, 560);
        std::printf("%s: %d pixels changed\n", shot.c_str(), changed);
        return changed > 8000;
    }

    vhtest::TempSaveRoot saveRoot;
};

// The middle of the largest stone-grey area below the top bar: the headquarters' walls.
std::pair<int, int> greyestPlace(const Picture& picture)
{
    auto grey = [&](int x, int y) {
        const unsigned char* p = picture.at(x, y);
        return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 14 && p[0] >= 140 && p[0] <= 225;
    };
    int best = -1;
    std::pair<int, int> place{Width / 2, Height / 2};
    for (int y = 80; y + 40 <= Height - 60; y += 20) {
        for (int x = 0; x + 40 <= Width; x += 20) {
            int count = 0;
            for (int j = y; j < y + 40; j += 2) {
                for (int i = x; i < x + 40; i += 2) {
                    count += grey(i, j) ? 1 : 0;
                }
            }
            if (count > best) {
                best = count;
                place = {x + 20, y + 20};
            }
        }
    }
    return place;
}

// The middle of the 40 x 40 block with the most pixels of a residence's tiled roof.
std::pair<int, int> roofPlace(const Picture& picture)
{
    auto roof = [&](int x, int y) {
        const unsigned char* p = picture.at(x, y);
        return p[0] >= 185 && p[0] <= 215 && p[1] >= 120 && p[1] <= 150 && p[2] >= 95 && p[2] <= 120;
    };
    int best = 0;
    std::pair<int, int> place{-1, -1};
    for (int y = 70; y + 40 <= Height - 60; y += 10) {
        for (int x = 0; x + 40 <= Width - 80; x += 10) {
            int count = 0;
            for (int j = y; j < y + 40; j += 2) {
                for (int i = x; i < x + 40; i += 2) {
                    count += roof(i, j) ? 1 : 0;
                }
            }
            if (count > best) {
                best = count;
                place = {x + 20, y + 20};
            }
        }
    }
    return best >= 20 ? place : std::make_pair(-1, -1);
}

TEST_F(ContextMenuSmokeTest, TheHeadquartersMenuThenAResidenceDemolishedThroughItsActions)
{
    std::string why;
    const int residences = countStarterResidences(gameRoot(), why);
    ASSERT_GT(residences, 0) << why;

    // New game, "Scenario", "starter"; the map's first autosave tells that it runs.
    const std::string failure = vhtest::startNewGame(*this, VH_GAME_EXE, {}, [this]() {
        std::error_code error;
        const fs::path group = lastGroup();
        return !group.empty() && fs::exists(group / "autosave00" / game::SaveGame::ThumbnailFileName, error);
    });
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "the welcome conversation stays";
    settle(1500);
    const Picture map = grab(*this);
    keepShot(*this, "context_map");

    // The headquarters' menu: header, tabs and page over the map; Escape closes it.
    const auto [hx, hy] = greyestPlace(map);
    moveTo(hx, hy);
    settle(600);
    ASSERT_TRUE(opensWindow(hx, hy + 10, "context_menu_headquarters"))
        << "no context menu on the headquarters";
    tap(XK_Escape);
    // The map moves on meanwhile (townsfolk, animals): far fewer changes than the window made.
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return changedIn(map, grab(*this), 340, 160, 940, 560) < 20000;
    })) << "the menu stayed";
    settle(1200);

    // A residence, found by its roof: its menu, the actions key, Down to "demolish", Return.
    const auto [rx, ry] = roofPlace(grab(*this));
    ASSERT_GE(rx, 0) << "no residence on the screen";
    moveTo(rx, ry);
    settle(600);
    const Picture withResidence = grab(*this);
    ASSERT_TRUE(opensWindow(rx, ry, "context_menu_residence")) << "no context menu on the residence";
    tap(XK_x);
    settle(1000);
    keepShot(*this, "context_dropdown");
    tap(XK_Down);
    settle(500);
    const Picture beforeQuestion = grab(*this);
    tap(XK_Return);
    int popup = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        popup = changedIn(beforeQuestion, grab(*this), 420, 300, 860, 440);
        return popup > 2000;
    });
    settle(1200);
    keepShot(*this, "context_demolish_question");
    std::printf("question: %d pixels changed\n", popup);
    ASSERT_GT(popup, 2000) << "no demolish question";
    tap(XK_Left);
    settle(500);
    tap(XK_Return);
    settle(2500);
    moveTo(40, Height - 40);
    int gone = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        gone = changedIn(withResidence, grab(*this), rx - 80, ry - 90, rx + 80, ry + 50);
        return gone > 300;
    });
    settle(800);
    const Picture after = grab(*this);
    keepShot(*this, "context_demolished");
    gone = changedIn(withResidence, after, rx - 80, ry - 90, rx + 80, ry + 50);
    std::printf("residence area: %d pixels changed\n", gone);
    EXPECT_GT(gone, 300) << "the residence is still on the screen";

    // The options window's save page: its first row, yes.
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    focusWindow();
    tap(XK_Return);
    settle(700);
    tap(XK_Return);
    settle(1000);
    keepShot(*this, "context_save_question");
    tap(XK_Left);
    settle(500);
    tap(XK_Return);
    const fs::path group = lastGroup();
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60),
                          [&]() {
                              std::error_code error;
                              return fs::exists(group / "save00" / game::SaveGame::ThumbnailFileName, error);
                          }))
        << "no save00 in " << group;
    settle(1000);
    game.stop(SIGKILL);

    // The save, read back with the game's loader, holds one residence fewer.
    const fs::path saved = group / "save00";
    qvutil::setLocationRoot(qvutil::SaveData, saved.parent_path().string());
    game::PlayerProfile::installAsPlayerProfile();
    auto save = game::SaveGame::create(qvutil::Directory(saved.filename().string(), qvutil::SaveData));
    ASSERT_TRUE(save->readHeader()) << save->getInvalidReason();
    ASSERT_TRUE(save->loadData()) << save->getInvalidReason();
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> loaded = varnholt::createGameInstance(save, &error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_TRUE(loaded->loadMap(*save)) << loaded->getLoadError();
    int savedResidences = 0;
    for (const game::map::Building* building : loaded->getMap()->getBuildings()) {
        savedResidences += isStarterResidence(building) ? 1 : 0;
    }
    EXPECT_EQ(savedResidences, residences - 1) << "the demolished residence is still saved";
    loaded->destroySubsystems();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::UserProfile::destroyInstance();
}

} // namespace
