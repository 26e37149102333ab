// The real executable on an X server of its own, with a save the test prepares through the game
// model: "starter" with heavy rain, autumn a few game seconds before its end and the camera on a
// known tile. Continued from the main menu, the map shows its rain drops; autumn then ends, the
// theme switch shows its loading view and brings the same map back with the winter ground, the
// camera on the same tile (the exit's save tells); leaving the game shows the menu's loading view
// and then the main menu. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "content/buildings/StaticBuildings.h"
#include "game/instance/MapPopulator.h"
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
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/PreparedSave.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vhtest::grab;
using vhtest::keepShot;
using vhtest::menuColumnTop;
using vhtest::Picture;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int CameraX = 30;
constexpr int CameraY = 33;

// Counts the pixels of the middle of the window that pass the test.
template <typename Test> int countPixels(const Picture& picture, Test test)
{
    int count = 0;
    for (int y = 80; y < Height - 80; y += 2) {
        for (int x = 100; x < Width - 100; x += 2) {
            const unsigned char* p = picture.at(x, y);
            count += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return count;
}

// Rain drops: pale blue-grey streaks.
int rainPixels(const Picture& picture)
{
    return countPixels(picture,
                       [](int r, int g, int b) { return r >= 110 && g >= 140 && b >= 120 && b >= r + 8; });
}

// The winter ground: near white with a touch of blue.
int snowPixels(const Picture& picture)
{
    return countPixels(picture, [](int r, int g, int b) { return r > 190 && g > 205 && b > 205; });
}

// Green grass of the other seasons.
int grassPixels(const Picture& picture)
{
    return countPixels(picture, [](int r, int g, int b) { return g > r + 15 && g > b + 15; });
}

// The loading views leave the lower part of the window black around their bar and tip.
bool loadingViewShown(const Picture& picture)
{
    int dark = 0;
    int all = 0;
    for (int y = 600; y < Height - 10; y += 2) {
        for (int x = 0; x < Width; x += 4) {
            const unsigned char* p = picture.at(x, y);
            dark += (p[0] < 40 && p[1] < 40 && p[2] < 40) ? 1 : 0;
            ++all;
        }
    }
    int lit = 0;
    int middle = 0;
    for (int y = 200; y < 400; y += 4) {
        for (int x = 0; x < Width; x += 8) {
            const unsigned char* p = picture.at(x, y);
            lit += (p[0] > 90 || p[1] > 90 || p[2] > 90) ? 1 : 0;
            ++middle;
        }
    }
    return dark * 2 > all && lit * 2 > middle;
}

// The map fills the window with its ground.
bool showsAutumnMap(const Picture& picture)
{
    return !loadingViewShown(picture) && grassPixels(picture) > 50000;
}

bool showsWinterMap(const Picture& picture)
{
    return !loadingViewShown(picture) && snowPixels(picture) > 50000;
}

// "starter" started afresh, saved as an autosave with heavy rain, autumn ending after `seconds`
// game seconds and the camera on (CameraX, CameraY). Empty on success, else why not.
std::string prepareSave(const fs::path& root, float seconds)
{
    return vhtest::prepareStarterSave(root, [seconds](varnholt::VarnholtGameInstance& game) {
        game.setSeasonById("autumn");
        game.setSeasonTimer(seconds);
        game.setProperty("weather_rain_intensity", "heavy");
        game.getProperties().set("camera.center.x", CameraX);
        game.getProperties().set("camera.center.y", CameraY);
        game.getProperties().set("camera.zoom", 0.25f);
        return std::string();
    });
}

using WeatherAndThemeSmokeTest = vhtest::SmokeGameTest;

TEST_F(WeatherAndThemeSmokeTest, RainThenWinterBehindTheLoadingViewThenTheMenuLoadingView)
{
    ASSERT_EQ(prepareSave(gameRoot(), 40.0f), "");
    const fs::path prepared = lastSave();
    ASSERT_FALSE(prepared.empty());
    const fs::file_time_type preparedTime = fs::last_write_time(prepared);

    const std::string failure = vhtest::startToLandscape(*this, VH_GAME_EXE, Width);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(vhtest::enterMainMenu(*this, std::chrono::seconds(60)));

    // Continue (the first button with a save), then a key once loaded: the rain falls over the map.
    // Without rain the autumn map has next to no pixels of the drops' colour; the drops' own count
    // swings between about 200 and 450 with the rain's gusts.
    focusWindow();
    tap(XK_Return);
    int rain = 0;
    Picture rainy;
    const bool raining = waitUntil(std::chrono::seconds(240), [&]() {
        focusWindow();
        tap(XK_Return);
        rainy = grab(*this);
        rain = rainPixels(rainy);
        return showsAutumnMap(rainy) && rain > 150;
    });
    const auto mapSeen = std::chrono::steady_clock::now();
    keepShot(rainy, "rain");
    ASSERT_TRUE(raining) << "no rain over the map (" << rain << " rain pixels)";
    // The drops move: a few frames later they lie elsewhere.
    int moved = 0;
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60),
                          [&]() {
                              const Picture later = grab(*this);
                              moved = 0;
                              for (std::size_t i = 0; i < later.rgb.size(); i += 3) {
                                  moved += later.rgb[i + 2] != rainy.rgb[i + 2] ? 1 : 0;
                              }
                              return moved > 1000;
                          }))
        << "the rain stood still (" << moved << " pixels changed)";

    // Autumn ends: the loading view covers the map (no grass, no snow), then the winter ground. The
    // season's end comes in the game's time: bounded by the game's clock, three times its 40 s.
    bool sawLoading = false;
    Picture loading;
    Picture winter;
    Picture last;
    const bool switched = waitUntil(std::chrono::minutes(20), [&]() {
        if (!sawLoading && playedSince(mapSeen) > 120.0) {
            return true;
        }
        const Picture now = grab(*this);
        last = now;
        if (!sawLoading && loadingViewShown(now)) {
            sawLoading = true;
            loading = now;
        }
        if (sawLoading && showsWinterMap(now)) {
            winter = now;
            return true;
        }
        return false;
    });
    keepShot(loading, "theme_switch_loading");
    keepShot(winter, "winter");
    keepShot(last, "after_autumn");
    EXPECT_TRUE(sawLoading) << "no loading view before winter";
    ASSERT_TRUE(switched && !winter.empty()) << "no winter ground after autumn";

    // Save and exit: the camera is where it was, the menu's loading view comes, then the menu.
    settle(2000);
    // Escape opens the options window; the last entry of its options category leads back to the
    // main menu after a question, answered yes (left of the focused no).
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window over the map";
    settle(1500);
    vhtest::leaveThroughOptions(*this);
    bool sawMenuLoading = false;
    Picture menuLoading;
    Picture menu;
    const bool inMenu = waitUntil(std::chrono::seconds(120), [&]() {
        const Picture now = grab(*this);
        if (!sawMenuLoading && loadingViewShown(now)) {
            sawMenuLoading = true;
            menuLoading = now;
        }
        if (sawMenuLoading && !loadingViewShown(now) && menuColumnTop(now) >= 0 &&
            vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200) {
            menu = now;
            return true;
        }
        return false;
    });
    keepShot(menuLoading, "menu_loading");
    keepShot(menu, "menu");
    EXPECT_TRUE(sawMenuLoading) << "no loading view on the way to the menu";
    EXPECT_TRUE(inMenu) << "no main menu after leaving the game";

    const fs::path exitSave = lastSave();
    ASSERT_FALSE(exitSave.empty());
    EXPECT_GT(fs::last_write_time(exitSave), preparedTime);
    // The exit's save holds the camera in the game's properties (the header leaves it out).
    qvutil::setLocationRoot(qvutil::SaveData, exitSave.parent_path().string());
    auto save = game::SaveGame::create(qvutil::Directory(exitSave.filename().string(), qvutil::SaveData));
    ASSERT_TRUE(save->readHeader());
    EXPECT_EQ(save->getProperties().get<std::string>("season", ""), "winter");
    ASSERT_TRUE(save->loadData()) << save->getInvalidReason();
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> loaded = varnholt::createGameInstance(save, &error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_TRUE(loaded->loadMap(*save)) << loaded->getLoadError();
    EXPECT_EQ(loaded->getProperties().get<int>("camera.center.x", -1), CameraX);
    EXPECT_EQ(loaded->getProperties().get<int>("camera.center.y", -1), CameraY);
    loaded->destroySubsystems();
}

} // namespace
