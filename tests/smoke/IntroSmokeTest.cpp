// The real executable on an X server of its own, from its first frame: the autosave disclaimer
// shows in the first picture read from the window; a key pressed before the continue prompt has
// appeared does nothing; a key after it fades to black within 1.2 s (of the game's frames), then
// the maker's logo shows in the middle of the window, then the landscape of the main menu. The
// profile in the test's save root counts one more start.
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/support/TempSaveRoot.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using vhtest::readArea;
using vhtest::waitUntil;

// On 1280 x 720 the design space is drawn one unit per pixel: the save icon in the middle column,
// the prompt's line below the disclaimer, the logo's word mark across the middle.
constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int PromptTop = 520;
constexpr int PromptHeight = 34;

class IntroSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void SetUp() override
    {
        // A profile that has counted three starts already.
        qvutil::initPlatformDirectories();
        game::UserProfile::destroyInstance();
        game::UserProfile* profile = game::UserProfile::getInstance();
        for (int i = 0; i < 3; ++i) {
            profile->incrementNumberOfStarts();
        }
        startsBefore = profile->getProperties().get<int>("number_of_starts", -1);
        ASSERT_TRUE(profile->save());
        game::UserProfile::destroyInstance();
        const std::string failure = startGame(VH_GAME_EXE);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    void TearDown() override { game.stop(SIGKILL); }

    bool iconShown() { return readArea(*this, Width / 2 - 60, 0, 120, Height).blue; }
    int promptBrightness()
    {
        return readArea(*this, Width / 2 - 200, PromptTop, 400, PromptHeight).brightest;
    }
    int screenBrightness() { return readArea(*this, 0, 0, Width, Height).brightest; }

    vhtest::TempSaveRoot saveRoot;
    int startsBefore = 0;
};

TEST_F(IntroSmokeTest, DisclaimerThenAKeyFadesToTheLogoAndTheMenuAndTheStartIsCounted)
{
    // The first picture the window shows is the disclaimer.
    ASSERT_TRUE(waitUntil(std::chrono::seconds(30), [this]() { return screenBrightness() > 8; }))
        << "the window stayed black";
    EXPECT_TRUE(iconShown()) << "the first picture has no save icon";

    // A key while the prompt is still dark does nothing. When the prompt came up too soon after
    // the key to tell which came first, the check below is not conclusive and is left out.
    focusWindow();
    const bool promptDark = promptBrightness() < 16;
    tap(XK_Return);
    // The game reads input at the start of every frame; a prompt still dark once two frames that
    // began after the key have been drawn (its fade-in would have lit it within 45 ms) means the
    // key came before the prompt.
    settle(std::chrono::milliseconds(150), 2);
    const bool stillDark = promptBrightness() < 16;
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return promptBrightness() > 100; }))
        << "the continue prompt never showed";
    if (promptDark && stillDark) {
        settle(1500);
        EXPECT_TRUE(iconShown()) << "a key before the prompt left the disclaimer";
    }

    // A key now: black within 1.2 s of the frame that took it, which is the first one to begin
    // after the key. On a loaded machine the frames come late, not the fade: black shows by the
    // end of the first frame begun 1.2 s after that one.
    focusWindow();
    const auto pressed = Clock::now();
    tap(XK_Return);
    // The disclaimer's part of the window, every second pixel, read every 10 ms.
    bool black = false;
    while (!black && Clock::now() - pressed < std::chrono::seconds(60)) {
        black = readArea(*this, 260, 260, 760, 300, 2).brightest < 16;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto blackSeen = Clock::now();
    ASSERT_TRUE(black) << "no fade to black";
    const auto taken = frameBegunAfter(pressed);
    ASSERT_TRUE(taken) << "no frame took the key";
    std::optional<FrameTimes> due;
    waitUntil(std::chrono::seconds(60), [&]() {
        due = frameBegunAfter(taken->begin + std::chrono::milliseconds(1200));
        return due.has_value() || blackSeen < taken->begin + std::chrono::milliseconds(1200);
    });
    const auto deadline = due ? due->end : taken->begin + std::chrono::milliseconds(1200);
    // The read that saw black comes up to 10 ms after the frame that showed it.
    EXPECT_LE(blackSeen, deadline + std::chrono::milliseconds(30))
        << "black " << std::chrono::duration_cast<std::chrono::milliseconds>(blackSeen - taken->begin).count()
        << " ms after the frame that took the key";
    EXPECT_LT(screenBrightness(), 16);

    // The logo in the middle of the window, nothing near the edges.
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return readArea(*this, Width / 2 - 300, Height / 2 - 60, 600, 120).brightest > 120;
    })) << "no logo in the middle";
    EXPECT_LT(readArea(*this, 0, 0, Width, 150).brightest, 8) << "the logo reaches the top";
    EXPECT_FALSE(iconShown());

    // Then the main menu's landscape: its sky lights the window's top.
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return readArea(*this, 0, 0, Width, 60).brightest > 200;
    })) << "no landscape after the logo";

    // Closed the way a window manager closes it.
    Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XEvent close;
    std::memset(&close, 0, sizeof(close));
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = protocols;
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(deleteWindow);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &close);
    XFlush(dpy);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(30), status)) << "closing the window did not end the game";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    qvutil::initPlatformDirectories();
    game::UserProfile::destroyInstance();
    EXPECT_EQ(game::UserProfile::getInstance()->getProperties().get<int>("number_of_starts", -1),
              startsBefore + 1);
    game::UserProfile::destroyInstance();
}

} // namespace
