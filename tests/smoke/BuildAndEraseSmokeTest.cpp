// The real executable on an X server of its own with a fresh save root, in the first scenario
// ("starter"): the street command (T) and two clicks lay a street; the build menu (B, the next
// category, its first entry, its build button) places a lumberjack's hut beside it as a
// construction site (over a townhouse first, where it is refused and the line under the top bar
// says why); a click on the lake is refused; a second street laid apart is erased again
// in the erase mode (Delete, a click on it, Return); then save and exit. The headless runner loads
// that save and plays 30 game minutes: the street tiles, the coins paid, the hut built by the
// builders and the first quest's objectives met show in its summary; on the screen the placed site
// is a diamond of bare earth on its footprint. A second test plays the first quest to its claimed
// reward in the game itself. The street, the hut and the erased street are laid again at
// 1920 x 1080 and 2560 x 1440, where the game scales its whole picture with the window: the hut goes
// on open grass there too, and the save holds the street and the hut's site.
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vhtest::changedIn;
using vhtest::changedPixels;
using vhtest::grab;
using vhtest::keepShot;
using vhtest::Picture;
using vhtest::waitUntil;

// The site's bare earth: brown, warmer than the grass, not the grey of rock nor the iron grey of
// the progress bar's frame.
bool bareEarth(const vhtest::Rgb& c)
{
    return c.r > c.g && c.g > c.b && c.r >= 80 && c.r <= 210 && c.r - c.g >= 20 && c.r - c.g <= 46 &&
           c.g - c.b >= 18 && c.g - c.b <= 46;
}

// Where the placed site turned the ground into bare earth: the pixels of the rectangle that are
// bare earth after the placement but were not before, joined where they lie within two pixels of
// each other. The largest such patch is the site (a deer or a passer-by in brown makes a patch of
// its own), with the box of the rows and columns that hold at least four of its pixels.
struct EarthPatch {
    int pixels = 0;
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    // The new earth within the box's four corners, a fifth of its width and height each.
    int inCorners = 0;
};

EarthPatch newEarth(const Picture& before, const Picture& after, int x0, int y0, int x1, int y1)
{
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::vector<int> patchOf(std::size_t(w * h), -1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (bareEarth(after.rgbAt(x, y)) && !bareEarth(before.rgbAt(x, y))) {
                patchOf[std::size_t((y - y0) * w + (x - x0))] = 0;
            }
        }
    }
    std::vector<std::pair<int, int>> found;
    int nextPatch = 1;
    for (int start = 0; start < w * h; ++start) {
        if (patchOf[std::size_t(start)] != 0) {
            continue;
        }
        std::vector<std::pair<int, int>> patch;
        std::vector<int> open{start};
        patchOf[std::size_t(start)] = nextPatch;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            const int px = at % w;
            const int py = at / w;
            patch.emplace_back(x0 + px, y0 + py);
            for (int ny = std::max(0, py - 2); ny <= std::min(h - 1, py + 2); ++ny) {
                for (int nx = std::max(0, px - 2); nx <= std::min(w - 1, px + 2); ++nx) {
                    int& mark = patchOf[std::size_t(ny * w + nx)];
                    if (mark == 0) {
                        mark = nextPatch;
                        open.push_back(ny * w + nx);
                    }
                }
            }
        }
        ++nextPatch;
        if (patch.size() > found.size()) {
            found = std::move(patch);
        }
    }
    std::vector<int> columns(std::size_t(w), 0);
    std::vector<int> rows(std::size_t(h), 0);
    for (const auto& [x, y] : found) {
        ++columns[std::size_t(x - x0)];
        ++rows[std::size_t(y - y0)];
    }
    EarthPatch patch;
    patch.pixels = int(found.size());
    patch.left = x1;
    patch.top = y1;
    for (int x = x0; x < x1; ++x) {
        if (columns[std::size_t(x - x0)] >= 4) {
            patch.left = std::min(patch.left, x);
            patch.right = std::max(patch.right, x);
        }
    }
    for (int y = y0; y < y1; ++y) {
        if (rows[std::size_t(y - y0)] >= 4) {
            patch.top = std::min(patch.top, y);
            patch.bottom = std::max(patch.bottom, y);
        }
    }
    const int cornerW = (patch.right - patch.left + 1) / 5;
    const int cornerH = (patch.bottom - patch.top + 1) / 5;
    for (const auto& [x, y] : found) {
        const bool side = x < patch.left + cornerW || x > patch.right - cornerW;
        const bool end = y < patch.top + cornerH || y > patch.bottom - cornerH;
        const bool inBox = x >= patch.left && x <= patch.right && y >= patch.top && y <= patch.bottom;
        patch.inCorners += inBox && side && end ? 1 : 0;
    }
    return patch;
}

