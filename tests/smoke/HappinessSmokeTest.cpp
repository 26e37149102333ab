// The happiness and military pages in the real game, driven with the keyboard: from the main menu
// into "starter", the in-game menu (M) on its happiness category (F5), the taxes sub-tab, its slider
// raised from 50 % to 150 % with the right arrow key; the taxes page and the overview show the new
// figures (kept as screenshots); the military category (F6) shows its overview with its three bars;
// the game saved through the options window's save page holds the new tax rate, which the headless
// runner reads back.
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cmath>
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
using vhtest::changedPixels;
using vhtest::grab;
using vhtest::keepShot;
using vhtest::menuColumnTop;
using vhtest::Picture;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
// The in-game menu stands just below the HUD's top bar: its contents lie this much lower than the
// window's own layout puts them.
constexpr int WindowDrop = 36;

// The tax rate the taxes page's slider shows, from its knob's place: the bright blue of the focused
// knob along the slider's middle row (its notches at 0 %, 100 % and 200 % stand at x 575, 795 and
// 1015, so 1 % is 2.2 pixels); -1 without a knob.
int knobPercent(const Picture& picture)
{
    if (picture.empty()) {
        return -1;
    }
    int sum = 0;
    int count = 0;
    for (int x = 560; x < 1030; ++x) {
        const unsigned char* p = picture.at(x, 213 + WindowDrop);
        if (p[2] > 215 && p[0] < 215 && p[1] > 170) {
            sum += x;
            ++count;
        }
    }
    if (count < 5) {
        return -1;
    }
    return static_cast<int>(std::lround((double(sum) / count - 575.0) / 2.2));
}

class HappinessSmokeTest : public vhtest::SmokeGameTest {
protected:
    bool waitFor(const std::function<bool(const Picture&)>& expected, int seconds = 15)
    {
        return waitUntil(std::chrono::seconds(seconds), [&]() {
            shot = grab(*this);
            return expected(shot);
        });
    }
    Picture shot;
};

