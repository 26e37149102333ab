// The map of a new game in the real executable, on an X server of its own, driven with XTest: the
// main menu's Start and the first scenario ("starter") lead through the loading view and the
// welcome conversation to the map.
// There the headquarters stands near the window's centre with grass around it, the ground covers
// the whole window (no pixel of the theme's background colour shows through it), townsfolk and
// animals move between two reads a second apart, a drag moves the picture with the pointer within
// the play area, the zoom key enlarges it, the camera keys move the view, the game's resident
// memory stays within its budget, and the game keeps running for a minute. A key captured for
// moving the view up on the options window's keyboard page is in the profile and, after a
// restart, moves the map. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::Picture;
using vhtest::Rgb;
using vhtest::waitUntil;
using Clock = std::chrono::steady_clock;

constexpr int Width = 1280;
constexpr int Height = 720;
// The summer theme's background colour, which the window shows wherever no ground is drawn.
const Rgb Background{123, 135, 5};

bool isGrass(const unsigned char* p)
{
    return p[1] > p[0] + 15 && p[1] > p[2] + 25;
}

// The headquarters' castle: light, nearly colourless stone.
bool isStone(const unsigned char* p)
{
    const int low = std::min({p[0], p[1], p[2]});
    const int high = std::max({p[0], p[1], p[2]});
    return low > 120 && high - low < 22;
}

template <typename Test>
int countIn(const Picture& picture, int x0, int y0, int x1, int y1, Test test, int stride = 2)
{
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); y += stride) {
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); x += stride) {
            count += test(picture.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

struct Centroid {
    int count = 0;
    double x = 0.0;
    double y = 0.0;
};

// Where the stone pixels of the picture lie on average (every second pixel of every second row).
Centroid stoneCentroid(const Picture& picture)
{
    Centroid c;
    for (int y = 0; y < picture.height; y += 2) {
        for (int x = 0; x < picture.width; x += 2) {
            if (isStone(picture.at(x, y))) {
                ++c.count;
                c.x += x;
                c.y += y;
            }
        }
    }
    if (c.count > 0) {
        c.x /= c.count;
        c.y /= c.count;
    }
    return c;
}

// The offset (dx, dy) by which `after` shows `before` moved: the one, in steps of 4 pixels up to
// `range` across and `range` / 2 up and down, under which the fewest samples of the middle of the
// window differ. Samples are counted, not their differences summed, so that something that does
// not move with the map (a tooltip that flips to the other side of its target, walking townsfolk)
// costs only its own area. The samples are 240 rows from `top` (by default around the middle).
std::pair<int, int> estimateShift(const Picture& before, const Picture& after, int range,
                                  int verticalRange = -1, int top = Height / 2 - 120)
{
    constexpr int Tolerance = 48;
    long best = LONG_MAX;
    std::pair<int, int> shift{0, 0};
    const int rangeY = verticalRange < 0 ? range / 2 : verticalRange;
    for (int dy = -rangeY; dy <= rangeY; dy += 4) {
        for (int dx = -range; dx <= range; dx += 4) {
            long differing = 0;
            for (int y = top; y < top + 240 && differing < best; y += 12) {
                for (int x = Width / 2 - 200; x < Width / 2 + 200; x += 12) {
                    const unsigned char* a = before.at(x, y);
                    const unsigned char* b = after.at(x + dx, y + dy);
                    if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > Tolerance) {
                        ++differing;
                    }
                }
            }
            if (differing < best) {
                best = differing;
                shift = {dx, dy};
            }
        }
    }
    return shift;
}

// The factor by which `after` shows `before` enlarged around the window's centre: the one, in
// steps of 0.05 from 0.5 to 3, under which the middle of the window differs least.
double estimateZoom(const Picture& before, const Picture& after)
{
    long best = LONG_MAX;
    double factor = 1.0;
    for (int step = 10; step <= 60; ++step) {
        const double k = step * 0.05;
        long sum = 0;
        for (int y = Height / 2 - 150; y < Height / 2 + 150 && sum < best; y += 10) {
            for (int x = Width / 2 - 250; x < Width / 2 + 250; x += 10) {
                const int sx = int(Width / 2 + (x - Width / 2) / k);
                const int sy = int(Height / 2 + (y - Height / 2) / k);
                const unsigned char* a = before.at(sx, sy);
                const unsigned char* b = after.at(x, y);
                sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            }
        }
        if (sum < best) {
            best = sum;
            factor = k;
        }
    }
    return factor;
}

// The resident memory of a process in MiB, from /proc; -1 when it cannot be read.
long residentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6) / 1024;
        }
    }
    return -1;
}

class MapViewSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    bool hasAutosave() const
    {
        std::error_code error;
        const fs::path root(saveRoot.path());
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().filename() == game::SaveGame::ThumbnailFileName) {
                return true;
            }
        }
        return false;
    }

    // From the game's start through the intro, the main menu's Start and the first scenario to the
    // map, which saves for the first time two seconds after it is entered. Empty on success.
    std::string enterMap()
    {
        const std::string failure =
            vhtest::startNewGame(*this, VH_GAME_EXE, {}, [this]() { return hasAutosave(); });
        if (!failure.empty()) {
            return failure;
        }
        // The title card over the map fades out. A new map opens with its welcome conversation,
        // which blurs the map beside its panel and may come a little after the map: Return
        // advances and closes it (on the bare map Return does nothing). The map counts as shown
        // once it stays sharp and green for a while.
        settle(2500);
        bool mapShown = false;
        for (int round = 0; round < 4 && !mapShown; ++round) {
            if (!vhtest::closeConversations(*this)) {
                break;
            }
            settle(1500);
            const Picture picture = vhtest::grab(*this);
            mapShown = vhtest::mapBare(*this) && !picture.empty() &&
                       countIn(picture, 0, Height / 4, Width, Height * 3 / 4, isGrass, 8) >
                           (Width / 8) * (Height / 16) / 3;
        }
        if (!mapShown) {
            return "the welcome conversation never left the map";
        }
        settle(1500);
        return "";
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(MapViewSmokeTest, TheStarterMapShowsItsTownAndFollowsThePointer)
{
    const std::string failure = enterMap();
    ASSERT_TRUE(failure.empty()) << failure;
    const auto entered = Clock::now();
    vhtest::keepShot(*this, "map");
    const Picture first = vhtest::grab(*this);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.width, Width);

    // The ground covers the window: no pixel of the background colour between the tiles.
    int background = 0;
    for (int y = 0; y < Height; y += 2) {
        for (int x = 0; x < Width; x += 2) {
            background += first.rgbAt(x, y).near(Background, 2) ? 1 : 0;
        }
    }
    EXPECT_EQ(background, 0) << "pixels of the bare background between the ground tiles";

    // The headquarters' stone near the centre, grass in each quarter of the window around it.
    const Centroid stone = stoneCentroid(first);
    EXPECT_GT(stone.count, 1500) << "no castle stone in sight";
    // (The camera opens on it, as far as the play area's edge lets it: on "starter" the castle
    // stands near the play area's northern edge, so it shows in the upper middle.)
    EXPECT_LT(std::abs(stone.x - Width / 2), Width / 4) << stone.x;
    EXPECT_LT(std::abs(stone.y - Height / 2), Height / 3) << stone.y;
    for (const auto& [x, y] : {std::pair{0, 0}, {Width / 2, 0}, {0, Height / 2}, {Width / 2, Height / 2}}) {
        const int grass = countIn(first, x, y, x + Width / 2, y + Height / 2, isGrass, 4);
        EXPECT_GT(grass, (Width / 8) * (Height / 8) / 4)
            << "little grass in the quarter at " << x << "," << y;
    }

    // The resident memory at the map.
    const long resident = residentMiB(game.pid());
    std::printf("resident memory at the map: %ld MiB\n", resident);
    EXPECT_GT(resident, 0);
    EXPECT_LE(resident, 300);

    // Townsfolk and animals walk: the picture changes within a few frames, however long the
    // software renderer takes for them.
    Picture second;
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        second = vhtest::grab(*this);
        return vhtest::changedPixels(first, second) > 200;
    })) << "nothing moved on the map";

    // A drag takes the map with it, as far as the play area reaches: on this small map at the
    // opening zoom the view spans nearly the whole play area, so a drag to the left and one back
    // to the right move the picture by at most a few hundred pixels in all, and never further than
    // the pointer went (the map's edge may come out from under the side toolbar, no further). Each drag takes
    // more than a second and a step a frame, as a player's does, so that a slow machine still sees it over
    // as many frames.
    const Picture beforeDrags = vhtest::grab(*this);
    drag(Width / 2 + 150, Height / 2, Width / 2 - 150, Height / 2, 60);
    settle(1500);
    vhtest::keepShot(*this, "map_dragged_left");
    const Picture afterLeft = vhtest::grab(*this);
    drag(Width / 2 - 150, Height / 2, Width / 2 + 150, Height / 2, 60);
    settle(1500);
    vhtest::keepShot(*this, "map_dragged_right");
    const Picture afterRight = vhtest::grab(*this);
    // Level drags: a search up and down by more than the check below allows only finds the
    // grass's pattern repeating elsewhere. The samples lie below the welcome quest's tooltip,
    // which hangs from the castle over the middle of the window: its box, as large as the town's
    // middle, flips to whichever side of the castle keeps it on screen.
    const auto [leftX, leftY] = estimateShift(beforeDrags, afterLeft, 320, 24, Height / 2 + 60);
    const auto [rightX, rightY] = estimateShift(afterLeft, afterRight, 320, 24, Height / 2 + 60);
    std::printf("the drags moved the picture by %d,%d and %d,%d\n", leftX, leftY, rightX, rightY);
    // (At the play area's edge the view rebounds by a few pixels; the camera's glide and rebound
    // run per frame, so on a loaded machine, where a drag spans fewer frames, a little further.)
    EXPECT_LE(leftX, 32);
    EXPECT_GE(rightX, -32);
    EXPECT_GE(rightX - leftX, 100) << "the drags did not move the map";
    EXPECT_LE(rightX, 316) << "the map moved further than the pointer";
    EXPECT_LE(std::abs(leftY) + std::abs(rightY), 24) << "a level drag moved the map up or down";

    // The zoom key (R) enlarges the picture around the centre; then the camera keys (A, D) move
    // the view left and right, which moves the picture the other way. Each is held for as long of
    // the game's clock as a quiet machine's frames give it.
    const Picture beforeZoom = vhtest::grab(*this);
    focusWindow();
    holdWhilePlaying(XK_r, std::chrono::milliseconds(350));
    settle(1000);
    vhtest::keepShot(*this, "map_zoomed");
    const Picture zoomed = vhtest::grab(*this);
    const double factor = estimateZoom(beforeZoom, zoomed);
    std::printf("the zoom key enlarged the picture %.2f times\n", factor);
    EXPECT_GE(factor, 1.2) << "the zoom key did not zoom in";
    holdWhilePlaying(XK_a, std::chrono::milliseconds(400));
    settle(1000);
    vhtest::keepShot(*this, "map_key_left");
    const Picture afterKeyLeft = vhtest::grab(*this);
    holdWhilePlaying(XK_d, std::chrono::milliseconds(400));
    settle(1000);
    vhtest::keepShot(*this, "map_key_right");
    const auto [keyLeftX, keyLeftY] = estimateShift(zoomed, afterKeyLeft, 400);
    const auto [keyRightX, keyRightY] = estimateShift(afterKeyLeft, vhtest::grab(*this), 400);
    std::printf("the camera keys moved the picture by %d,%d and %d,%d\n", keyLeftX, keyLeftY, keyRightX,
                keyRightY);
    EXPECT_GE(keyLeftX, 20) << "the left camera key did not move the view";
    EXPECT_LE(keyRightX, -20) << "the right camera key did not move the view";
    EXPECT_LE(std::abs(keyLeftY) + std::abs(keyRightY), 24) << "a sideways key moved the map up or down";

    // The game keeps running for a minute after the map came up.
    std::this_thread::sleep_until(entered + std::chrono::seconds(60));
    ASSERT_TRUE(game.running()) << "the game ended";
    const Picture late = vhtest::grab(*this);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return vhtest::changedPixels(late, vhtest::grab(*this)) > 200;
    })) << "the map stands still after a minute";
    const long residentLate = residentMiB(game.pid());
    std::printf("resident memory after a minute: %ld MiB\n", residentLate);
    EXPECT_LE(residentLate, 300);
    vhtest::keepShot(*this, "map_after_a_minute");
}

