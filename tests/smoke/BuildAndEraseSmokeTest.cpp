// The real executable on an X server of its own with a fresh save root, in the first scenario
// ("starter"): the street command (T) and two clicks lay a street; the build menu (B, the next
// category, its first entry, its build button) places a lumberjack's hut beside it as a
// construction site; a click on the lake is refused; a second street laid apart is erased again
// in the erase mode (Delete, a click on it, Return); then save and exit. The headless runner loads
// that save and plays 30 game minutes: the street tiles, the coins paid, the hut built by the
// builders and the first quest's objectives met show in its summary.
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::changedPixels;
using vhtest::grab;
using vhtest::keepShot;
using vhtest::Picture;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The output of a command.
std::string run(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return out;
    }
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe.get())) {
        out += buffer.data();
    }
    return out;
}

// A whole number after the pattern's group in the text; -1 when it is not there.
long numberAfter(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    if (std::regex_search(text, match, std::regex(pattern + "([0-9]+)"))) {
        return std::stol(match[1].str());
    }
    return -1;
}

class BuildAndEraseSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    fs::path saveGames() const
    {
        return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
    }

    fs::path lastSave() const
    {
        std::ifstream groupFile(saveGames() / "last");
        std::string group;
        std::getline(groupFile, group);
        std::ifstream slotFile(saveGames() / group / "last");
        std::string slot;
        std::getline(slotFile, slot);
        return group.empty() || slot.empty() ? fs::path() : saveGames() / group / slot;
    }

    // Intro, menu, Start, the first scenario and the loading view, until the map's first save.
    std::string enterMap()
    {
        const std::string failure = startGame(VH_GAME_EXE);
        if (!failure.empty()) {
            return failure;
        }
        vhtest::passDisclaimer(*this, std::chrono::seconds(60));
        if (!waitUntil(std::chrono::seconds(60),
                       [this]() { return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200; })) {
            return "no landscape after the logo";
        }
        focusWindow();
        tap(XK_Return);
        pause(3000);
        tap(XK_Return);
        pause(800);
        tap(XK_Return);
        const bool saved = waitUntil(std::chrono::seconds(120), [&]() {
            focusWindow();
            tap(XK_Return);
            std::error_code error;
            for (const auto& entry : fs::recursive_directory_iterator(saveGames(), error)) {
                if (entry.path().filename() == game::SaveGame::ThumbnailFileName) {
                    return true;
                }
            }
            return false;
        });
        if (!saved) {
            return "no map: the first autosave did not come";
        }
        // The welcome conversation: Return types, advances and closes it.
        for (int i = 0; i < 6; ++i) {
            tap(XK_Return);
            pause(700);
        }
        pause(800);
        return "";
    }

    // The pixels of the window that change with a key.
    int changedBy(KeySym key, int wait)
    {
        const Picture before = grab(*this);
        tap(key);
        pause(wait);
        return changedPixels(before, grab(*this));
    }

    bool saveAndExit(const fs::file_time_type& after)
    {
        focusWindow();
        for (int attempt = 0; attempt < 15; ++attempt) {
            if (changedBy(XK_Escape, 800) > Width * Height / 4) {
                break;
            }
            tap(XK_Return);
            pause(700);
        }
        tap(XK_e);
        pause(1200);
        tap(XK_Return);
        pause(1200);
        tap(XK_Left);
        pause(600);
        tap(XK_Return);
        return waitUntil(std::chrono::seconds(30), [&]() {
            const fs::path save = lastSave();
            std::error_code error;
            return !save.empty() &&
                   fs::last_write_time(save / game::SaveGame::ThumbnailFileName, error) > after;
        });
    }

    // The headless runner's summary of a save after some game seconds.
    static std::string summaryOf(const fs::path& save, int seconds)
    {
        return run(std::string(VH_HEADLESS_EXE) + " --load " + save.string() + " --seconds " +
                   std::to_string(seconds) + " 2>&1");
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(BuildAndEraseSmokeTest, StreetHutRefusalEraseAndTheFirstQuest)
{
    // The scenario's own streets and coins, from the headless runner.
    const std::string fresh = run(std::string(VH_HEADLESS_EXE) + " --scenario starter --seconds 1 2>&1");
    std::printf("fresh scenario:\n%s", fresh.c_str());
    const long freshStreets = numberAfter(fresh, "ambient objects, ");
    ASSERT_GE(freshStreets, 0) << fresh;

    const std::string failure = enterMap();
    ASSERT_TRUE(failure.empty()) << failure;
    const fs::file_time_type firstSave = fs::last_write_time(lastSave() / game::SaveGame::ThumbnailFileName);
    keepShot(*this, "build_start");

    // The street: T, a click at the start, a click 12 tiles on (the view shows 32 points per
    // step along a row of the screen at the opening zoom).
    focusWindow();
    moveTo(640, 600);
    pause(300);
    tap(XK_t);
    pause(1500);
    keepShot(*this, "build_street_mode");
    click(500, 620);
    pause(800);
    moveTo(760, 620);
    pause(300);
    moveTo(980, 620);
    pause(800);
    keepShot(*this, "build_street_path");
    click(980, 620);
    pause(1000);
    keepShot(*this, "build_street_laid");
    // A click on the lake is refused: nothing is laid there.
    click(1150, 300);
    pause(600);
    click(1100, 330);
    pause(800);
    keepShot(*this, "build_street_refused");
    // Escape leaves the mode (no start point is set after the street was laid).
    tap(XK_Escape);
    pause(1000);

    // The lumberjack's hut from the build menu: B, the next category (harvesting), its first
    // entry, its build button.
    tap(XK_b);
    pause(1500);
    keepShot(*this, "build_menu");
    tap(XK_e);
    pause(1200);
    keepShot(*this, "build_menu_harvesting");
    tap(XK_Return);
    pause(1200);
    keepShot(*this, "build_menu_lumberjack");
    tap(XK_Return);
    pause(1500);
    keepShot(*this, "build_hut_mode");
    // Open grass above the street's east end.
    moveTo(860, 540);
    pause(500);
    moveTo(880, 540);
    pause(800);
    keepShot(*this, "build_hut_marker");
    click(880, 540);
    pause(1500);
    keepShot(*this, "build_hut_placed");

    // A street apart (3 tiles), then erased: Delete, a press-drag along it, Return.
    tap(XK_t);
    pause(1500);
    click(300, 640);
    pause(800);
    moveTo(380, 640);
    pause(600);
    click(364, 640);
    pause(1000);
    tap(XK_Escape);
    pause(1000);
    keepShot(*this, "erase_street_laid");
    tap(XK_Delete);
    pause(1500);
    keepShot(*this, "erase_mode");
    moveTo(300, 640);
    pause(300);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XSync(dpy, False);
    for (int step = 1; step <= 8; ++step) {
        moveTo(300 + step * 8, 640);
        pause(60);
    }
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
    pause(800);
    keepShot(*this, "erase_marked");
    tap(XK_Return);
    pause(1500);
    keepShot(*this, "erase_done");

    ASSERT_TRUE(saveAndExit(firstSave)) << "save and exit wrote no save";
    game.stop(SIGKILL);

    const std::string saved = summaryOf(lastSave(), 1);
    std::printf("saved game:\n%s", saved.c_str());
    const long streets = numberAfter(saved, "ambient objects, ");
    EXPECT_GE(streets, freshStreets + 10) << "the street has fewer than 10 tiles";
    // The scenario's 200 coins less the streets' price (and what the builders took since); the
    // summary leaves out a stock of 0.
    const long coins = std::max(0L, numberAfter(saved, "Coins:"));
    EXPECT_LE(coins, 200 - 3 * 10) << "the street was not paid";
    EXPECT_NE(saved.find("construction_site:"), std::string::npos) << "no construction site";

    const std::string later = summaryOf(lastSave(), 30 * 60);
    std::printf("after 30 game minutes:\n%s", later.c_str());
    EXPECT_NE(later.find("building_lumberjack:1"), std::string::npos) << "the builders did not build the hut";
    EXPECT_NE(later.find("STARTER_WELCOME:2"), std::string::npos)
        << "the first quest's objectives are not met";
}

} // namespace