TEST_F(HappinessSmokeTest, TheTaxSliderRaisesTheRateThePagesShowAndTheSaveKeeps)
{
    // Start, the first scenario ("starter"), through the loading view into the map.
    const fs::file_time_type before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string failure =
        vhtest::startNewGame(*this, VH_GAME_EXE, {}, [&]() { return newestSaveAfter(before); });
    ASSERT_TRUE(failure.empty()) << failure;
    settle(1500);

    // M opens the in-game menu (the welcome conversation takes every key but Return first), F5 its
    // happiness category on the overview.
    // Left of every window the map shows sharp, or blurred while a window covers it; the in-game
    // menu's frame (980 wide) stands at x = 145, the events menu's (720 wide) does not.
    auto mapShows = [](const Picture& p) { return vhtest::mapBareIn(p.rgb, p.width); };
    auto wideFrame = [](const Picture& p) {
        return vhtest::sharpPairs(p.rgb, p.width, 140, 300, 175, 420) > 150;
    };
    auto wideWindow = [&](const Picture& p) { return !mapShows(p) && wideFrame(p); };
    // The title card may still cover the map; Return moves it on.
    ASSERT_TRUE(waitUntil(std::chrono::seconds(90), [&]() {
        if (waitFor(mapShows, 2)) {
            return true;
        }
        focusWindow();
        tap(XK_Return);
        settle(300);
        return false;
    })) << "the map is dark";
    // M, once the map shows bare: a conversation that opens meanwhile takes every key but Return.
    bool open = false;
    for (int attempt = 0; attempt < 15 && !open; ++attempt) {
        focusWindow();
        if (!mapShows(grab(*this))) {
            tap(XK_Return);
            settle(700);
            continue;
        }
        tap(XK_m);
        settle(300);
        open = waitFor(wideWindow, 20);
    }
    ASSERT_TRUE(open) << "no in-game menu";
    settle(600);
    keepShot(*this, "happiness_quests");

    // The map's starting rate, from its first save.
    const std::string summary =
        run(std::string(VH_HEADLESS_EXE) + " --load " + lastSave().string() + " --seconds 0 2>/dev/null");
    const auto at = summary.find("tax rate ");
    ASSERT_NE(at, std::string::npos) << summary;
    const int startPercent = std::stoi(summary.substr(at + 9));
    ASSERT_LT(startPercent, 150);

    // F5: the happiness category on its overview; Down walks the sub-tabs to the taxes, whose
    // page shows the slider's knob.
    tap(XK_F5);
    settle(1200);
    keepShot(*this, "happiness_overview_before");
    for (int i = 0; i < 3; ++i) {
        tap(XK_Down);
        settle(500);
    }
    keepShot(*this, "happiness_taxes_before");
    // Right enters the page on the slider, whose knob lights up; then each press is one step of
    // 1 %. The knob's place is read back and corrected, once the game has taken the keys.
    tap(XK_Right);
    ASSERT_TRUE(waitFor([](const Picture& p) { return knobPercent(p) >= 0; }, 60))
        << "the taxes page's slider took no focus";
    settle(500);
    for (int percent = startPercent; percent < 150; ++percent) {
        tap(XK_Right);
        pause(40);
    }
    settle(1000);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int shown = knobPercent(grab(*this));
        if (shown == 150 || shown < 0) {
            break;
        }
        for (int i = 0; i < std::abs(150 - shown); ++i) {
            tap(shown < 150 ? XK_Right : XK_Left);
            pause(150);
        }
        settle(1500);
    }
    keepShot(*this, "happiness_taxes_150");
    const Picture taxes = grab(*this);
    EXPECT_EQ(knobPercent(taxes), 150) << "the knob is not at 150 %";

    // The overview (a click on its sub-tab: the arrow keys now move the slider) shows the rate
    // in its tax-rate bar (x 547 to 997), filled three quarters once it has glided there.
    auto barAt = [](const Picture& p, int x) {
        const auto c = p.rgbAt(x, 416 + WindowDrop);
        return (c.r + c.g + c.b) / 3;
    };
    auto filledTo150 = [&](const Picture& p) { return barAt(p, 860) > 150 && barAt(p, 930) < 120; };
    moveTo(290, 220 + WindowDrop);
    settle(400);
    click(290, 220 + WindowDrop);
    ASSERT_TRUE(waitFor([&](const Picture& p) { return changedPixels(taxes, p) > 20000; }, 60))
        << "the overview did not open";
    waitFor(filledTo150, 30);
    keepShot(*this, "happiness_overview_150");
    const Picture overview = shot;
    EXPECT_GT(barAt(overview, 860), 150) << "the tax-rate bar is not filled at 140 %";
    EXPECT_LT(barAt(overview, 930), 120) << "the tax-rate bar is filled beyond 160 %";

    // F6: the military category on its overview, three bars above its table.
    tap(XK_F6);
    auto threeBars = [](const Picture& p) {
        // Down the middle of the fixed list: each empty bar is a run of its dark body.
        int bars = 0;
        int streak = 0;
        for (int y = 150 + WindowDrop; y < 420 + WindowDrop; ++y) {
            streak = p.rgbAt(770, y).near(vhtest::Rgb{30, 31, 39}, 3) ? streak + 1 : 0;
            bars += streak == 8 ? 1 : 0;
        }
        return bars;
    };
    waitFor([&](const Picture& p) { return changedPixels(overview, p) > 20000 && threeBars(p) == 3; }, 60);
    keepShot(*this, "military_overview");
    const Picture military = shot;
    EXPECT_GT(changedPixels(overview, military), 20000)
        << "the military category looks like the happiness one";
    EXPECT_EQ(threeBars(military), 3) << "the military overview has no three bars";

    // Escape closes the menu; the options window's save page (Escape), its first row and yes write
    // the town into its first manual slot.
    const fs::path group = lastSave().parent_path();
    tap(XK_Escape);
    ASSERT_TRUE(waitFor(mapShows, 60)) << "the in-game menu did not close";
    settle(800);
    tap(XK_Escape);
    ASSERT_TRUE(waitFor([&](const Picture& p) { return !mapShows(p); }, 60)) << "no options window";
    settle(1500);
    keepShot(*this, "options_save_page");
    tap(XK_Return);
    settle(700);
    tap(XK_Return);
    settle(1000);
    tap(XK_Left);
    settle(500);
    tap(XK_Return);
    const fs::path manual = group / "save00";
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60),
                          [&]() {
                              return fs::exists(manual / game::SaveGame::SaveFileName) &&
                                     fs::exists(manual / game::SaveGame::ThumbnailFileName);
                          }))
        << "no save00 in " << group;
    settle(1500);
    keepShot(*this, "saved");
    game.stop(SIGKILL);
    const std::string saved =
        run(std::string(VH_HEADLESS_EXE) + " --load " + lastSave().string() + " --seconds 0 2>/dev/null");
    EXPECT_NE(saved.find("tax rate 150%"), std::string::npos) << saved;
}

} // namespace