class BuildAndEraseSmokeTest : public vhtest::SmokeGameTest {
protected:
    explicit BuildAndEraseSmokeTest(int width = 1280, int height = 720)
        : vhtest::SmokeGameTest(std::to_string(width) + "x" + std::to_string(height) + "x24"),
          scale(width / 1280.0), shotPrefix(width == 1280 ? std::string() : std::to_string(width) + "_")
    {
    }

    // The window's pixel for a pixel of the picture at 1280 x 720.
    int s(int v) const { return int(v * scale + 0.5); }
    void clickAt(int x, int y) { click(s(x), s(y)); }
    void moveAt(int x, int y) { moveTo(s(x), s(y)); }
    void shot(const std::string& name) { keepShot(*this, shotPrefix + name); }
    // A pause for the game to act on input, longer at larger windows, whose frames take longer to
    // draw (the game runs on a software renderer here), and a few of its frames at least.
    void settle(int milliseconds) { XTestGame::settle(int(milliseconds * scale)); }
    using XTestGame::settle;

    // Intro, menu, New game, the first scenario and the loading view, until the map's first save.
    std::string enterMap()
    {
        const std::string failure = vhtest::startNewGame(
            *this, VH_GAME_EXE, {}, [this]() { return newestSaveAfter(fs::file_time_type::min()); });
        if (!failure.empty()) {
            shot("enter_failed");
            return failure;
        }
        // The welcome conversation: Return types, advances and closes it.
        if (!vhtest::closeConversations(*this)) {
            return "the welcome conversation stays";
        }
        settle(800);
        return "";
    }

    // The street: T, a click at the start, a click 15 tiles on (the view shows 32 points per
    // step along a row of the screen at the opening zoom); a refused click on the lake; the
    // lumberjack's hut from the build menu (B, the next category, its first entry, its build
    // button), refused over a townhouse with its reason under the top bar, then placed on open
    // grass above the street's east end.
    void layStreetAndHut()
    {
        const std::string street = vhtest::layStreet(*this, 500, 980, 620);
        shot("build_street_laid");
        ASSERT_TRUE(street.empty()) << street;
        // A click on the lake is refused: nothing is laid there.
        clickAt(1150, 300);
        settle(600);
        clickAt(1100, 330);
        settle(800);
        shot("build_street_refused");
        // Escape leaves the mode (no start point is set after the street was laid).
        tap(XK_Escape);
        settle(1000);
        beforeHut = grab(*this);

        // The lumberjack's hut from the build menu: B opens it on the hut the running quest marks
        // (the harvesting category's first entry), Return on it and on its build button, which
        // closes the menu.
        tap(XK_b);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return !vhtest::mapBare(*this); }))
            << "no build menu";
        settle(1500);
        shot("build_menu");
        tap(XK_Return);
        settle(1200);
        shot("build_menu_lumberjack");
        tap(XK_Return);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::mapBare(*this); }))
            << "the build menu stays";
        settle(1500);
        shot("build_hut_mode");
        // Over the townhouse below the castle the hut is refused, and the line under the top bar
        // says why: its tiles are taken.
        moveAt(670, 320);
        settle(500);
        moveAt(680, 330);
        settle(800);
        shot("build_hut_refused");
        const Picture refused = grab(*this);
        // Open grass above the street's east end.
        moveAt(860, 540);
        settle(500);
        moveAt(880, 540);
        settle(800);
        shot("build_hut_marker");
        const Picture allowed = grab(*this);
        const int line = changedIn(refused, allowed, s(340), s(50), s(940), s(130));
        std::printf("the refusal line under the top bar: %d changed pixels\n", line);
        EXPECT_GT(line, s(300)) << "no refusal line under the top bar over the townhouse";
        clickAt(880, 540);
        // The site's bare earth comes where it was placed.
        const bool site = waitUntil(std::chrono::seconds(60), [&]() {
            return newEarth(beforeHut, grab(*this), s(760), s(430), s(1000), s(610)).pixels > 600;
        });
        settle(1500);
        shot("build_hut_placed");
        hutPlaced = grab(*this);
        ASSERT_TRUE(site) << "no construction site where the hut was placed";
    }

    // A street apart (3 tiles), then erased: Delete, a press-drag along it, Return.
    void layAndEraseStreet()
    {
        tap(XK_t);
        settle(1500);
        clickAt(300, 640);
        settle(800);
        moveAt(380, 640);
        settle(600);
        clickAt(364, 640);
        settle(1000);
        tap(XK_Escape);
        settle(1000);
        shot("erase_street_laid");
        tap(XK_Delete);
        settle(1500);
        shot("erase_mode");
        moveAt(300, 640);
        settle(300);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XSync(dpy, False);
        for (int step = 1; step <= 8; ++step) {
            moveAt(300 + step * 8, 640);
            settle(60);
        }
        XTestFakeButtonEvent(dpy, 1, False, 0);
        XSync(dpy, False);
        settle(800);
        shot("erase_marked");
        tap(XK_Return);
        settle(1500);
        shot("erase_done");
    }

    // The headless runner's summary of a save after some game seconds.
    static std::string summaryOf(const fs::path& save, int seconds)
    {
        return run(std::string(VH_HEADLESS_EXE) + " --load " + save.string() + " --seconds " +
                   std::to_string(seconds) + " 2>&1");
    }

    double scale = 1.0;
    std::string shotPrefix;
    Picture beforeHut;
    Picture hutPlaced;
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
    shot("build_start");

    ASSERT_NO_FATAL_FAILURE(layStreetAndHut());
    // The hut's site lies where it was placed as a diamond of bare earth on its footprint: its
    // corners, the corners of the box round it, stay grass.
    ASSERT_FALSE(beforeHut.empty());
    ASSERT_FALSE(hutPlaced.empty());
    const EarthPatch site = newEarth(beforeHut, hutPlaced, 760, 430, 1000, 610);
    std::printf("the site's earth: %d pixels in %d,%d to %d,%d, %d in its box's corners\n", site.pixels,
                site.left, site.top, site.right, site.bottom, site.inCorners);
    EXPECT_GT(site.pixels, 600) << "no bare earth where the site stands";
    EXPECT_GT(site.right - site.left, site.bottom - site.top) << "the site's ground is not flat on the map";
    EXPECT_LT(site.inCorners * 10, site.pixels)
        << "the site's ground fills its box: a rectangle, not a diamond";
    layAndEraseStreet();

    ASSERT_TRUE(leaveAndSave(firstSave)) << "save and exit wrote no save";
    game.stop(SIGKILL);

    const std::string saved = summaryOf(lastSave(), 1);
    std::printf("saved game:\n%s", saved.c_str());
    const long streets = numberAfter(saved, "ambient objects, ");
    EXPECT_GE(streets, freshStreets + 10) << "the street has fewer than 10 tiles";
    // The scenario's 300 coins less the streets' price (and what the builders took since); the
    // summary leaves out a stock of 0.
    const long coins = std::max(0L, numberAfter(saved, "Coins:"));
    EXPECT_LE(coins, 300 - 3 * 10) << "the street was not paid";
    EXPECT_NE(saved.find("construction_site:"), std::string::npos) << "no construction site";

    const std::string later = summaryOf(lastSave(), 30 * 60);
    std::printf("after 30 game minutes:\n%s", later.c_str());
    EXPECT_NE(later.find("building_lumberjack:1"), std::string::npos) << "the builders did not build the hut";
    EXPECT_NE(later.find("STARTER_WELCOME:2"), std::string::npos)
        << "the first quest's objectives are not met";
}

