// The game's toolkit on the real title screen, on an X server of its own, driven with XTest: the
// language list opens in the popup frame (its border line read back from the screen) over the
// title, a click beside the popup closes it and so does Escape, and each time the read-back shows
// the title with its menu again.
#include "tests/smoke/IntroScreens.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

namespace {

using vhtest::Rgb;
using vhtest::waitUntil;

const Rgb Sky{120, 171, 219};
const Rgb Selector{255, 214, 0};
const Rgb PopupBorder{170, 120, 60};

// The 1280 x 720 window shows the design space at one unit per pixel: the popup (about 410 x 290)
// is centred, its border line a few pixels outside its left edge near x = 430 and above its top
// edge near y = 210; the first menu button's selector frame crosses (474, 572).
constexpr int BorderRow = 360;
constexpr int BorderColumn = 640;
constexpr int FrameX = 474;
constexpr int FirstButtonY = 572;

class TitleToolkitSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void SetUp() override
    {
        const std::string failure = startGame(VH_GAME_EXE);
        ASSERT_TRUE(failure.empty()) << failure;
        // The intro's disclaimer and logo come first.
        ASSERT_TRUE(vhtest::passDisclaimer(*this, std::chrono::seconds(60))) << "the intro did not pass";
    }
    void TearDown() override { game.stop(SIGKILL); }

    // The border line of the popup on its left side and above it.
    bool popupShown()
    {
        bool left = false;
        for (int x = 380; x < 480 && !left; ++x) {
            left = at(x, BorderRow).near(PopupBorder, 12);
        }
        return left && firstRowShowing(BorderColumn, 150, 260, PopupBorder) >= 0;
    }
    bool titleShown() { return shows(30, 15, Sky) && shows(FrameX, FirstButtonY, Selector); }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(TitleToolkitSmokeTest, TheLanguageListOpensInThePopupFrameAndAClickBesideItOrEscapeClosesIt)
{
    ASSERT_TRUE(waitUntil(std::chrono::seconds(30), [this]() { return titleShown(); }))
        << "no title: " << at(30, 15) << " " << at(FrameX, FirstButtonY);
    EXPECT_FALSE(popupShown());

    focusWindow();
    tap(XK_Return);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), [this]() { return popupShown(); })) << "no popup frame";
    // The title stays visible around the popup.
    EXPECT_TRUE(shows(30, 15, Sky)) << at(30, 15);

    // A click beside the popup, on the sky, closes it and leaves the game running.
    click(100, 100);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10), [this]() { return !popupShown() && titleShown(); }))
        << "the click beside the popup did not close it";
    EXPECT_TRUE(game.running());

    focusWindow();
    tap(XK_Return);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), [this]() { return popupShown(); })) << "no popup frame";
    tap(XK_Escape);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(10), [this]() { return !popupShown() && titleShown(); }))
        << "Escape did not close the popup";
    EXPECT_TRUE(game.running()) << "Escape in the popup ended the game";

    tap(XK_Escape);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(30), status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