TEST_F(MapViewSmokeTest, AKeyCapturedForTheViewMovesTheMapAfterARestart)
{
    const std::string failure = startGame(VH_GAME_EXE);
    ASSERT_TRUE(failure.empty()) << failure;
    vhtest::passDisclaimer(*this, std::chrono::seconds(60));
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60),
                          [this]() { return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200; }));
    const auto key = [this](KeySym sym, int ms) {
        focusWindow();
        tap(sym);
        settle(ms);
    };
    key(XK_Return, 0);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return vhtest::menuColumnTop(*this) >= 0; }));
    settle(2000);
    // Options, then the next tab, the keyboard page, which opens on its first row: the view up.
    key(XK_Down, 300);
    key(XK_Return, 1200);
    key(XK_e, 1000);
    vhtest::keepShot(*this, "keyboard_page");
    // Return captures, F8 is taken; Return captures again and Escape cancels that capture
    // without closing the window; the next Escape closes it, which writes the profile.
    key(XK_Return, 500);
    key(XK_F8, 500);
    key(XK_Return, 500);
    key(XK_Escape, 500);
    vhtest::keepShot(*this, "keyboard_page_bound");
    key(XK_Escape, 1500);
    // The close writes the profile between two frames.
    int bound = -1;
    waitUntil(std::chrono::seconds(60), [&]() {
        qvutil::initPlatformDirectories();
        game::UserProfile::destroyInstance();
        bound =
            game::UserProfile::getInstance()->getProperties().get<int>("keybinding.keyboard_camera_up", -1);
        game::UserProfile::destroyInstance();
        return bound == 54;
    });
    game.stop(SIGKILL);
    EXPECT_EQ(bound, 54) << "F8 is engine key 54";

    // A new start: the map moves down when F8 moves the view up.
    const std::string again = enterMap();
    ASSERT_TRUE(again.empty()) << again;
    focusWindow();
    holdWhilePlaying(XK_r, std::chrono::milliseconds(350));
    settle(1000);
    const Picture before = vhtest::grab(*this);
    holdWhilePlaying(XK_F8, std::chrono::milliseconds(400));
    settle(1000);
    vhtest::keepShot(*this, "map_key_up_f8");
    const auto [upX, upY] = estimateShift(before, vhtest::grab(*this), 400);
    std::printf("F8 moved the picture by %d,%d\n", upX, upY);
    EXPECT_GE(upY, 20) << "the captured key did not move the view up";
}

} // namespace
