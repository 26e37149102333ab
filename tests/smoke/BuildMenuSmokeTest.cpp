// The build menu in the real executable on an X server of its own, driven with XTest from the main
// menu into "starter": the HUD's build button and the B key open it, on the lumberjack the running
// quest marks; a click on the first category's tab, the well's button and the build button starts
// the build mode; a click on a free tile puts the construction site there; the builders turn it
// into the well; and B opens the menu again on the quest's lumberjack, not at the well's page.
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "platform/files/FileRoots.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/SaveFolderWalk.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
// Where the window's pages sit: the list of the category's buttons at the left, the entry's page
// at the right, the build button at the bottom of the page.
// The build menu stands just below the HUD's top bar: its contents lie this much lower than the
// window's own layout puts them.
constexpr int WindowDrop = 36;
constexpr int FirstTabX = 245;
constexpr int FirstTabY = 95 + WindowDrop;
constexpr int WellButtonX = 300;
constexpr int WellButtonY = 390 + WindowDrop;
constexpr int BuildButtonX = 792;
constexpr int BuildButtonY = 609 + WindowDrop;
constexpr int PageX = 480;
constexpr int PageY = 150 + WindowDrop;
constexpr int PageWidth = 600;
constexpr int PageHeight = 300;
// Free grass right of the town and below the lake, tried in turn.
constexpr int Spots[][2] = {{1040, 590}, {880, 610}, {1000, 440}};
constexpr int SpotSize = 90;

class BuildMenuSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

    // The share of pixels that differ clearly (the map's ground and water shimmer a little).
    static double changedShare(const vhtest::ScreenPicture& a, const vhtest::ScreenPicture& b)
    {
        if (a.width == 0 || a.width != b.width || a.height != b.height) {
            return -1.0;
        }
        int changed = 0;
        for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
            const int difference = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                                   std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
            changed += difference > 30 ? 1 : 0;
        }
        return double(changed) / double(a.width * a.height);
    }
    vhtest::ScreenPicture centre()
    {
        return vhtest::grabArea(*this, Width / 2 - 300, Height / 2 - 150, 600, 300);
    }
    vhtest::ScreenPicture page() { return vhtest::grabArea(*this, PageX, PageY, PageWidth, PageHeight); }
    vhtest::ScreenPicture spot(int index)
    {
        return vhtest::grabArea(*this, Spots[index][0] - SpotSize / 2, Spots[index][1] - SpotSize / 2,
                                SpotSize, SpotSize);
    }

    bool anySave() const
    {
        const fs::path folder =
            fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
        return vhtest::hasFileNamedBelow(folder, game::SaveGame::ThumbnailFileName);
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(BuildMenuSmokeTest, AWellChosenInTheBuildMenuIsBuiltWhereThePlayerClicks)
{
    // Into "starter"; the first autosave says the map runs.
    const std::string failure = vhtest::startNewGame(*this, VH_GAME_EXE, {}, [this]() { return anySave(); });
    ASSERT_TRUE(failure.empty()) << failure;
    settle(3000);
    // The conversation blurs the map beside its panel (it may come a little after the map); Return
    // types, advances and closes it. The map counts as free after two sharp looks in a row.
    waitUntil(std::chrono::seconds(60), [this]() { return !vhtest::mapBare(*this); });
    int bright = 0;
    for (int i = 0; i < 60 && bright < 2; ++i) {
        if (vhtest::mapBare(*this)) {
            ++bright;
            settle(1000);
            continue;
        }
        bright = 0;
        focusWindow();
        tap(XK_Return);
        settle(900);
    }
    ASSERT_EQ(bright, 2) << "the welcome conversation did not go";
    const vhtest::ScreenPicture bare = centre();
    vhtest::keepShot(*this, "buildmenu_bare");

    // Every step waits for what it should show, however busy the machine.
    auto menuShown = [&]() { return changedShare(bare, centre()) > 0.3; };
    auto mapShown = [&]() { return changedShare(bare, centre()) < 0.3; };
    auto settledPage = [&]() {
        vhtest::ScreenPicture last = page();
        for (int i = 0; i < 60; ++i) {
            settle(std::chrono::milliseconds(300), 2);
            vhtest::ScreenPicture next = page();
            if (changedShare(last, next) < 0.01) {
                return next;
            }
            last = std::move(next);
        }
        return last;
    };

    // The HUD's build button, the lowest of the column at the bottom right.
    click(Width - 40, Height - 40);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), menuShown)) << "the build button opened nothing";
    vhtest::keepShot(*this, "buildmenu_by_click");
    settle(500);
    tap(XK_Escape);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), mapShown)) << "Escape left the build menu open";
    vhtest::keepShot(*this, "buildmenu_escape");
    settle(500);

    // The key, which opens the menu on the lumberjack the running quest marks, then the first
    // category's tab, its well's button and the build button.
    tap(XK_b);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), menuShown)) << "B opened nothing";
    const vhtest::ScreenPicture markedPage = settledPage();
    vhtest::keepShot(*this, "buildmenu_by_key");
    click(FirstTabX, FirstTabY);
    settle(500);
    settledPage();
    click(WellButtonX, WellButtonY);
    settle(500);
    const vhtest::ScreenPicture wellPage = settledPage();
    vhtest::keepShot(*this, "buildmenu_well");
    click(BuildButtonX, BuildButtonY);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), mapShown)) << "the build button left the menu open";
    settle(500);
    vhtest::keepShot(*this, "buildmenu_build_mode");

    // A free tile: the construction site shows there.
    int placed = -1;
    vhtest::ScreenPicture site;
    for (int i = 0; i < int(std::size(Spots)) && placed < 0; ++i) {
        const vhtest::ScreenPicture before = spot(i);
        click(Spots[i][0], Spots[i][1]);
        // The game has taken the click; the site shows within a few frames more.
        settle(1000);
        if (waitUntil(std::chrono::seconds(15), [&]() { return changedShare(before, spot(i)) > 0.1; })) {
            settle(500);
            site = spot(i);
            placed = i;
        }
    }
    vhtest::keepShot(*this, "buildmenu_site");
    ASSERT_GE(placed, 0) << "no construction site on any of the free tiles";

    // Five times faster until the builders are done and the well stands there.
    // The mode ends with the placement; the map takes the keys again.
    // The builders' work takes the game's time: bounded by the game's clock, not the wall's.
    focusWindow();
    tap(XK_space);
    const auto fast = std::chrono::steady_clock::now();
    const bool built =
        waitUntil(std::chrono::minutes(20),
                  [&]() { return changedShare(site, spot(placed)) > 0.2 || playedSince(fast) > 180.0; }) &&
        changedShare(site, spot(placed)) > 0.2;
    vhtest::keepShot(*this, "buildmenu_built");
    EXPECT_TRUE(built) << "the site did not turn into the well";
    tap(XK_space);
    settle(500);

    // The menu opens again on the lumberjack the quest still marks, not on the well's page it
    // showed last.
    tap(XK_b);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return changedShare(markedPage, page()) < 0.1; }))
        << "the menu did not open at the quest's lumberjack";
    EXPECT_GT(changedShare(wellPage, page()), 0.1) << "the menu opened at the well";
    vhtest::keepShot(*this, "buildmenu_again");
}

} // namespace
