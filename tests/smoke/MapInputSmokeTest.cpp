// The real executable on an X server of its own with a fresh save root: through the intro and the
// main menu into the first scenario ("starter"), then the map worked with the mouse. The pointer
// over the headquarters draws its white outline; wheel steps zoom in (its grey walls grow); a
// click on it opens its context window, which Escape closes; a drag scrolls the map along; the
// coverage key opens the coverage view at the bottom of the screen (the scenario has no guard
// tower, so it says so and tints nothing) and Escape closes it.
// MapBrowseSmokeTest browses the same map, zoomed in: a secondary click on the staffed headquarters opens its
// quick menu; a click on the menu's top entry opens the follow view, whose camera glides to the
// headquarters' worker; Escape closes it. Then a building's context menu: its action drop-down's
// "buildings of this kind" opens the building view, which the back key closes.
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
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[std::size_t(y * width + x) * 3]; }
};

// The pixels inside the rectangle that turned much brighter and near white from one picture to
// the next.
int brightened(const Picture& before, const Picture& after, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = std::max(80, y0); y < std::min(Height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(Width, x1); ++x) {
            const unsigned char* a = before.at(x, y);
            const unsigned char* b = after.at(x, y);
            const bool white = b[0] >= 200 && b[1] >= 200 && b[2] >= 200;
            count += white && (b[0] + b[1] + b[2]) - (a[0] + a[1] + a[2]) >= 90 ? 1 : 0;
        }
    }
    return count;
}

bool stoneGrey(const Picture& picture, int x, int y)
{
    const unsigned char* p = picture.at(x, y);
    return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 14 && p[0] >= 140 && p[0] <= 225;
}

// How much larger the second picture shows what lies around the point (px, py) of the first: the
// factor s for which the second picture at px + (x - px) * s, py + (y - py) * s matches the first
// at (x, y) best, over a box below and around the point (left of the welcome quest's tooltip,
// which hangs from the castle on its right). Chimney smoke and walkers change a few pixels only,
// so the match is still clear where a count of grey pixels would shift with the smoke.
struct Magnification {
    double scale = 1.0;
    double difference = 0.0;  // mean difference of the pixels' grey levels at the best factor
    double unmagnified = 0.0; // the same at factor 1
};

Magnification magnification(const Picture& before, const Picture& after, int px, int py)
{
    const auto differenceAt = [&](double s) {
        double sum = 0.0;
        int count = 0;
        for (int y = py - 40; y <= py + 120; y += 4) {
            for (int x = px - 120; x <= px + 80; x += 4) {
                const int ax = int(std::lround(px + (x - px) * s));
                const int ay = int(std::lround(py + (y - py) * s));
                if (x < 0 || x >= Width || y < 80 || y >= Height || ax < 0 || ax >= Width || ay < 80 ||
                    ay >= Height) {
                    continue;
                }
                const unsigned char* a = before.at(x, y);
                const unsigned char* b = after.at(ax, ay);
                sum += std::abs((a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]));
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    };
    Magnification best;
    best.unmagnified = differenceAt(1.0);
    best.difference = best.unmagnified;
    for (int step = 1; step <= 60; ++step) {
        const double s = 1.0 + 0.02 * step;
        const double d = differenceAt(s);
        if (d < best.difference) {
            best.scale = s;
            best.difference = d;
        }
    }
    return best;
}

// The map grew about the point: the best factor is clearly above 1 and matches far better than
// none.
bool grewAbout(const Magnification& m)
{
    return m.scale > 1.15 && m.difference < m.unmagnified / 2.0;
}

// The middle of the largest stone-grey area of the map, the headquarters' walls and towers: the
// 40 x 40 block with the most grey pixels, then the mean of the grey pixels around it.
std::pair<int, int> greyestPlace(const Picture& picture)
{
    auto grey = [&](int x, int y) { return stoneGrey(picture, x, y); };
    int best = -1;
    int bx = 0;
    int by = 0;
    for (int y = 80; y + 40 <= Height; y += 20) {
        for (int x = 0; x + 40 <= Width; x += 20) {
            int count = 0;
            for (int j = y; j < y + 40; j += 2) {
                for (int i = x; i < x + 40; i += 2) {
                    count += grey(i, j) ? 1 : 0;
                }
            }
            if (count > best) {
                best = count;
                bx = x + 20;
                by = y + 20;
            }
        }
    }
    long sx = 0;
    long sy = 0;
    long n = 0;
    for (int y = std::max(80, by - 150); y < std::min(Height, by + 150); y += 2) {
        for (int x = std::max(0, bx - 150); x < std::min(Width, bx + 150); x += 2) {
            if (grey(x, y)) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    return n > 0 ? std::make_pair(int(sx / n), int(sy / n)) : std::make_pair(bx, by);
}

// The mean difference of the two pictures' grey levels over the lower middle of the window when
// the second is taken `shift` pixels further right: below the welcome quest's tooltip, which hangs
// from the castle and flips to whichever side of it keeps it on screen.
double shiftedDifference(const Picture& before, const Picture& after, int shift)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 420; y < 660; y += 2) {
        for (int x = 300; x < 900; x += 2) {
            const unsigned char* a = before.at(x, y);
            const unsigned char* b = after.at(x + shift, y);
            sum += std::abs((a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]));
            ++count;
        }
    }
    return sum / count;
}