// The first quest played to its reward as a player does: the street and the hut as above, fast
// forward until the mayor praises the met objectives, the in-game menu (M) on the quest's page,
// Return to its claim button and Return on it. The game stands still under the window, so the
// HUD's coin label changes only by the claim: it gains a digit (the coins rise past 100). Closing
// the window shows the next quest's opening conversation (the fisher hut), once: the claimed quest
// does not start over. The save of leaving holds the first quest finished, the second running and
// the 100 coins; the profile counts one solved quest once the window is closed.
TEST_F(BuildAndEraseSmokeTest, ScenarioToFirstReward)
{
    const std::string failure = enterMap();
    ASSERT_TRUE(failure.empty()) << failure;
    const fs::file_time_type firstSave = fs::last_write_time(lastSave() / game::SaveGame::ThumbnailFileName);
    ASSERT_NO_FATAL_FAILURE(layStreetAndHut());

    // Fast forward while the builders work, until the mayor's praise covers the map: within 200 s
    // of the game's clock (a loaded machine's wall clock runs ahead of it).
    tap(XK_space);
    settle(1000);
    keepShot(*this, "reward_fast");
    const auto started = std::chrono::steady_clock::now();
    const bool praised =
        waitUntil(std::chrono::minutes(20),
                  [&]() { return !vhtest::mapBare(*this) || playedSince(started) > 200.0; }) &&
        !vhtest::mapBare(*this);
    std::printf("the praise came after %lld s of fast forward\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()));
    keepShot(*this, "reward_praise");
    ASSERT_TRUE(praised) << "the first quest's objectives were not met";
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "the praise did not close";
    settle(1000);

    tap(XK_m);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return !vhtest::mapBare(*this); }))
        << "no in-game menu";
    settle(1500);
    tap(XK_Return);
    settle(1000);
    keepShot(*this, "reward_claim_focused");
    const Picture before = grab(*this);
    // The coin label: its digits stand right-aligned left of the coin at x 793 in the top bar, right
    // of the workers' ring icon (which ends at x 730).
    auto leftmostDigit = [](const Picture& picture) {
        for (int x = 736; x < 790; ++x) {
            for (int y = 28; y < 50; ++y) {
                const unsigned char* p = picture.at(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    return x;
                }
            }
        }
        return -1;
    };
    const int digitsBefore = leftmostDigit(before);
    tap(XK_Return);
    Picture after;
    waitUntil(std::chrono::seconds(60), [&]() {
        after = grab(*this);
        return leftmostDigit(after) > 0 && digitsBefore - leftmostDigit(after) >= 9;
    });
    settle(1500);
    keepShot(*this, "reward_claimed");
    const int digitsAfter = leftmostDigit(after);
    ASSERT_GT(digitsBefore, 0) << "no coin label";
    ASSERT_GT(digitsAfter, 0) << "no coin label after the claim";
    // A digit is about 10 pixels wide: from at most two digits to three.
    EXPECT_GE(digitsBefore - digitsAfter, 9) << "the coins did not rise past 100 at the claim";
    tap(XK_Escape);
    settle(1500);
    keepShot(*this, "reward_map_after");
    // The next quest opens with its conversation; once that is closed, nothing starts over (in as
    // many of the game's frames as on a quiet machine).
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return !vhtest::mapBare(*this); }))
        << "the next quest's conversation did not come";
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "the conversation stays";
    settle(std::chrono::milliseconds(1500), 30);
    EXPECT_TRUE(vhtest::mapBare(*this)) << "a conversation covers the map";

    ASSERT_TRUE(leaveAndSave(firstSave)) << "save and exit wrote no save";
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::menuColumnTop(*this) >= 0; }))
        << "no main menu after leaving";
    ASSERT_TRUE(vhtest::closeWindowAndWait(*this, std::chrono::seconds(60))) << "the game did not quit";

    const std::string saved = summaryOf(lastSave(), 1);
    std::printf("saved game:\n%s", saved.c_str());
    EXPECT_EQ(saved.find("STARTER_WELCOME"), std::string::npos) << "the first quest is still running";
    EXPECT_NE(saved.find("STARTER_FOOD:1"), std::string::npos) << "the fisher hut's quest does not run";
    EXPECT_GE(numberAfter(saved, "quests:[^;]*; "), 1) << "no quest finished";
    EXPECT_GE(numberAfter(saved, "Coins:"), 100) << "the reward is not in the saved game";

    qvutil::initPlatformDirectories();
    game::UserProfile::destroyInstance();
    EXPECT_EQ(game::UserProfile::getInstance()->getProperties().get<int>("quests.solved", 0), 1);
    game::UserProfile::destroyInstance();
}

