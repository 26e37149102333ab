// The options window from the real main menu, on an X server of its own, driven with XTest: Down
// moves the menu's selector from New game to Options, whose Return opens the window (its gold
// frame read back from the screen); Down moves the window selector's pixels from the language
// button to the next setting; Escape, a click beside the window and its close button each close
// it (the settings themselves: SettingsSmokeTest). With VH_SMOKE_SHOTS set to a folder, the
// screen is written there as PPM images at each step.
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using vhtest::Rgb;
using vhtest::waitUntil;

// The window frame's border line.
const Rgb WindowBorder{196, 150, 70};

// The 1280 x 720 window shows the design space at one unit per pixel. The window (980 x 520 and
// its tab bar above it) is centred; its frame's border line crosses row 400 a few pixels left of
// x = 150. The main menu's buttons stand in a column at the bottom left.
constexpr int BorderRow = 400;
// The column through the left end of the main menu's selector: the buttons stand 50 units from
// the left edge.
constexpr int SelectorColumn = 52;

class WindowShellSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void SetUp() override
    {
        const std::string failure = startGame(VH_GAME_EXE);
        ASSERT_TRUE(failure.empty()) << failure;
        // Under load the fade to black can be missed between two reads; the landscape decides.
        vhtest::passDisclaimer(*this, std::chrono::seconds(60));
        // The logo, then the landscape: any key goes on to the menu.
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
            return vhtest::readArea(*this, 0, 0, 1280, 60).brightest > 200;
        })) << "no landscape";
        focusWindow();
        tap(XK_Return);
        settle(2000);
    }
    void TearDown() override { game.stop(SIGKILL); }

    bool windowShown()
    {
        for (int x = 100; x < 200; ++x) {
            if (at(x, BorderRow).near(WindowBorder, 14)) {
                return true;
            }
        }
        return false;
    }
    // The menu's light button texts over the dark shading at the bottom left.
    bool menuShown() { return vhtest::readArea(*this, 40, 420, 200, 200).brightest > 215; }

    // The rows of column x in [top, bottom) whose pixel differs from `before`'s.
    static int differingRows(const std::vector<Rgb>& a, const std::vector<Rgb>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            n += !a[i].near(b[i], 20);
        }
        return n;
    }
    std::vector<Rgb> column(int x, int top, int bottom)
    {
        std::vector<Rgb> c;
        for (int y = top; y < bottom; ++y) {
            c.push_back(at(x, y));
        }
        return c;
    }

    void shot(const std::string& name)
    {
        const char* folder = std::getenv("VH_SMOKE_SHOTS");
        if (!folder) {
            return;
        }
        XWindowAttributes attrs;
        XGetWindowAttributes(dpy, window, &attrs);
        int rx = 0;
        int ry = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child);
        XImage* image =
            XGetImage(dpy, DefaultRootWindow(dpy), rx, ry, attrs.width, attrs.height, AllPlanes, ZPixmap);
        if (!image) {
            return;
        }
        const std::string path = std::string(folder) + "/" + name + ".ppm";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", attrs.width, attrs.height);
            for (int y = 0; y < attrs.height; ++y) {
                for (int x = 0; x < attrs.width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                                  (unsigned char)p};
                    std::fwrite(rgb, 1, 3, f);
                }
            }
            std::fclose(f);
        }
        XDestroyImage(image);
    }
    // Options is the second button without saves, under New game, which has the focus at first;
    // a closed window leaves the focus on Options.
    void openWindow(bool fromFirstButton = false)
    {
        focusWindow();
        if (fromFirstButton) {
            tap(XK_Down);
            settle(200);
        }
        tap(XK_Return);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return windowShown(); }))
            << "no window frame: " << at(140, BorderRow);
        // The fade of 0.2 s and the selector's glide.
        settle(600);
    }
    void expectClosed(const char* how)
    {
        EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !windowShown() && menuShown(); }))
            << how << " did not close the window";
        EXPECT_TRUE(game.running()) << how << " ended the game";
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(WindowShellSmokeTest, OptionsOpensTheOptionsWindowWhichClosesByEscapeAClickBesideOrItsButton)
{
    const bool menu = waitUntil(std::chrono::seconds(60), [this]() { return menuShown(); });
    shot("menu_wait");
    ASSERT_TRUE(menu) << "no menu";
    EXPECT_FALSE(windowShown());
    shot("menu");

    // Down moves the main menu's selector, its ornament at the left edge and its glowing line
    // below the button, from New game to Options; Return there opens the window.
    focusWindow();
    const std::vector<Rgb> menuBefore = column(SelectorColumn, 380, 640);
    tap(XK_Down);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return differingRows(menuBefore, column(SelectorColumn, 380, 640)) > 8;
    })) << "the menu's selector did not move";
    shot("menu_down");
    openWindow();
    shot("window");
    // The focused language row is framed by the selector; Down moves the frame to the next
    // setting the keyboard reaches, the border scrolling switch in the value column.
    const auto valueColumns = [this]() {
        std::vector<Rgb> columns;
        for (int x = 640; x <= 880; x += 30) {
            const std::vector<Rgb> c = column(x, 160, 600);
            columns.insert(columns.end(), c.begin(), c.end());
        }
        return columns;
    };
    const std::vector<Rgb> before = valueColumns();
    tap(XK_Down);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return differingRows(before, valueColumns()) > 8;
    })) << "the selector did not move";
    shot("window_down");

    tap(XK_Escape);
    expectClosed("Escape");

    openWindow();
    click(20, 700);
    expectClosed("a click beside the window");

    // The close button overlaps the window's top right corner: the window spans x 150..1130 and
    // its tab bar ends about 100 units above the panel's top at y 200.
    openWindow();
    bool clicked = false;
    for (int y = 60; y < 200 && !clicked; y += 4) {
        // The button's red disc.
        const Rgb c = at(1130, y);
        if (c.r > 150 && c.g < 80 && c.b < 80) {
            click(1130, y);
            clicked = true;
        }
    }
    ASSERT_TRUE(clicked) << "no close button";
    expectClosed("the close button");
}

} // namespace