// The pixels of the rectangle that changed clearly from one picture to the next, every second one.
int changed(const Picture& before, const Picture& after, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(Height, y1); y += 2) {
        for (int x = std::max(0, x0); x < std::min(Width, x1); x += 2) {
            const unsigned char* a = before.at(x, y);
            const unsigned char* b = after.at(x, y);
            count += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
        }
    }
    return count;
}

class MapInputSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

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
        picture.width = Width;
        picture.height = Height;
        picture.rgb.resize(std::size_t(Width * Height * 3));
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &picture.rgb[std::size_t(y * Width + x) * 3];
                out[0] = static_cast<unsigned char>((pixel >> 16) & 0xff);
                out[1] = static_cast<unsigned char>((pixel >> 8) & 0xff);
                out[2] = static_cast<unsigned char>(pixel & 0xff);
            }
        }
        XDestroyImage(image);
        return picture;
    }

    void keepShot(const std::string& name)
    {
        const char* folder = std::getenv("VH_SMOKE_SHOTS");
        if (!folder || !*folder) {
            return;
        }
        const Picture picture = grab();
        std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
        out.write(reinterpret_cast<const char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    }

    fs::path saveGames() const
    {
        return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
    }

    // Intro, menu, Start, the first scenario and the loading view, until the map's first save.
    std::string enterMap()
    {
        const std::string failure = vhtest::startNewGame(*this, VH_GAME_EXE, {}, [this]() {
            return vhtest::hasFileNamedBelow(saveGames(), game::SaveGame::ThumbnailFileName);
        });
        if (!failure.empty()) {
            return failure;
        }
        // A new map opens with its welcome conversation: Return types, advances and closes it.
        if (!vhtest::closeConversations(*this)) {
            return "the welcome conversation stays";
        }
        settle(800);
        return "";
    }

    // Wheel steps towards the screen at the headquarters zoom in about it, until its grey walls and
    // towers have grown.
    void zoomInAboutTheHeadquarters()
    {
        const Picture before = grab();
        const auto [zx, zy] = greyestPlace(before);
        moveTo(zx, zy + 20);
        settle(300);
        for (int i = 0; i < 4; ++i) {
            wheel(4);
            settle(150);
        }
        Magnification zoomed;
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60),
                              [&]() {
                                  zoomed = magnification(before, grab(), zx, zy + 20);
                                  return grewAbout(zoomed);
                              }))
            << "the headquarters did not grow: the best match is at " << zoomed.scale << " times";
        settle(1200);
    }

    // No window covers the zoomed-in map: the band left of where the context window opens shows the
    // map sharp, not blurred behind a window. Zoomed in, the map's textures are larger and softer,
    // so the band is wider than the one the start-up screens' check reads.
    bool zoomedMapBare()
    {
        const Picture picture = grab();
        return !picture.rgb.empty() &&
               vhtest::sharpPairs(picture.rgb, picture.width, 20, 250, 280, 560) > vhtest::BareMapSharpPairs;
    }

    void press(unsigned button)
    {
        XTestFakeButtonEvent(dpy, button, True, 0);
        XSync(dpy, False);
    }

    void release(unsigned button)
    {
        XTestFakeButtonEvent(dpy, button, False, 0);
        XSync(dpy, False);
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(MapInputSmokeTest, HoverWheelDragCoverageAndClickOnTheStarterMap)
{
    const std::string failure = enterMap();
    ASSERT_TRUE(failure.empty()) << failure;
    keepShot("map_input_start");

    // The headquarters is the largest grey thing on the map. With the pointer on its walls, the
    // pixels around it that turn near white against the pointer resting on open ground are its
    // outline.
    const auto [gx, gy] = greyestPlace(grab());
    const int hx = gx;
    const int hy = gy + 20;
    const auto outlineAt = [this](int x, int y) {
        moveTo(150, 660);
        settle(500);
        const Picture off = grab();
        // The first move onto a building switches the cursor's mode, the next one outlines; the
        // game reads the pointer once a frame, and its frames come slowly on a loaded machine,
        // as does the outline's fade over 0.3 s of them.
        int count = 0;
        int attempt = 0;
        waitUntil(std::chrono::seconds(60), [&]() {
            moveTo(x + attempt % 2, y);
            settle(attempt == 0 ? 500 : 900);
            ++attempt;
            count = brightened(off, grab(), x - 260, y - 260, x + 260, y + 200);
            return count > 150;
        });
        return count;
    };
    const int before = outlineAt(hx, hy);
    keepShot("map_input_outline");
    std::printf("outline at %d,%d: %d pixels\n", hx, hy, before);
    ASSERT_GT(before, 150) << "no outline under the pointer";

    // Wheel steps towards the screen zoom in about the pointer: the headquarters' grey walls and
    // towers grow on the screen.
    moveTo(hx, hy);
    settle(300);
    const Picture unzoomed = grab();
    for (int i = 0; i < 4; ++i) {
        wheel(4);
        settle(150);
    }
    Magnification zoomed;
    waitUntil(std::chrono::seconds(60), [&]() {
        zoomed = magnification(unzoomed, grab(), hx, hy);
        return grewAbout(zoomed);
    });
    settle(1000);
    keepShot("map_input_zoomed");
    std::printf("zoomed: %.2f times (mean difference %.1f, %.1f unzoomed)\n", zoomed.scale, zoomed.difference,
                zoomed.unmagnified);
    EXPECT_TRUE(grewAbout(zoomed)) << "the headquarters did not grow about the pointer: the best match is at "
                                   << zoomed.scale << " times";
    outlineAt(hx, hy); // outlined again for the click

    // A click on the headquarters opens its context window over the middle of the window; Escape
    // closes it.
    const Picture beforeClick = grab();
    click(hx, hy);
    int changedMiddle = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        changedMiddle = changed(beforeClick, grab(), 340, 160, 940, 560);
        return changedMiddle > 8000;
    });
    settle(1500);
    keepShot("map_input_context_window");
    EXPECT_GT(changedMiddle, 8000) << "no context window";
    if (changedMiddle > 8000) {
        tap(XK_Escape);
        EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return zoomedMapBare(); }))
            << "Escape left the context window open";
        settle(1200);
    }

    // A drag of 200 pixels to the right moves the map along: a step a frame, as a player's hand
    // moves however slowly the frames come.
    moveTo(200, 600);
    settle(300);
    const Picture beforeDrag = grab();
    moveTo(400, 400);
    press(1);
    for (int step = 1; step <= 20; ++step) {
        moveTo(400 + step * 10, 400);
        settle(std::chrono::milliseconds(30), 1);
    }
    settle(200);
    release(1);
    settle(600);
    moveTo(200, 600);
    settle(300);
    const Picture afterDrag = grab();
    keepShot("map_input_dragged");
    const double still = shiftedDifference(beforeDrag, afterDrag, 0);
    const double moved = shiftedDifference(beforeDrag, afterDrag, 200);
    EXPECT_LT(moved, still * 0.7) << "the map did not follow the drag (" << moved << " vs " << still << ")";

    // The coverage key opens the coverage view: its strip appears at the bottom; Escape closes it.
    const Picture noView = grab();
    focusWindow();
    tap(XK_c);
    int changedBottom = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        changedBottom = changed(noView, grab(), 340, 540, 940, Height);
        return changedBottom > 500;
    });
    settle(1200);
    keepShot("map_input_coverage");
    EXPECT_GT(changedBottom, 500) << "no coverage view at the bottom";
    tap(XK_Escape);
    int stillChanged = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        stillChanged = changed(noView, grab(), 340, 540, 940, Height);
        return stillChanged < changedBottom / 3;
    });
    keepShot("map_input_coverage_closed");
    EXPECT_LT(stillChanged, changedBottom / 3) << "the coverage view stayed";
}

