#include "tests/smoke/IntroScreens.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <thread>

namespace vhtest {

ScreenArea readArea(XTestGame& game, int x, int y, int width, int height, int stride)
{
    ScreenArea area;
    int rx = 0;
    int ry = 0;
    Window child = 0;
    XTranslateCoordinates(game.dpy, game.window, DefaultRootWindow(game.dpy), x, y, &rx, &ry, &child);
    XImage* image = XGetImage(game.dpy, DefaultRootWindow(game.dpy), rx, ry, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    if (!image) {
        return area;
    }
    for (int row = 0; row < height; row += stride) {
        for (int column = 0; column < width; column += stride) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const int r = int((pixel >> 16) & 0xff);
            const int g = int((pixel >> 8) & 0xff);
            const int b = int(pixel & 0xff);
            area.brightest = std::max({area.brightest, r, g, b});
            area.blue = area.blue || (b > 40 && b > r + 20 && b > g + 12);
        }
    }
    XDestroyImage(image);
    return area;
}

bool passDisclaimer(XTestGame& game, std::chrono::seconds timeout)
{
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(game.dpy, game.window, &attrs)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto iconShown = [&]() { return readArea(game, attrs.width / 2 - 60, 0, 120, attrs.height).blue; };
    if (!waitUntil(timeout, iconShown)) {
        return false;
    }
    while (std::chrono::steady_clock::now() < deadline) {
        game.focusWindow();
        game.tap(XK_Return);
        // The fade has begun once the icon darkens; the logo and the main menu follow by themselves.
        if (waitUntil(std::chrono::seconds(3), [&]() { return !iconShown(); })) {
            return true;
        }
    }
    return false;
}

} // namespace vhtest
