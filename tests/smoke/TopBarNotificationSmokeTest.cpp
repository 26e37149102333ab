// The map's HUD in the real executable on an X server of its own, driven with XTest: a fresh save
// root, the main menu's Start and the first scenario ("starter"), then the top information bar
// (its pixels at the top centre, the food entry's tooltip after a rest of the pointer and gone when
// the pointer leaves, the speed indicator's "×5" label on a click and gone on the next) and the
// notification area (the first quest's ticket, posted under the scenario's title card, resting as
// its icon at the top left, which opens the in-game window at the quests; Escape closes it).
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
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

#include <algorithm>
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

class MapHudSmoke : public ::testing::Test, protected vhtest::XTestGame {
public:
    void TearDown() override { game.stop(SIGKILL); }

    struct Picture {
        std::vector<vhtest::Rgb> pixels;
        const vhtest::Rgb& at(int x, int y) const { return pixels[std::size_t(y * Width + x)]; }
    };
    // The whole window in one read.
    Picture grab()
    {
        Picture picture;
        int rx = 0;
        int ry = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child);
        XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), rx, ry, Width, Height, AllPlanes, ZPixmap);
        if (!image) {
            return picture;
        }
        picture.pixels.resize(std::size_t(Width * Height));
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                picture.pixels[std::size_t(y * Width + x)] =
                    vhtest::Rgb{int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
            }
        }
        XDestroyImage(image);
        return picture;
    }
    void shot(const std::string& name, const Picture& picture)
    {
        const char* folder = std::getenv("VH_SMOKE_SHOTS");
        if (!folder || !*folder || picture.pixels.empty()) {
            return;
        }
        std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << Width << " " << Height << "\n255\n";
        for (const vhtest::Rgb& c : picture.pixels) {
            const unsigned char rgb[3] = {(unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b};
            out.write(reinterpret_cast<const char*>(rgb), 3);
        }
    }
    void shot(const std::string& name) { shot(name, grab()); }

    fs::path saveGames() const
    {
        return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
    }
    bool hasAutosave() const
    {
        return vhtest::hasFileNamedBelow(saveGames(), game::SaveGame::ThumbnailFileName);
    }

    // From the first frame to the running map of "starter": the intro, the menu's Start, the
    // first scenario and the loading view, until the map's first autosave is written.
    void startStarter()
    {
        const std::string failure =
            vhtest::startNewGame(*this, VH_GAME_EXE, {}, [this]() { return hasAutosave(); });
        ASSERT_TRUE(failure.empty()) << failure;
        // The welcome conversation darkens the map until Return has closed it.
        ASSERT_TRUE(vhtest::closeConversations(*this)) << "a conversation stays over the map";
        settle(1500);
    }

    vhtest::TempSaveRoot saveRoot;
};

// The pixels of the bar's dark strip in the top centre of the window.
int barPixels(const MapHudSmoke::Picture& picture)
{
    int dark = 0;
    for (int y = 25; y < 52; ++y) {
        for (int x = 380; x < 900; ++x) {
            const vhtest::Rgb& c = picture.at(x, y);
            dark += c.r + c.g + c.b < 200 ? 1 : 0;
        }
    }
    return dark;
}

// The most light yellow pixels in one column below the food entry: the tooltip frame's sides.
int tooltipFrameColumn(const MapHudSmoke::Picture& picture)
{
    int best = 0;
    for (int x = 630; x < 760; ++x) {
        int n = 0;
        for (int y = 58; y < 170; ++y) {
            const vhtest::Rgb& c = picture.at(x, y);
            n += c.r > 200 && c.g > 180 && c.b > 100 && c.b < 200 ? 1 : 0;
        }
        best = std::max(best, n);
    }
    return best;
}

// The light grey pixels in the middle of the window, where the fast-forward label shows.
int centreLabelPixels(const MapHudSmoke::Picture& picture)
{
    int white = 0;
    for (int y = 310; y < 420; ++y) {
        for (int x = 560; x < 720; ++x) {
            const vhtest::Rgb& c = picture.at(x, y);
            white +=
                std::min({c.r, c.g, c.b}) > 170 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 30
                    ? 1
                    : 0;
        }
    }
    return white;
}