using MapBrowseSmokeTest = MapInputSmokeTest;

TEST_F(MapBrowseSmokeTest, TheHeadquartersContextMenuLeadsToTheBuildingView)
{
    const std::string failure = enterMap();
    ASSERT_TRUE(failure.empty()) << failure;

    // Zoomed in about the headquarters, the camera has room to glide in every direction.
    ASSERT_NO_FATAL_FAILURE(zoomInAboutTheHeadquarters());
    const auto [gx, gy] = greyestPlace(grab());
    const int hx = gx;
    const int hy = gy + 20;

    // The context menu of the headquarters at its grey walls; its actions key (X) opens the action
    // drop-down, whose last entry, "buildings of this kind", opens the building view: its strip at
    // the bottom. The back key returns to the map: the strip goes.
    moveTo(hx, hy);
    settle(800);
    const Picture beforeMenu = grab();
    click(hx, hy);
    int window = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        window = changed(beforeMenu, grab(), 340, 160, 940, 560);
        return window > 8000;
    });
    keepShot("map_browse_context_menu");
    std::printf("context menu at %d,%d: %d changed pixels\n", hx, hy, window);
    ASSERT_GT(window, 8000) << "no context menu";
    settle(500);
    focusWindow();
    tap(XK_x);
    settle(1000);
    for (int i = 0; i < 6; ++i) {
        tap(XK_Down);
        settle(300);
    }
    keepShot("map_browse_actions");
    tap(XK_Return);
    int viewStrip = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        viewStrip = changed(beforeMenu, grab(), 340, 540, 940, Height);
        return viewStrip > 500;
    });
    settle(1500);
    const Picture buildingView = grab();
    keepShot("map_browse_building_view");
    std::printf("building view: strip %d changed pixels\n", viewStrip);
    ASSERT_GT(viewStrip, 500) << "no building view at the bottom";
    focusWindow();
    tap(XK_Escape);
    int stripGone = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        stripGone = changed(buildingView, grab(), 340, 540, 940, Height);
        return stripGone > 1500;
    });
    keepShot("map_browse_building_view_closed");
    std::printf("building view closed: %d changed pixels at the bottom\n", stripGone);
    ASSERT_GT(stripGone, 1500) << "the building view stayed";
}

