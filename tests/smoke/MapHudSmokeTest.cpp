// The map's HUD in the real executable on an X server of its own, driven with XTest from the main
// menu into "starter": the first autosave shows the save icon at the bottom left and lands in the
// save folder; the welcome conversation's panel covers the map's centre until Return has typed,
// advanced and closed it; the in-game key opens the in-game window (its frame's pixels) and Escape
// closes it; the toolbar's build button opens the build window; Space shows the large "x5" at the
// centre and a second Space takes it away; and a build key rebound in the profile opens the build
// window. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/SaveFolderWalk.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
// The engine's key code of K, the build menu's key in the test's profile.
constexpr int KeyCodeK = 134;

struct Shot {
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[std::size_t(y * Width + x) * 3]; }
};

class MapHudSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    Shot grab()
    {
        Shot shot;
        int rx = 0;
        int ry = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child);
        XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), rx, ry, Width, Height, AllPlanes, ZPixmap);
        if (!image) {
            return shot;
        }
        shot.rgb.resize(std::size_t(Width * Height * 3));
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &shot.rgb[std::size_t(y * Width + x) * 3];
                out[0] = static_cast<unsigned char>((pixel >> 16) & 0xff);
                out[1] = static_cast<unsigned char>((pixel >> 8) & 0xff);
                out[2] = static_cast<unsigned char>(pixel & 0xff);
            }
        }
        XDestroyImage(image);
        return shot;
    }

    void keep(const std::string& name)
    {
        const char* folder = std::getenv("VH_SMOKE_SHOTS");
        if (!folder || !*folder) {
            return;
        }
        const Shot shot = grab();
        std::ofstream out(std::string(folder) + "/hud_" + name + ".ppm", std::ios::binary);
        out << "P6\n" << Width << " " << Height << "\n255\n";
        out.write(reinterpret_cast<const char*>(shot.rgb.data()), std::streamsize(shot.rgb.size()));
    }

    // The share of pixels in the rectangle that differ between two shots.
    static double changed(const Shot& a, const Shot& b, int x0, int y0, int w, int h)
    {
        if (a.rgb.empty() || a.rgb.size() != b.rgb.size()) {
            return -1.0;
        }
        int count = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const unsigned char* p = a.at(x, y);
                const unsigned char* q = b.at(x, y);
                count += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ? 1 : 0;
            }
        }
        return double(count) / double(w * h);
    }

    fs::path saveGames() const
    {
        return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
    }

    bool anySave() const { return vhtest::hasFileNamedBelow(saveGames(), game::SaveGame::ThumbnailFileName); }

    // The save icon's blue body in the bottom left corner.
    bool saveIconShown() { return vhtest::readArea(*this, 8, Height - 130, 80, 80, 2).blue; }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(MapHudSmokeTest, TheHudOfStarterAnswersItsKeysAndItsToolbar)
{
    // The build menu on K instead of B.
    qvutil::initPlatformDirectories();
    game::UserProfile::destroyInstance();
    game::UserProfile::getInstance()->getProperties().set<int>("keybinding.keyboard_build_menu", KeyCodeK);
    game::UserProfile::getInstance()->save();
    game::UserProfile::destroyInstance();

    // Into "starter"; the first autosave shows the save icon meanwhile. The whole window is read
    // while the loading view may show; the icon's corner, which is quick to read, at each look: the
    // icon shows for about a second and a half.
    bool iconSeen = false;
    const std::string failure = vhtest::startNewGame(*this, VH_GAME_EXE, {}, [&]() {
        iconSeen = iconSeen || saveIconShown();
        return anySave();
    });
    const bool saved = failure.empty();
    // The save's file may come before the icon's first frame on a busy machine: the icon shows
    // from the save's start until its pulse and its fade have run (a second and a half of the
    // game's clock), so it shows within a few of the game's frames after the file came. Three
    // seconds of the game's clock is the bound, however slowly its frames come.
    const auto savedAt = std::chrono::steady_clock::now();
    waitUntil(std::chrono::seconds(120), [&]() {
        iconSeen = iconSeen || saveIconShown();
        return iconSeen || playedSince(savedAt) > 3.0;
    });
    keep("first_save");
    ASSERT_TRUE(saved) << failure;
    EXPECT_TRUE(iconSeen) << "no save icon at the bottom left";

    // Space on the map: "x5" at the centre, a second Space takes it away. (The label shows only on
    // a change to 5: the speed is read first.)
    settle(3000);
    keep("map");

    // The welcome conversation's panel covers the centre until Return closes it.
    const Shot beforeReturns = grab();
    bool closed = false;
    waitUntil(std::chrono::seconds(60), [&]() {
        focusWindow();
        tap(XK_Return);
        settle(900);
        closed = changed(beforeReturns, grab(), Width / 2 - 200, Height / 2 - 150, 400, 300) > 0.3;
        return closed;
    });
    keep("after_dialogue");
    EXPECT_TRUE(closed) << "the conversation's panel did not go";
    settle(1000);
    const Shot bare = grab();
    // A window over the centre of the map, or none, within a minute.
    auto centreCovered = [&](bool covered) {
        return waitUntil(std::chrono::seconds(60), [&]() {
            return (changed(bare, grab(), Width / 2 - 300, Height / 2 - 150, 600, 300) > 0.3) == covered;
        });
    };

    tap(XK_m);
    EXPECT_TRUE(centreCovered(true)) << "no in-game window";
    settle(1200);
    keep("ingame_menu");
    tap(XK_Escape);
    EXPECT_TRUE(centreCovered(false)) << "Escape left it open";
    settle(1200);

    // The toolbar's build button, the lowest of the column at the bottom right.
    click(Width - 40, Height - 40);
    EXPECT_TRUE(centreCovered(true)) << "no build window";
    settle(1200);
    keep("build_menu_by_click");
    tap(XK_Escape);
    EXPECT_TRUE(centreCovered(false)) << "Escape left the build window open";
    settle(1200);

    // The rebound key.
    tap(XK_k);
    EXPECT_TRUE(centreCovered(true)) << "K opened nothing";
    settle(1200);
    keep("build_menu_by_key");
    tap(XK_Escape);
    EXPECT_TRUE(centreCovered(false)) << "Escape left the build window open";
    settle(1200);

    // The label is white: count the near-white pixels at the centre.
    // Only the centre is read, which is quick also on a busy machine: at fast forward the label
    // shows for about a second.
    auto whiteAtCentre = [this]() {
        const vhtest::ScreenPicture centre =
            vhtest::grabArea(*this, Width / 2 - 60, Height / 2 - 40, 120, 80);
        int white = 0;
        for (std::size_t i = 0; i + 2 < centre.rgb.size(); i += 3) {
            const unsigned char* p = &centre.rgb[i];
            white += (p[0] > 225 && p[1] > 225 && p[2] > 225) ? 1 : 0;
        }
        return white;
    };
    // The speed indicator at the top right tells the speed: at 5 already, a Space goes back to 1.
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::shownSpeed(*this) != 0; }))
        << "no speed indicator";
    if (vhtest::shownSpeed(*this) == 5) {
        tap(XK_space);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::shownSpeed(*this) == 1; }))
            << "Space did not go back to the normal speed";
        settle(3000);
    }
    const int calmWhite = whiteAtCentre();
    tap(XK_space);
    const bool labelShown =
        waitUntil(std::chrono::seconds(60), [&]() { return whiteAtCentre() > calmWhite + 150; });
    keep("fast_forward");
    EXPECT_TRUE(labelShown) << "no x5 at the centre";
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::shownSpeed(*this) == 5; }))
        << "the speed indicator does not show fast forward";
    tap(XK_space);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::shownSpeed(*this) == 1; }))
        << "the second Space did not go back to the normal speed";
    settle(300);
    EXPECT_LT(whiteAtCentre(), calmWhite + 150) << "the label stayed";
}

} // namespace
