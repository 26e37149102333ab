#include "tests/smoke/ScreenPictures.h"

#include "tests/smoke/IntroScreens.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace vhtest {

Picture grab(XTestGame& game)
{
    Picture picture;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(game.dpy, game.window, &attrs)) {
        return picture;
    }
    int rx = 0;
    int ry = 0;
    Window child = 0;
    XTranslateCoordinates(game.dpy, game.window, DefaultRootWindow(game.dpy), 0, 0, &rx, &ry, &child);
    XImage* image = XGetImage(game.dpy, DefaultRootWindow(game.dpy), rx, ry, unsigned(attrs.width),
                              unsigned(attrs.height), AllPlanes, ZPixmap);
    if (!image) {
        return picture;
    }
    picture.width = attrs.width;
    picture.height = attrs.height;
    picture.rgb.resize(std::size_t(attrs.width * attrs.height * 3));
    for (int y = 0; y < attrs.height; ++y) {
        for (int x = 0; x < attrs.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &picture.rgb[std::size_t(y * attrs.width + x) * 3];
            out[0] = static_cast<unsigned char>((pixel >> 16) & 0xff);
            out[1] = static_cast<unsigned char>((pixel >> 8) & 0xff);
            out[2] = static_cast<unsigned char>(pixel & 0xff);
        }
    }
    XDestroyImage(image);
    return picture;
}

int changedPixels(const Picture& a, const Picture& b)
{
    if (a.empty() || a.width != b.width || a.rgb.size() != b.rgb.size()) {
        return -1;
    }
    int changed = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        changed +=
            (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ? 1 : 0;
    }
    return changed;
}

int changedIn(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x, y);
            count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    }
    return count;
}

bool showsLoadingView(const Picture& picture)
{
    int dark = 0;
    int all = 0;
    // The strip below row 600 of 720, at any window size: the picture scales with the window.
    for (int y = picture.height * 600 / 720; y < picture.height - 10; y += 2) {
        for (int x = 0; x < picture.width; x += 4) {
            const unsigned char* p = picture.at(x, y);
            dark += (p[0] < 40 && p[1] < 40 && p[2] < 40) ? 1 : 0;
            ++all;
        }
    }
    return dark * 2 > all;
}

void keepShot(const Picture& picture, const std::string& name)
{
    const char* folder = std::getenv("VH_SMOKE_SHOTS");
    if (!folder || !*folder || picture.empty()) {
        return;
    }
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
}

void keepShot(XTestGame& game, const std::string& name)
{
    const char* folder = std::getenv("VH_SMOKE_SHOTS");
    if (folder && *folder) {
        keepShot(grab(game), name);
    }
}

int menuColumnTop(const Picture& picture)
{
    if (picture.empty()) {
        return -1;
    }
    for (int y = picture.height / 3; y < picture.height; ++y) {
        int light = 0;
        for (int x = 40; x < 420 && x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            light += (p[0] > 200 && p[1] > 200 && p[2] > 180) ? 1 : 0;
        }
        if (light >= 3) {
            return y;
        }
    }
    return -1;
}

int menuColumnTop(XTestGame& game)
{
    return menuColumnTop(grab(game));
}

bool enterMainMenu(XTestGame& game, std::chrono::seconds timeout, Input input)
{
    const std::string choice = "main menu: choice (player)";
    const int choices = game.phasesBegun(choice);
    goOn(game, input, XK_Return);
    if (!waitUntil(timeout, [&]() { return menuColumnTop(game) >= 0; })) {
        return false;
    }
    game.settle(1500);
    // The landscape's white laundry passes for the column until the menu's fade dims it, while
    // its buttons are still coming in: the column counts once it shows after that.
    if (!waitUntil(timeout, [&]() { return menuColumnTop(game) >= 0; })) {
        return false;
    }
    // The buttons take a choice once the game's trace says so: on a busy machine the fades before
    // it outlast the wait above, and a key pressed during them is lost.
    return choices < 0 || waitUntil(timeout, [&]() { return game.phasesBegun(choice) > choices; });
}

bool topBarShown(const Picture& picture)
{
    if (picture.empty()) {
        return false;
    }
    const double scale = picture.width / 1280.0;
    const int x0 = int(380 * scale);
    const int x1 = int(900 * scale);
    const int y0 = int(25 * scale);
    const int y1 = int(52 * scale);
    int dark = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = picture.at(x, y);
            dark += p[0] + p[1] + p[2] < 200 ? 1 : 0;
        }
    }
    return dark * 2 > (x1 - x0) * (y1 - y0);
}

bool mapShown(XTestGame& game)
{
    for (int read = 0; read < 2; ++read) {
        if (read > 0) {
            game.settle(700);
        }
        const Picture now = grab(game);
        if (now.empty() || showsLoadingView(now) || !topBarShown(now)) {
            return false;
        }
    }
    return true;
}

bool continueIntoMap(XTestGame& game)
{
    game.focusWindow();
    game.tap(XK_Return);
    game.settle(500);
    // A small map may load between two reads of the window: the top bar tells that it came.
    return waitUntil(std::chrono::seconds(240), [&]() {
        const Picture now = grab(game);
        const bool loading = !now.empty() && showsLoadingView(now);
        if (loading) {
            game.focusWindow();
            game.tap(XK_space);
        }
        return !loading && topBarShown(now) && mapShown(game);
    });
}

std::string startNewGame(XTestGame& game, const std::string& executable, const NewGame& how,
                         const std::function<bool()>& mapRuns)
{
    const std::string failure = startToLandscape(game, executable, 1280, 60, how.input);
    if (!failure.empty()) {
        return failure;
    }
    if (!enterMainMenu(game, std::chrono::seconds(60), how.input)) {
        return "no menu buttons";
    }
    // New game: the first button, focused, its title's middle at (137, 414).
    if (how.input == Input::Mouse) {
        const double scale = windowScale(game);
        game.click(int(137 * scale + 0.5), int(414 * scale + 0.5));
    } else {
        game.focusWindow();
        game.tap(XK_Return);
    }
    startFirstMap(game, how.tab, how.input);
    if (how.afterStart) {
        how.afterStart();
    }
    // The loading view goes on at any key: F12, which nothing in the game is bound to, so that a
    // key sent as the view gives way to the title card and the map changes nothing there (Space
    // would switch the map to fast forward).
    const bool runs = waitUntil(std::chrono::seconds(240), [&]() {
        if (showsLoadingView(grab(game))) {
            goOn(game, how.input, XK_F12);
        }
        return mapRuns();
    });
    return runs ? "" : "the new map did not start";
}

} // namespace vhtest