TEST_F(MapBrowseSmokeTest, TheQuickMenuOfTheHeadquartersFollowsItsWorkers)
{
    const std::string failure = enterMap();
    ASSERT_TRUE(failure.empty()) << failure;

    // Zoomed in about the headquarters, the camera has room to glide in every direction.
    ASSERT_NO_FATAL_FAILURE(zoomInAboutTheHeadquarters());

    // A secondary click on the headquarters' walls opens the quick menu around the pointer. Its top
    // entry, 55 points above the middle, follows the workers: the strip at the bottom, and the
    // camera gliding onto the worker moves the map. The entry is on once the headquarters has
    // workers; until then the right entry puts a free townsman in, as a player would.
    const auto [qx, qy] = greyestPlace(grab());
    const int mx = qx;
    const int my = qy + 20;
    Picture map;
    int ring = 0;
    int strip = 0;
    int moved = 0;
    for (int attempt = 0; attempt < 4 && strip <= 3000; ++attempt) {
        moveTo(mx, my);
        settle(800);
        map = grab();
        click(mx, my, 3);
        Picture menu;
        waitUntil(std::chrono::seconds(60), [&]() {
            menu = grab();
            return changed(map, menu, mx - 90, my - 90, mx + 90, my + 90) > 400;
        });
        settle(1200);
        menu = grab();
        keepShot("map_browse_quick_menu");
        ring = changed(map, menu, mx - 90, my - 90, mx + 90, my + 90);
        const int entry = changed(map, menu, mx - 20, my - 75, mx + 20, my - 35);
        std::printf("quick menu at %d,%d: %d changed pixels, %d in its top entry\n", mx, my, ring, entry);
        ASSERT_GT(ring, 400) << "no quick menu around the pointer";
        click(mx, my - 55);
        waitUntil(std::chrono::seconds(30), [&]() {
            const Picture now = grab();
            strip = changed(map, now, 340, 540, 940, Height);
            moved = changed(map, now, 200, 120, 1080, 480);
            return strip > 3000 && moved > 3000;
        });
        if (strip > 3000) {
            break;
        }
        // The follow entry was off: the click went to the map (or closed the menu). Whatever it
        // opened goes with Escape only when something covers the map; then the right entry.
        if (changed(map, grab(), 340, 160, 940, 560) > 8000) {
            focusWindow();
            tap(XK_Escape);
            settle(1500);
        }
        moveTo(mx, my);
        settle(500);
        click(mx, my, 3);
        settle(1200);
        click(mx + 55, my);
        settle(3000);
    }
    settle(1000);
    const Picture follow = grab();
    keepShot("map_browse_follow");
    std::printf("follow view: strip %d, map %d changed pixels\n", strip, moved);
    EXPECT_GT(strip, 3000) << "no follow view at the bottom";
    EXPECT_GT(moved, 3000) << "the camera did not move to the worker";

    // Escape closes it: the strip goes. The strip's panel is about 220 x 60 pixels, 3,300 of them
    // counted.
    focusWindow();
    tap(XK_Escape);
    int left = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        left = changed(follow, grab(), 340, 540, 940, Height);
        return left > 1500;
    });
    keepShot("map_browse_follow_closed");
    EXPECT_GT(left, 1500) << "the follow view stayed";
}

} // namespace
