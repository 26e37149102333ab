// The real executable on an X server of its own (so that no other test can take the keyboard
// focus): the title screen's sky and grass where a person would see them, before and after the
// window is resized from outside, a click that leaves the game running and Escape, sent with
// XTest to the focused window, that ends it with exit code 0; and the title's menu driven by keys:
// the selector follows the focus, the options window opens and closes, choosing a language in it
// restarts the title and stores the choice, and the close button ends the game. On a window of
// 800 x 500, the options window fits the window and closes with Escape.
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/SmokeWindow.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using vhtest::Rgb;
using vhtest::strictlyBetween;
using vhtest::waitUntil;

const Rgb Sky{120, 171, 219};
const Rgb Grass{89, 150, 69};
// The selector frame around the focused menu button.
const Rgb Selector{255, 214, 0};
// The border line of the options window's frame.
const Rgb WindowBorder{196, 150, 70};

class TitleScreenInputTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    // Runs before the game starts, in the save root the game will use.
    virtual void prepareProfile() {}

    void SetUp() override
    {
        prepareProfile();
        const std::string failure = startGame(VH_GAME_EXE);
        ASSERT_TRUE(failure.empty()) << failure;
        // The intro's disclaimer and logo come first.
        ASSERT_TRUE(vhtest::passDisclaimer(*this, std::chrono::seconds(60))) << "the intro did not pass";
    }
    // The game goes before the save root it writes to.
    void TearDown() override { game.stop(SIGKILL); }

    // Whether a border of that colour shows in row y between x0 and x1.
    bool borderIn(const Rgb& colour, int y, int x0, int x1)
    {
        for (int x = x0; x < x1; ++x) {
            if (at(x, y).near(colour, 14)) {
                return true;
            }
        }
        return false;
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(TitleScreenInputTest, SkyAndGrassFollowAResizeAClickKeepsTheGameAndEscapeEndsIt)
{
    // The screen's mode, 1280 x 720, is the window size without a profile.
    XWindowAttributes attrs;
    ASSERT_TRUE(XGetWindowAttributes(dpy, window, &attrs));
    EXPECT_EQ(attrs.width, 1280);
    EXPECT_EQ(attrs.height, 720);
    // The grass covers the lower 28 % of the window: 202 pixels of 720.
    EXPECT_TRUE(waitUntil(std::chrono::seconds(30), [this]() { return shows(30, 15, Sky); }))
        << "top left shows " << at(30, 15);
    EXPECT_TRUE(shows(640, 12, Sky)) << at(640, 12);
    EXPECT_TRUE(shows(640, 700, Grass)) << at(640, 700);
    EXPECT_TRUE(shows(30, 500, Sky)) << at(30, 500);
    EXPECT_TRUE(shows(30, 530, Grass)) << at(30, 530);

    // Resized from outside, as a window manager would: the design space is scaled to 800 x 600
    // and the grass keeps its share, now 168 of 600 pixels.
    XResizeWindow(dpy, window, 800, 600);
    XSync(dpy, False);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(30), [this]() { return shows(30, 445, Grass); }))
        << "the grass did not follow the resize: " << at(30, 445);
    EXPECT_TRUE(shows(30, 420, Sky)) << at(30, 420);
    EXPECT_TRUE(shows(400, 590, Grass)) << at(400, 590);
    EXPECT_TRUE(shows(400, 10, Sky)) << at(400, 10);

    focusWindow();
    click(400, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(game.running()) << "a click ended the game";

    focusWindow();
    tap(XK_Escape);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(30), status)) << "Escape did not end the game";
    ASSERT_TRUE(WIFEXITED(status)) << "the game ended on signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The menu on a 1280 x 720 window (one design unit per pixel): two buttons of 320 x 56, 16 apart,
// centred 48 above the bottom; the selector frame reaches 8 beyond the focused button.
constexpr int FrameX = 474;
constexpr int FirstButtonY = 572;
constexpr int SecondButtonY = 644;