// The in-game window over the whole width: its gold line under the page title across row 179 and
// its dark blue page below.
bool windowFrameShown(const MapHudSmoke::Picture& picture)
{
    // The window's gold frame: its left and right edges run down most of the window's height.
    const vhtest::Rgb gold{196, 150, 70};
    auto edgeIn = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            if (picture.at(x, y).near(gold, 14)) {
                return true;
            }
        }
        return false;
    };
    int rows = 0;
    for (int y = 150; y < 650; ++y) {
        rows += edgeIn(y, 100, 220) && edgeIn(y, 1060, 1180) ? 1 : 0;
    }
    return rows > 400;
}

class TopBarSmokeTest : public MapHudSmoke {};
class NotificationSmokeTest : public MapHudSmoke {};

TEST_F(TopBarSmokeTest, TheBarShowsItsTooltipAndTheSpeedIndicatorTogglesFastForward)
{
    ASSERT_NO_FATAL_FAILURE(startStarter());
    const Picture map = grab();
    shot("map", map);
    // The bar: a dark strip across the top centre of the green map.
    EXPECT_GT(barPixels(map), 27 * 520 / 2) << "no top bar at the top centre";
    EXPECT_LT(tooltipFrameColumn(map), 40);

    // The pointer resting on the food entry shows its tooltip below it; moving away removes it.
    moveTo(705, 38);
    Picture hover;
    waitUntil(std::chrono::seconds(60), [&]() {
        hover = grab();
        return tooltipFrameColumn(hover) >= 60;
    });
    shot("food_tooltip", hover);
    EXPECT_GE(tooltipFrameColumn(hover), 60) << "no tooltip under the food entry";
    moveTo(640, 500);
    Picture left;
    waitUntil(std::chrono::seconds(60), [&]() {
        left = grab();
        return tooltipFrameColumn(left) < 40;
    });
    settle(1000);
    left = grab();
    shot("food_tooltip_gone", left);
    EXPECT_LT(tooltipFrameColumn(left), 40) << "the tooltip stayed";

    // A click on the fast-forward image of the speed indicator shows "×5" in the middle; a second
    // click hides it.
    EXPECT_LT(centreLabelPixels(left), 100);
    // The label fades in and out: each is waited for, as a loaded machine draws the fade slower.
    click(1222, 68);
    Picture fast;
    waitUntil(std::chrono::seconds(60), [&]() {
        fast = grab();
        return centreLabelPixels(fast) > 300;
    });
    shot("fast_forward", fast);
    EXPECT_GT(centreLabelPixels(fast), 300) << "no x5 label";
    click(1222, 68);
    Picture normal;
    waitUntil(std::chrono::seconds(60), [&]() {
        normal = grab();
        return centreLabelPixels(normal) < 100;
    });
    shot("normal_speed", normal);
    EXPECT_LT(centreLabelPixels(normal), 100) << "the x5 label stayed";
    EXPECT_TRUE(game.running());
}

TEST_F(NotificationSmokeTest, TheNewQuestRestsAsAnIconThatOpensTheQuestsWindow)
{
    ASSERT_NO_FATAL_FAILURE(startStarter());
    // The starter's first quest, posted as the map starts, rests at the top left: the light rim of
    // its background around the quest's icon.
    Picture map;
    int rim = 0;
    int icon = 0;
    auto count = [&]() {
        map = grab();
        rim = 0;
        icon = 0;
        for (int y = 80; y < 135; ++y) {
            for (int x = 15; x < 75; ++x) {
                const vhtest::Rgb& c = map.at(x, y);
                rim += c.r > 200 && c.g > 190 && c.b > 150 ? 1 : 0;
                // The scroll's parchment and its gold badge inside the dark disc.
                icon +=
                    (x > 30 && x < 60 && y > 92 && y < 122 && c.r > 180 && c.g > 150 && c.b < 190) ? 1 : 0;
            }
        }
        return rim > 60 && icon > 40;
    };
    // It slides in and comes to rest.
    waitUntil(std::chrono::seconds(60), count);
    settle(5000);
    count();
    shot("notification", map);
    EXPECT_GT(rim, 60) << "no notification at the top left";
    EXPECT_GT(icon, 40) << "the notification shows no icon";
    EXPECT_FALSE(windowFrameShown(map));

    // A click on the icon opens the in-game window at the quests; Escape closes it.
    click(45, 107);
    const bool opened = waitUntil(std::chrono::seconds(60), [this]() { return windowFrameShown(grab()); });
    shot("after_click");
    ASSERT_TRUE(opened) << "no window after the click";
    settle(600);
    shot("quests_window");
    focusWindow();
    tap(XK_Escape);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !windowFrameShown(grab()); }))
        << "Escape did not close the window";
    shot("window_closed");
    EXPECT_TRUE(game.running());
}

} // namespace