struct WindowSize {
    int width;
    int height;
};

class BuildAndEraseAtWindowSizeTest : public BuildAndEraseSmokeTest,
                                      public ::testing::WithParamInterface<WindowSize> {
protected:
    BuildAndEraseAtWindowSizeTest() : BuildAndEraseSmokeTest(GetParam().width, GetParam().height) {}
};

// The same steps as at 1280 x 720, on the same spots of the picture: the street, the refused click
// on the lake, the lumberjack's hut on open grass by the mouse alone, the street laid and erased.
// The save holds the street and the hut's construction site.
TEST_P(BuildAndEraseAtWindowSizeTest, TheHutGoesOnOpenGrassAndTheSaveHoldsItsSite)
{
    const std::string fresh = run(std::string(VH_HEADLESS_EXE) + " --scenario starter --seconds 1 2>&1");
    const long freshStreets = numberAfter(fresh, "ambient objects, ");
    ASSERT_GE(freshStreets, 0) << fresh;

    const std::string failure = enterMap();
    ASSERT_TRUE(failure.empty()) << failure;
    const fs::file_time_type firstSave = fs::last_write_time(lastSave() / game::SaveGame::ThumbnailFileName);
    shot("build_start");
    ASSERT_NO_FATAL_FAILURE(layStreetAndHut());
    layAndEraseStreet();
    ASSERT_TRUE(leaveAndSave(firstSave)) << "save and exit wrote no save";
    game.stop(SIGKILL);

    const std::string saved = summaryOf(lastSave(), 1);
    std::printf("saved game at %dx%d:\n%s", GetParam().width, GetParam().height, saved.c_str());
    EXPECT_GE(numberAfter(saved, "ambient objects, "), freshStreets + 10)
        << "the street has fewer than 10 tiles";
    EXPECT_LE(std::max(0L, numberAfter(saved, "Coins:")), 200 - 3 * 10) << "the street was not paid";
    EXPECT_EQ(numberAfter(saved, "construction_site:"), 1) << "the hut's site is not in the save";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BuildAndEraseAtWindowSizeTest,
                         ::testing::Values(WindowSize{1920, 1080}, WindowSize{2560, 1440}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
