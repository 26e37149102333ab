// The real executable on an X server of its own with a fresh save root, driven with the keyboard
// the whole way: the intro's press-start, the main menu (which offers no Continue without saves),
// Start, the first scenario ("starter"), its loading bars, a key, the title card and the map. The
// map's first autosave comes with its thumbnail; "leave_game" in the options window (Escape) goes
// back to the main menu, which now offers Continue (its column of buttons grows). A second start continues
// the same map, which saves again with a play time not smaller; the headless runner loads that
// save. Over the map, the in-game menu opens by its key on the quests, walks its categories with
// "tab.next", closes and reopens on the category left; the events menu opens and closes.
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/smoke/IntroScreens.h"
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
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::changedPixels;
using vhtest::grab;
using vhtest::keepShot;
using vhtest::menuColumnTop;
using vhtest::Picture;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;

class MainMenuRoundTripSmokeTest : public vhtest::SmokeGameTest {
protected:
    std::string start() { return vhtest::startToLandscape(*this, VH_GAME_EXE, Width); }

    // From the press-start intro to the menu, waiting until its buttons have come in (a loaded
    // machine may take long for the first frames of the menu).
    int enterMenu()
    {
        vhtest::enterMainMenu(*this, std::chrono::seconds(60));
        return menuColumnTop(*this);
    }

    // Continues through the loading view with a key until the map's save shows in the save root
    // newer than `after`.
    bool loadIntoMap(const fs::file_time_type& after)
    {
        return waitUntil(std::chrono::seconds(240), [&]() {
            focusWindow();
            tap(XK_Return);
            const fs::path save = lastSave();
            std::error_code error;
            return !save.empty() && fs::exists(save / game::SaveGame::ThumbnailFileName, error) &&
                   fs::last_write_time(save / game::SaveGame::ThumbnailFileName, error) > after;
        });
    }

    // Escape opens the options window; the last entry of its options category leads back to the
    // main menu after a question, answered yes (left of the focused no).
    bool saveAndExit(const fs::file_time_type& after)
    {
        // A new map opens with its welcome conversation, which Return types, advances and closes.
        if (!vhtest::openOptionsOverMap(*this)) {
            return false;
        }
        keepShot(*this, "options_menu");
        vhtest::leaveThroughOptions(*this);
        return waitUntil(std::chrono::seconds(60), [&]() {
            const fs::path save = lastSave();
            std::error_code error;
            return !save.empty() &&
                   fs::last_write_time(save / game::SaveGame::ThumbnailFileName, error) > after;
        });
    }

    static game::SaveGameHeader readHeader(const fs::path& slot)
    {
        game::SaveGameHeader header;
        qvutil::setLocationRoot(qvutil::SaveData, slot.parent_path().string());
        auto save = game::SaveGame::create(qvutil::Directory(slot.filename().string(), qvutil::SaveData));
        if (save->readHeader()) {
            header.name = save->getName();
            header.properties = save->getProperties();
        }
        return header;
    }
};

