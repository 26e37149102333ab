// A construction site's context menu in the real executable on an X server of its own, with a save
// the test prepares through the game model: "starter" with the site of a marketplace near the
// middle of the map and prestige enough to finish it, continued from the main menu. A click on
// the site opens its context window on the instant-build page, whose button holds the focus:
// Return asks, Left and Return answer yes, and the window closes. The save made on leaving
// through the options window holds the marketplace in place of its site and less prestige.
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "content/buildings/ConstructionSite.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/PlayerProfile.h"
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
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
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using vhtest::changedIn;
using vhtest::Picture;
using vhtest::showsLoadingView;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr float StartPrestige = 10000.0f;
constexpr const char* SiteName = "smoke_site";
// Where the site's selection area lies on the screen of the continued game (the camera opens on
// the headquarters, as near the window's middle as the map's edges let it, and stays there; the
// 5 x 5 site lies left of the castle): a click on any of them opens its menu.
constexpr std::pair<int, int> SitePlaces[] = {{425, 285}, {445, 275}, {465, 265}};

// "starter" with a marketplace's construction site on the first free place from the middle of the
// map outwards, and the prestige to finish it. Empty on success, else why not.
std::string prepareSave(const fs::path& root)
{
    return vhtest::prepareStarterSave(root, [](varnholt::VarnholtGameInstance& game) -> std::string {
        game::map::TileMap* map = game.getMap();
        varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
        const int cx = map->getWidth() / 2;
        const int cy = map->getHeight() / 2;
        bool placed = false;
        for (int radius = 4; radius < 40 && !placed; ++radius) {
            for (int dy = -radius; dy <= radius && !placed; dy += 2) {
                for (int dx = -radius; dx <= radius && !placed; dx += 2) {
                    game::map::Building* site =
                        statics.constructionSite.createSiteFor(&game, &statics.markets[0], SiteName);
                    if (!site) {
                        return "no site for a marketplace";
                    }
                    if (map->placeBuilding(cx + dx, cy + dy, site)) {
                        placed = true;
                    } else {
                        delete site;
                    }
                }
            }
        }
        if (!placed) {
            return "no place for the site";
        }
        game::eco::Stock* prestige = game.getGlobalStock()->getStock(&game::eco::Resources::prestige);
        prestige->take(prestige->getAmount());
        prestige->addUnclamped(StartPrestige);
        return std::string();
    });
}

class BuildingPagesSmokeTest : public vhtest::SmokeGameTest {
protected:
    Picture shot(const std::string& name)
    {
        keepShot(*this, "instant_build_" + name);
        return grab(*this);
    }
};

TEST_F(BuildingPagesSmokeTest, AConstructionSiteOpensOnItsInstantBuildPage)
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

    // The site's context window opens on its instant-build page, whose button has the focus.
    int window = 0;
    Picture page;
    for (const auto& [x, y] : SitePlaces) {
        moveTo(x, y);
        settle(600);
        click(x, y);
        // The game has taken the click; a window opens within a few frames more.
        settle(1000);
        waitUntil(std::chrono::seconds(15), [&]() {
            page = grab(*this);
            window = page.empty() ? 0 : changedIn(map, page, 340, 160, 940, 560);
            return window > 20000;
        });
        std::printf("context window at %d, %d: %d pixels changed\n", x, y, window);
        if (window > 20000) {
            break;
        }
    }
    settle(800);
    page = shot("page");
    ASSERT_GT(window, 20000) << "no context window on the site";
    press(XK_Return, 0);
    int popup = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        const Picture now = grab(*this);
        popup = now.empty() ? 0 : changedIn(page, now, 420, 300, 860, 440);
        return popup > 2000;
    });
    settle(800);
    shot("question");
    std::printf("question: %d pixels changed\n", popup);
    ASSERT_GT(popup, 2000) << "Return on the page asked nothing: the page is not the instant-build page";
    press(XK_Left, 500);
    press(XK_Return, 0);
    moveTo(40, Height - 40);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        const Picture now = grab(*this);
        return !now.empty() && changedIn(map, now, 340, 160, 940, 560) < window / 2;
    })) << "the window stayed";
    settle(1500);
    shot("finished");

    // Leave through the options window (Escape on the bare map): "leave_game", then yes.
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    vhtest::leaveThroughOptions(*this);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        const fs::path save = lastSave();
        std::error_code error;
        return !save.empty() && fs::last_write_time(save, error) > preparedTime;
    })) << "no save on leaving";
    // Its thumbnail is the last file the save writes.
    waitUntil(std::chrono::seconds(60),
              [&]() { return fs::exists(lastSave() / game::SaveGame::ThumbnailFileName); });
    settle(1000);
    game.stop(SIGKILL);

    // The exit's save, read back with the game's loader: the marketplace in place of its site, and
    // its price paid in prestige.
    const fs::path saved = lastSave();
    qvutil::setLocationRoot(qvutil::SaveData, saved.parent_path().string());
    game::PlayerProfile::installAsPlayerProfile();
    auto save = game::SaveGame::create(qvutil::Directory(saved.filename().string(), qvutil::SaveData));
    ASSERT_TRUE(save->readHeader()) << save->getInvalidReason();
    ASSERT_TRUE(save->loadData()) << save->getInvalidReason();
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> loaded = varnholt::createGameInstance(save, &error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_TRUE(loaded->loadMap(*save)) << loaded->getLoadError();
    int sites = 0;
    int markets = 0;
    for (const game::map::Building* building : loaded->getMap()->getBuildings()) {
        sites += building->getObjectName() == SiteName &&
                         dynamic_cast<const varnholt::ConstructionSite*>(building->getBuildingClass())
                     ? 1
                     : 0;
        markets += building->getBuildingClass() &&
                           building->getBuildingClass()->isA(&varnholt::getStaticBuildings().markets[0])
                       ? 1
                       : 0;
    }
    EXPECT_EQ(sites, 0) << "the site is still saved";
    EXPECT_EQ(markets, 1);
    const float prestige = loaded->getGlobalStock()->getStock(&game::eco::Resources::prestige)->getAmount();
    EXPECT_LT(prestige, StartPrestige);
    loaded->destroySubsystems();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    game::UserProfile::destroyInstance();
}

} // namespace
