// The real executable on an X server of its own (so that no other test can take the keyboard
// focus): the title screen's sky and grass where a person would see them, before and after the
// window is resized from outside, a click that leaves the game running and Escape, sent with
// XTest to the focused window, that ends it with exit code 0; and the title's menu driven by keys:
// the selector follows the focus, the language list opens and closes, choosing a language
// restarts the title and stores the choice, and the close button ends the game. On a window of
// 800 x 500, the list opens in its popup frame over the sharp title, scrolls to the focused entry
// and takes the wheel.
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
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
// The border line of the popup frame that holds the language list.
const Rgb PopupBorder{170, 120, 60};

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

    // Whether the popup frame's border shows in row y between x0 and x1.
    bool popupBorderIn(int y, int x0, int x1)
    {
        for (int x = x0; x < x1; ++x) {
            if (at(x, y).near(PopupBorder, 12)) {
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

TEST_F(TitleScreenInputTest, TheMenuFollowsTheKeysOpensTheLanguageListRestartsInTheChosenLanguageAndQuits)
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

    // Enter on the language button: the list opens in the popup frame over the title, which stays
    // sharp behind it. The grass begins 201.6 units (and pixels) above the bottom, so row 517 is
    // the last of the sky; the popup's left border crosses row 360 left of the middle.
    const int aboveGrass = 517;
    EXPECT_TRUE(shows(30, aboveGrass, Sky)) << at(30, aboveGrass);
    auto popupShown = [this]() { return popupBorderIn(360, 380, 480); };
    EXPECT_FALSE(popupShown());
    tap(XK_Return);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10), popupShown)) << "no popup frame";
    EXPECT_TRUE(shows(30, aboveGrass, Sky)) << "the title behind the popup changed: " << at(30, aboveGrass);
    tap(XK_Escape);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10), [&]() { return !popupShown(); }))
        << "Escape did not close the list";
    EXPECT_TRUE(game.running()) << "Escape in the list ended the game";

    // The second language of the list restarts the title.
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

    // The profile in the same save root holds the chosen language, the second of de, en, es, fr, ja.
    qvutil::initPlatformDirectories();
    game::UserProfile::destroyInstance();
    EXPECT_EQ(game::UserProfile::getInstance()->getProperties().getString("language.selected"), "en");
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

// The language list is centred: a panel of 408 x 290 units whose view (its scroll layer) shows
// 250 units of the entries from 235 units below the top; each entry is 56 high, 72 after the one
// before, with 8 units of room for the selector's frame above the first. The frame's top edge of
// entry k lies 235 + 72 k − scroll units below the window's top.
constexpr float ViewTop = 235.0f;
constexpr float ViewBottom = 485.0f;
constexpr float EntryPitch = 72.0f;
// A column through the middle of the entries.
constexpr float ListMiddle = 576.0f;
// A column through the scroll bar, right of the entries.
constexpr float ScrollBarColumn = 748.0f;

TEST_F(ShortWindowTest, TheListLeavesTheTitleSharpScrollsToTheFocusedEntryAndTakesTheWheel)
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

    // Opening the list leaves the title sharp: a popup takes the input but covers nothing.
    focusWindow();
    tap(XK_Return);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), [this]() {
        return popupBorderIn(px(360), px(330), px(480));
    })) << "no popup frame";
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(shows(30, aboveGrass, Sky)) << at(30, aboveGrass);

    // The frame around the focused first entry stands at the view's top.
    const int viewTop = px(ViewTop);
    const int viewBottom = px(ViewBottom);
    const int column = px(ListMiddle);
    auto frameTop = [this, viewTop, viewBottom, column]() {
        return firstRowShowing(column, viewTop, viewBottom, Selector);
    };
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), [&]() { return std::abs(frameTop() - viewTop) <= 2; }))
        << "the first entry's frame is at " << frameTop();

    // Down past the last entry the view shows whole: the list scrolls to its end, 110 units (360 of
    // content in a view of 250), and the fourth entry's frame shows inside the view.
    for (int i = 0; i < 3; ++i) {
        tap(XK_Down);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    const int scrolledToEnd = px(ViewTop + 3 * EntryPitch - 110.0f);
    EXPECT_TRUE(
        waitUntil(std::chrono::seconds(10), [&]() { return std::abs(frameTop() - scrolledToEnd) <= 2; }))
        << "the fourth entry's frame is at " << frameTop() << ", not " << scrolledToEnd;
    const int atEnd = frameTop();
    ASSERT_GT(atEnd, viewTop);
    ASSERT_LT(atEnd, viewBottom);

    // Each wheel step moves the list by 20 units: 13.9 pixels.
    moveTo(px(ScrollBarColumn), px((ViewTop + ViewBottom) / 2));
    wheel(4);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(5),
                          [&]() { return std::abs(frameTop() - (atEnd + 20.0f * Scale)) <= 1.5f; }))
        << "one step up moved the frame from " << atEnd << " to " << frameTop();
    wheel(4);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(5),
                          [&]() { return std::abs(frameTop() - (atEnd + 40.0f * Scale)) <= 1.5f; }))
        << "two steps up moved the frame from " << atEnd << " to " << frameTop();
    wheel(5);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(5),
                          [&]() { return std::abs(frameTop() - (atEnd + 20.0f * Scale)) <= 1.5f; }))
        << "a step down left the frame at " << frameTop();

    // Escape closes the list.
    tap(XK_Escape);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10), [this]() {
        return !popupBorderIn(px(360), px(330), px(480));
    })) << "the list stayed open";
    EXPECT_TRUE(game.running());
    tap(XK_Escape);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(30), status));
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
