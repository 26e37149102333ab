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
#include <functional>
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

    // The key, then at least that long and a few of the game's frames.
    void key(KeySym sym, int waitMs = 400)
    {
        focusWindow();
        tap(sym);
        settle(waitMs);
    }
    // Whether the window's middle changes clearly from `before` within a minute.
    bool middleChanges(const vhtest::Picture& before, int pixels)
    {
        return waitUntil(std::chrono::seconds(60), [&]() {
            return vhtest::changedIn(before, vhtest::grab(*this), 300, 150, 1000, 600) > pixels;
        });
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
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
            return vhtest::menuColumnTop(*this) >= 0;
        })) << "no main menu";
        settle(2000);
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
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return windowShown(); }))
            << "no options window";
        settle(800);
    }
    // Whether the profile on disk shows the change within a minute (the game writes it when the
    // window closes, between its frames).
    bool profileShows(const std::function<bool(game::UserProfile&)>& change)
    {
        const bool shown = waitUntil(std::chrono::seconds(60), [&]() {
            qvutil::initPlatformDirectories();
            game::UserProfile::destroyInstance();
            return change(*game::UserProfile::getInstance());
        });
        game::UserProfile::destroyInstance();
        return shown;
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
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !windowShown(); }))
        << "the options window stays";
    EXPECT_TRUE(profileShows([](game::UserProfile& p) { return !p.isAudioEnabled(); }))
        << "the sound is on in the profile file";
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
    waitUntil(std::chrono::seconds(60), [&]() { return geometry() != std::make_pair(Width, Height); });
    settle(1000);
    const std::pair<int, int> resizable = geometry();
    EXPECT_EQ(resizable, std::make_pair(Width * 3 / 4, Height * 3 / 4)) << "three quarters of the screen";
    vhtest::keepShot(*this, "window_mode_question");
    key(XK_Left);
    key(XK_Return, 1500);

    // Exclusive full screen, then the question runs out after 15 seconds.
    key(XK_Return, 800);
    key(XK_Down);
    key(XK_Return, 1500);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return geometry() == std::make_pair(Width, Height);
    })) << "no full screen";
    vhtest::keepShot(*this, "full_screen_question");
    // The question counts 15 s of the game's time down: on a loaded machine its frames may come
    // slowly, so the bound is generous.
    EXPECT_TRUE(waitUntil(std::chrono::seconds(120), [&]() { return geometry() == resizable; }))
        << "the countdown did not bring the resizable window back";
    settle(1000);
    vhtest::keepShot(*this, "window_mode_reverted");
    key(XK_Escape, 1500);
    EXPECT_TRUE(profileShows([](game::UserProfile& p) { return p.getWindowMode() == 3; }))
        << "the profile file does not hold the resizable window";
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
    const vhtest::Picture page = vhtest::grab(*this);
    key(XK_Return, 800);
    ASSERT_TRUE(middleChanges(page, 3000)) << "the language list did not open";
    settle(800);
    vhtest::keepShot(*this, "language_list");
    const vhtest::Picture list = vhtest::grab(*this);
    key(XK_Up);
    ASSERT_TRUE(middleChanges(list, 200)) << "Up did not move in the language list";
    settle(800);
    vhtest::keepShot(*this, "language_chosen");
    key(XK_Return, 0);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return !windowShown() && vhtest::menuColumnTop(*this) >= 0;
    })) << "the main menu did not come back";
    settle(3000);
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
    EXPECT_TRUE(profileShows([](game::UserProfile& p) {
        return p.getProperties().getString("language.selected") == "de";
    })) << "the profile file does not hold German";
    game::UserProfile* profile = profileOnDisk();
    EXPECT_EQ(profile->getProperties().getString("language.selected"), "de");
    game::UserProfile::destroyInstance();
}

} // namespace