TEST_F(MainMenuRoundTripSmokeTest, StartSaveAndExitThenContinueTheSameMap)
{
    const std::string failure = start();
    ASSERT_TRUE(failure.empty()) << failure;
    keepShot(*this, "intro");
    const Picture introA = grab(*this);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return changedPixels(introA, grab(*this)) > 500;
    })) << "the landscape stands still";

    const int topWithoutSaves = enterMenu();
    keepShot(*this, "menu_without_saves");
    ASSERT_GE(topWithoutSaves, 0) << "no menu buttons";
    // The logo in the top-left corner carries the game's name: cream letters on its dark plaque.
    {
        const Picture menu = grab(*this);
        int letters = 0;
        int plaque = 0;
        for (int y = 10; y < 90; ++y) {
            for (int x = 40; x < 260; ++x) {
                const vhtest::Rgb c = menu.rgbAt(x, y);
                letters += c.r > 220 && c.g > 200 && c.b > 150 && c.r - c.b > 25 ? 1 : 0;
                plaque += c.r < 100 && c.g < 80 && c.b < 70 && c.r >= c.b ? 1 : 0;
            }
        }
        EXPECT_GT(letters, 150) << "no name on the logo";
        EXPECT_GT(plaque, 1500) << "no dark plaque under the name";
    }

    // Start (the first button without saves), then the first scenario.
    const fs::file_time_type before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    focusWindow();
    tap(XK_Return);
    settle(800);
    keepShot(*this, "new_game");
    vhtest::startFirstScenario(*this);
    settle(1500);
    keepShot(*this, "loading");
    ASSERT_TRUE(loadIntoMap(before)) << "no autosave with a thumbnail after starting the map";
    settle(1000);
    keepShot(*this, "map");
    const fs::path firstSave = lastSave();
    EXPECT_EQ(firstSave.filename(), "autosave00");
    const game::SaveGameHeader first = readHeader(firstSave);
    ASSERT_FALSE(first.properties.get<std::string>("map.uuid", "").empty());

    // Save and exit: the menu comes back with Continue on top of its column.
    settle(2000);
    const fs::file_time_type firstTime = fs::last_write_time(firstSave / game::SaveGame::ThumbnailFileName);
    ASSERT_TRUE(saveAndExit(firstTime)) << "save and exit wrote no save";
    int topWithSaves = -1;
    waitUntil(std::chrono::seconds(60), [&]() {
        topWithSaves = menuColumnTop(*this);
        return topWithSaves >= 0 && topWithSaves < topWithoutSaves;
    });
    settle(2500);
    keepShot(*this, "menu_with_saves");
    EXPECT_LT(topWithSaves, topWithoutSaves) << "the menu has no more buttons with a save";
    const game::SaveGameHeader exited = readHeader(lastSave());
    game.stop(SIGKILL);

    // A new start continues the same map.
    const std::string again = start();
    ASSERT_TRUE(again.empty()) << again;
    enterMenu();
    const fs::file_time_type exitedTime = fs::last_write_time(lastSave() / game::SaveGame::ThumbnailFileName);
    // Continue, through the loading view into the map. A loaded game has its save: only the exit
    // writes the next one.
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "Continue brought no map";
    keepShot(*this, "continued_map");
    ASSERT_TRUE(saveAndExit(exitedTime)) << "no save after continuing";
    const game::SaveGameHeader continued = readHeader(lastSave());
    EXPECT_EQ(continued.properties.get<std::string>("map.uuid", "x"),
              exited.properties.get<std::string>("map.uuid", "y"));
    EXPECT_GE(continued.properties.get<float>("map.playtime", -1.0f),
              exited.properties.get<float>("map.playtime", 0.0f));
    game.stop(SIGKILL);

    // The headless runner accepts the save.
    const std::string command =
        std::string(VH_HEADLESS_EXE) + " --load " + lastSave().string() + " --seconds 1 > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(MainMenuRoundTripSmokeTest, TheInGameAndEventsMenusOpenByTheirKeys)
{
    const std::string failure = start();
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_GE(enterMenu(), 0) << "no menu buttons";
    const fs::file_time_type before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    focusWindow();
    tap(XK_Return);
    vhtest::startFirstScenario(*this);
    ASSERT_TRUE(loadIntoMap(before)) << "the map did not come";
    settle(1500);
    // Under load a frame may take long: each step waits (up to a minute) for the picture it expects.
    Picture shot;
    auto waitFor = [&](const std::function<bool(const Picture&)>& expected) {
        return waitUntil(std::chrono::seconds(60), [&]() {
            shot = grab(*this);
            return expected(shot);
        });
    };
    // Left of every window the map shows sharp, or blurred while a window covers it; the in-game
    // menu's frame (980 wide) stands at x = 145, the events menu's (720 wide) does not.
    auto mapShows = [](const Picture& p) { return vhtest::mapBareIn(p.rgb, p.width); };
    auto wideFrame = [](const Picture& p) {
        return vhtest::sharpPairs(p.rgb, p.width, 140, 300, 175, 420) > 150;
    };
    auto wideWindow = [&](const Picture& p) { return !mapShows(p) && wideFrame(p); };
    // The welcome conversation darkens the map until Return has closed it.
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        focusWindow();
        shot = grab(*this);
        if (mapShows(shot)) {
            return true;
        }
        tap(XK_Return);
        settle(500);
        return false;
    })) << "the map is dark";
    const Picture map = shot;

    // M: the in-game menu on its first category, the quests.
    focusWindow();
    tap(XK_m);
    ASSERT_TRUE(waitFor(wideWindow)) << "no in-game menu";
    settle(600);
    const Picture quests = grab(*this);
    keepShot(*this, "ingame_quests");

    // E walks the categories: each shows another page.
    Picture previous = quests;
    for (int i = 1; i <= 3; ++i) {
        tap(XK_e);
        EXPECT_TRUE(waitFor([&](const Picture& p) { return changedPixels(previous, p) > 2000; }))
            << "category " << i << " looks like the one before";
        settle(600);
        previous = grab(*this);
        keepShot(*this, "ingame_category_" + std::to_string(i));
    }
    const Picture research = previous;

    // M closes it; M again opens it on the category left (research), not on the quests.
    tap(XK_m);
    EXPECT_TRUE(waitFor(mapShows)) << "the menu did not close";
    keepShot(*this, "ingame_closed");
    tap(XK_m);
    EXPECT_TRUE(waitFor(wideWindow)) << "the menu did not open again";
    settle(600);
    const Picture reopened = grab(*this);
    keepShot(*this, "ingame_reopened");
    EXPECT_LT(changedPixels(research, reopened), changedPixels(quests, reopened))
        << "the menu did not reopen at the category left";
    tap(XK_m);
    EXPECT_TRUE(waitFor(mapShows)) << "the menu did not close";

    // N: the events menu, narrower than the in-game menu; Escape closes it.
    tap(XK_n);
    EXPECT_TRUE(waitFor([&](const Picture& p) {
        // Its rows, or its line that nothing is to report, inside its frame.
        return !mapShows(p) && !wideFrame(p) && vhtest::sharpPairs(p.rgb, p.width, 300, 160, 950, 580) > 500;
    })) << "no events menu, or one as wide as the in-game menu";
    keepShot(*this, "events_menu");
    tap(XK_Escape);
    EXPECT_TRUE(waitFor(mapShows)) << "the events menu did not close";
    keepShot(*this, "events_closed");
}

} // namespace