TEST_F(TitleScreenInputTest, TheMenuFollowsTheKeysOpensTheOptionsWindowRestartsInTheChosenLanguageAndQuits)
{
    ASSERT_TRUE(
        waitUntil(std::chrono::seconds(30), [this]() { return shows(FrameX, FirstButtonY, Selector); }))
        << "no selector around the first button: " << at(FrameX, FirstButtonY);
    EXPECT_FALSE(shows(FrameX, SecondButtonY, Selector));

    focusWindow();
    tap(XK_Down);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10),
                          [this]() {
                              return shows(FrameX, SecondButtonY, Selector) &&
                                     !shows(FrameX, FirstButtonY, Selector);
                          }))
        << "the selector did not move down: " << at(FrameX, FirstButtonY) << " " << at(FrameX, SecondButtonY);
    tap(XK_Up);
    EXPECT_TRUE(
        waitUntil(std::chrono::seconds(10), [this]() { return shows(FrameX, FirstButtonY, Selector); }));

    // Enter on the language button: the options window opens over the title; its frame's left
    // border crosses row 400 a few pixels left of x = 150.
    auto popupShown = [this]() { return borderIn(WindowBorder, 400, 100, 200); };
    EXPECT_FALSE(popupShown());
    tap(XK_Return);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10), popupShown)) << "no window frame";
    tap(XK_Escape);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10), [&]() { return !popupShown(); }))
        << "Escape did not close the window";
    EXPECT_TRUE(game.running()) << "Escape in the window ended the game";

    // The window's list opens on the language in use, English, the second; the third restarts the
    // title.
    tap(XK_Return);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), popupShown));
    tap(XK_Down);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tap(XK_Return);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(20),
                          [this]() { return shows(30, 15, Sky) && shows(FrameX, FirstButtonY, Selector); }))
        << "the title did not come back: " << at(30, 15);

    // The close button ends the game.
    tap(XK_Down);
    ASSERT_TRUE(
        waitUntil(std::chrono::seconds(10), [this]() { return shows(FrameX, SecondButtonY, Selector); }));
    tap(XK_Return);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(30), status)) << "the close button did not end the game";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The profile in the same save root holds the chosen language, the third of de, en, es, fr, ja.
    qvutil::initPlatformDirectories();
    game::UserProfile::destroyInstance();
    EXPECT_EQ(game::UserProfile::getInstance()->getProperties().getString("language.selected"), "es");
    game::UserProfile::destroyInstance();
}

// The game on a window of 800 x 500, the design space's own shape: 1152 x 720 units at a scale of
// 0.6944 pixels per unit.
class ShortWindowTest : public TitleScreenInputTest {
protected:
    static constexpr float Scale = 800.0f / 1152.0f;

    void prepareProfile() override
    {
        qvutil::initPlatformDirectories();
        game::UserProfile::destroyInstance();
        game::UserProfile* profile = game::UserProfile::getInstance();
        // Windowed: the default, full screen, takes the screen's own mode.
        profile->setWindowMode(0);
        profile->setResolutionWidth(800);
        profile->setResolutionHeight(500);
        ASSERT_TRUE(profile->save());
        game::UserProfile::destroyInstance();
    }

    // A distance in design units as window pixels.
    static int px(float units) { return int(std::lround(units * Scale)); }
};

// The options window is centred in the 1152 units of the design width: 980 units wide, its
// frame's border lines a few units outside x = 86 and x = 1066 on the row 400 units below the top.
TEST_F(ShortWindowTest, TheOptionsWindowFitsTheShortWindowAndEscapeClosesIt)
{
    XWindowAttributes attrs;
    ASSERT_TRUE(XGetWindowAttributes(dpy, window, &attrs));
    ASSERT_EQ(attrs.width, 800);
    ASSERT_EQ(attrs.height, 500);
    // The grass covers 28 % of 500 pixels: row 359 is the last of the sky.
    const int aboveGrass = 359;
    ASSERT_TRUE(waitUntil(
        std::chrono::seconds(30),
        [this, aboveGrass]() { return shows(30, aboveGrass, Sky) && shows(30, aboveGrass + 2, Grass); }))
        << at(30, aboveGrass) << " " << at(30, aboveGrass + 2);

    auto windowShown = [this]() { return borderIn(WindowBorder, px(400), px(50), px(120)); };
    focusWindow();
    tap(XK_Return);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), windowShown)) << "no window frame";
    // Its right edge stays inside the window.
    EXPECT_TRUE(borderIn(WindowBorder, px(400), px(1030), px(1110)));

    tap(XK_Escape);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10), [&]() { return !windowShown(); }))
        << "the window stayed open";
    EXPECT_TRUE(game.running());
    tap(XK_Escape);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(30), status));
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
