// The settings page from the real main menu, on an X server of its own, driven with XTest: sound
// switched off and the music slider moved are in the profile file once the window is closed; the
// window mode set to a resizable window and then to exclusive full screen, whose keep-changes
// question runs out and brings the resizable window back (its X geometry) with the profile still
// saying so; and "Deutsch" chosen in the language list, which brings the main menu back in German
// and stores "de". With VH_SMOKE_SHOTS set to a folder, the screen is kept there at each step.
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using vhtest::Rgb;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
// The window frame's border line crosses row 400 a few pixels left of x = 150.
const Rgb WindowBorder{196, 150, 70};
constexpr int BorderRow = 400;

class SettingsSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void key(KeySym sym, int waitMs = 400)
    {
        focusWindow();
        tap(sym);
        pause(waitMs);
    }

    // From the start to the main menu, whose buttons have all come in.
    void enterMenu()
    {
        const std::string failure = startGame(VH_GAME_EXE);
        ASSERT_TRUE(failure.empty()) << failure;
        vhtest::passDisclaimer(*this, std::chrono::seconds(60));
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
            return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200;
        })) << "no landscape";
        focusWindow();
        tap(XK_Return);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(30), [this]() {
            return vhtest::menuColumnTop(*this) >= 0;
        })) << "no main menu";
        pause(2000);
    }
    bool windowShown()
    {
        for (int x = 100; x < 200; ++x) {
            if (at(x, BorderRow).near(WindowBorder, 14)) {
                return true;
            }
        }
        return false;
    }
    // Options, under New game; its settings page opens on the language row.
    void openOptions()
    {
        key(XK_Down, 300);
        key(XK_Return, 0);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(10), [this]() { return windowShown(); }))
            << "no options window";
        pause(800);
    }
    // The profile as the game left it on disk.
    game::UserProfile* profileOnDisk()
    {
        game.stop(SIGKILL);
        qvutil::initPlatformDirectories();
        game::UserProfile::destroyInstance();
        return game::UserProfile::getInstance();
    }
    std::pair<int, int> geometry()
    {
        XWindowAttributes attrs;
        XGetWindowAttributes(dpy, window, &attrs);
        return {attrs.width, attrs.height};
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(SettingsSmokeTest, SoundOffAndTheMusicVolumeReachTheProfileFile)
{
    ASSERT_NO_FATAL_FAILURE(enterMenu());
    ASSERT_NO_FATAL_FAILURE(openOptions());
    // With mouse and keyboard the rows that take the focus are: language, border scrolling,
    // window mode, resolution, vertical sync, sound, then the six volumes.
    for (int i = 0; i < 5; ++i) {
        key(XK_Down, 300);
    }
    key(XK_Return);
    key(XK_Down);
    for (int i = 0; i < 5; ++i) {
        key(XK_Left, 200);
    }
    vhtest::keepShot(*this, "settings_sound_off");
    key(XK_Escape, 1500);
    EXPECT_FALSE(windowShown());
    game::UserProfile* profile = profileOnDisk();
    EXPECT_FALSE(profile->isAudioEnabled());
    // Five steps of 0.01 (a loaded machine may repeat a key once).
    EXPECT_LT(profile->getVolumeMusic(), 0.955f);
    EXPECT_GE(profile->getVolumeMusic(), 0.93f);
    game::UserProfile::destroyInstance();
}

TEST_F(SettingsSmokeTest, FullScreenRunsOutAndTheResizableWindowComesBack)
{
    ASSERT_NO_FATAL_FAILURE(enterMenu());
    ASSERT_EQ(geometry(), std::make_pair(Width, Height));
    ASSERT_NO_FATAL_FAILURE(openOptions());
    // The window mode row; its list opens on the mode in use, full screen; Up takes the
    // resizable window, which asks (the old mode was full screen): Left to yes keeps it.
    key(XK_Down, 300);
    key(XK_Down, 300);
    key(XK_Return, 800);
    vhtest::keepShot(*this, "window_mode_list");
    key(XK_Up);
    key(XK_Return, 1500);
    const std::pair<int, int> resizable = geometry();
    EXPECT_EQ(resizable, std::make_pair(Width * 3 / 4, Height * 3 / 4)) << "three quarters of the screen";
    vhtest::keepShot(*this, "window_mode_question");
    key(XK_Left);
    key(XK_Return, 1500);

    // Exclusive full screen, then the question runs out after 15 seconds.
    key(XK_Return, 800);
    key(XK_Down);
    key(XK_Return, 1500);
    EXPECT_EQ(geometry(), std::make_pair(Width, Height));
    vhtest::keepShot(*this, "full_screen_question");
    EXPECT_TRUE(waitUntil(std::chrono::seconds(25), [&]() { return geometry() == resizable; }))
        << "the countdown did not bring the resizable window back";
    pause(1000);
    vhtest::keepShot(*this, "window_mode_reverted");
    key(XK_Escape, 1500);
    game::UserProfile* profile = profileOnDisk();
    EXPECT_EQ(profile->getWindowMode(), 3);
    game::UserProfile::destroyInstance();
}

TEST_F(SettingsSmokeTest, DeutschBringsTheMenuBackInGerman)
{
    ASSERT_NO_FATAL_FAILURE(enterMenu());
    const vhtest::Picture english = vhtest::grab(*this);
    ASSERT_NO_FATAL_FAILURE(openOptions());
    // The language list opens on English; Up takes Deutsch, the first of de, en, es, fr, ja.
    key(XK_Return, 800);
    vhtest::keepShot(*this, "language_list");
    key(XK_Up);
    key(XK_Return, 0);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(30), [this]() {
        return !windowShown() && vhtest::menuColumnTop(*this) >= 0;
    })) << "the main menu did not come back";
    pause(3000);
    const vhtest::Picture german = vhtest::grab(*this);
    vhtest::keepShot(*this, "menu_german");
    // The buttons' words differ; the landscape behind them moves, so only the button column counts.
    int differing = 0;
    for (int y = Height / 2; y < Height; y += 2) {
        for (int x = 40; x < 320; x += 2) {
            const unsigned char* a = english.at(x, y);
            const unsigned char* b = german.at(x, y);
            differing += (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) > 120;
        }
    }
    EXPECT_GT(differing, 200) << "the menu's buttons look as in English";
    game::UserProfile* profile = profileOnDisk();
    EXPECT_EQ(profile->getProperties().getString("language.selected"), "de");
    game::UserProfile::destroyInstance();
}

} // namespace
