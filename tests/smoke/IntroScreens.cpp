/*
 * These helpers drive the game from outside, through synthetic keys and clicks, and judge its
 * state only by pixels read back from the X screen. Positions are written for a 1280 x 720 window
 * and mostly pass through scaled() before use. readArea reduces a rectangle to its brightness and
 * blueness, while grabArea keeps the pixels for comparing and counting. On these rest the steps
 * that send input and then wait for the picture to change, and mapBare tells the conversation and
 * options steps whether the map is uncovered. The usual order is startToLandscape, startFirstMap,
 * closeConversations, then work on the map and an exit.
 */
#include "tests/smoke/IntroScreens.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace vhtest {

// Asks the server at each call, so a resized window is taken up at once. When the attributes
// cannot be read it falls back to 1.0, which leaves coordinates unscaled.
double windowScale(XTestGame& game)
{
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(game.dpy, game.window, &attrs) || attrs.width <= 0) {
        return 1.0;
    }
    return attrs.width / 1280.0;
}

namespace {

// A length at 1280 x 720 in the game's window.
int scaled(XTestGame& game, int v)
{
    // Adding 0.5 before the cut rounds to the nearest pixel for the non-negative lengths used
    // here: 605 at scale 1.5 is 907.5 and becomes 908.
    return int(v * windowScale(game) + 0.5);
}

} // namespace

// With the mouse the key is ignored, so callers can pass one in either mode.
void goOn(XTestGame& game, Input input, KeySym key)
{
    game.focusWindow();
    if (input == Input::Mouse) {
        game.click(scaled(game, 640), scaled(game, 360));
    } else {
        game.tap(key);
    }
}

// Reads from the root window at the translated position, so it sees what the screen shows there.
// The rectangle must lie within the screen, or the server answers XGetImage with an error. If no
// image comes back the result keeps its defaults, and brightest = -1 fails every wait for light.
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
    // The stride must be positive or the loops never advance. The whole rectangle is fetched
    // whatever the stride; a larger one only saves looking at pixels.
    for (int row = 0; row < height; row += stride) {
        for (int column = 0; column < width; column += stride) {
            const unsigned long pixel = XGetPixel(image, column, row);
            // The shifts expect pixels with eight bits a channel, red highest and blue lowest.
            const int r = int((pixel >> 16) & 0xff);
            const int g = int((pixel >> 8) & 0xff);
            const int b = int(pixel & 0xff);
            area.brightest = std::max({area.brightest, r, g, b});
            // Blue must lead both other channels, so white and grey never count: (20, 40, 60)
            // passes, since 60 exceeds 40, 20 + 20 and 40 + 12, while (200, 200, 200) does not.
            area.blue = area.blue || (b > 40 && b > r + 20 && b > g + 12);
        }
    }
    XDestroyImage(image);
    return area;
}

// Here width and skyHeight are window pixels and are not scaled, so a caller with a larger window
// passes larger values.
std::string startToLandscape(XTestGame& game, const std::string& executable, int width, int skyHeight,
                             Input input)
{
    const std::string failure = game.startGame(executable);
    if (!failure.empty()) {
        return failure;
    }
    // Under load the fade to black can be missed between two reads; the landscape decides.
    passDisclaimer(game, std::chrono::seconds(60), input);
    // The logo stays clear of the window's top, so light above 200 in these rows does not come
    // from it.
    if (!waitUntil(std::chrono::seconds(60),
                   [&]() { return readArea(game, 0, 0, width, skyHeight).brightest > 200; })) {
        return "no landscape after the logo";
    }
    return "";
}

std::filesystem::path gameRoot(const std::string& saveRoot)
{
    return std::filesystem::path(saveRoot) / "Quellfield" / "com.qv.varnholt.renewed";
}

std::filesystem::path saveGamesFolder(const std::string& saveRoot)
{
    return gameRoot(saveRoot) / "savegames";
}

// The timeout covers both the wait for the icon and the tapping. A round begun just before the
// deadline still runs to its end, so the call can last a few seconds longer.
bool passDisclaimer(XTestGame& game, std::chrono::seconds timeout, Input input)
{
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(game.dpy, game.window, &attrs)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto iconShown = [&]() { return readArea(game, attrs.width / 2 - 60, 0, 120, attrs.height).blue; };
    // The icon has to be seen first: on a window still black its absence would otherwise pass for
    // the fade.
    if (!waitUntil(timeout, iconShown)) {
        return false;
    }
    while (std::chrono::steady_clock::now() < deadline) {
        goOn(game, input, XK_Return);
        // The fade has begun once the icon darkens; the logo and the main menu follow by themselves.
        // A Return or click before the prompt showed did nothing: another one follows once the
        // game has drawn a few frames more.
        game.settle(std::chrono::milliseconds(500), 10);
        if (waitUntil(std::chrono::seconds(3), [&]() { return !iconShown(); })) {
            return true;
        }
    }
    return false;
}

// Reports nothing: when a wait runs out the steps go on regardless, so a caller learns the outcome
// from what the window shows afterwards.
void startFirstMap(XTestGame& game, NewGameTab tab, Input input)
{
    // The window's gold frame crosses row 400 a few pixels left of x = 150 (at 1280 x 720).
    const Rgb border{196, 150, 70};
    waitUntil(std::chrono::seconds(60), [&]() {
        // The frame is thin and its column can shift by a few pixels, so a stretch of the row is
        // searched instead of one spot.
        for (int x = scaled(game, 100); x < scaled(game, 200); ++x) {
            if (game.at(x, scaled(game, 400)).near(border, 14)) {
                return true;
            }
        }
        return false;
    });
    game.settle(500);
    game.focusWindow();
    // The tabs stand along the window's top, 94 points apart: "Tutorial" at x = 260.
    const int steps = static_cast<int>(tab);
    if (input == Input::Mouse) {
        game.click(scaled(game, 260 + 94 * steps), scaled(game, 101));
    } else {
        for (int i = 0; i < steps; ++i) {
            game.tap(XK_e);
            game.settle(300);
        }
    }
    // The map's page (its title and banner) lights the window's right part.
    waitUntil(std::chrono::seconds(60), [&]() {
        return readArea(game, scaled(game, 480), scaled(game, 160), scaled(game, 600), scaled(game, 200), 4)
                   .brightest > 180;
    });
    game.settle(500);
    // keepPicture checks the variable too; asking here first spares grabbing the whole window when
    // no pictures are wanted.
    if (const char* shots = std::getenv("VH_SMOKE_SHOTS"); shots && *shots) {
        keepPicture(grabArea(game, 0, 0, scaled(game, 1280), scaled(game, 720)), "new_game_page");
    }
    if (input == Input::Mouse) {
        game.click(scaled(game, 800), scaled(game, 605));
        return;
    }
    game.tap(XK_Return);
    // The first Return only enters the map's page; the pause lets that happen before the second
    // one presses the button.
    game.settle(600);
    game.tap(XK_Return);
}

void startFirstScenario(XTestGame& game)
{
    startFirstMap(game, NewGameTab::Scenario, Input::Keys);
}

// The rectangle must lie inside the picture, as nothing checks the index. A row of n pixels gives
// n - 1 pairs, because the right neighbour must be inside too; an empty rectangle gives 0.
int sharpPairs(const std::vector<unsigned char>& rgb, int width, int x0, int y0, int x1, int y1)
{
    int pairs = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x + 1 < x1; ++x) {
            const unsigned char* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            const unsigned char* q = p + 3;
            // The whole sum is compared with 60: channel differences of 20, 20 and 21 make 61 and
            // count, three of 20 do not.
            pairs += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    }
    return pairs;
}

// An empty rectangle gives 0.0 instead of dividing by zero. As in sharpPairs, the rectangle must
// lie inside the picture.
double meanBrightness(const std::vector<unsigned char>& rgb, int width, int x0, int y0, int x1, int y1)
{
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    }
    const int count = (x1 - x0) * (y1 - y0);
    return count > 0 ? sum / count : 0.0;
}

// Uses the strip's coordinates unscaled, so the picture must start at the window's top-left
// corner, be taken at 1280 x 720 and reach at least to the strip's right and bottom ends.
bool mapBareIn(const std::vector<unsigned char>& rgb, int width)
{
    return sharpPairs(rgb, width, MapStripX0, MapStripY0, MapStripX1, MapStripY1) > BareMapSharpPairs;
}

bool mapBare(XTestGame& game)
{
    // The strip and the count of sharp pairs in it grow with the window.
    const ScreenPicture strip =
        grabArea(game, scaled(game, MapStripX0), scaled(game, MapStripY0),
                 scaled(game, MapStripX1 - MapStripX0), scaled(game, MapStripY1 - MapStripY0));
    // The picture is the strip itself, so counting starts at 0, 0. The limit of 40 becomes 60 at
    // scale 1.5. A failed grab has width 0 and counts as not bare.
    return strip.width > 0 && sharpPairs(strip.rgb, strip.width, 0, 0, strip.width, strip.height) >
                                  scaled(game, BareMapSharpPairs);
}

bool closeConversations(XTestGame& game, Input input)
{
    // The condition itself sends the input, once a poll. The map is checked first so that no
    // Return or click lands on a bare map, and the pause lets the picture change before the next
    // check.
    return waitUntil(std::chrono::seconds(60), [&]() {
        game.focusWindow();
        if (mapBare(game)) {
            return true;
        }
        goOn(game, input, XK_Return);
        game.settle(700);
        return false;
    });
}

// Looks at the map anew in each round: Escape goes out only over a bare map, Return only over a
// covered one.
bool openOptionsOverMap(XTestGame& game)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        game.focusWindow();
        if (mapBare(game)) {
            game.tap(XK_Escape);
            // The window covers the map within a few frames of the key; a key the map did not take
            // (a conversation opening just then) is tried again.
            game.settle(std::chrono::milliseconds(300), 10);
            if (waitUntil(std::chrono::seconds(5), [&]() { return !mapBare(game); })) {
                game.settle(600);
                return true;
            }
        } else {
            game.tap(XK_Return);
            game.settle(700);
        }
    }
    return false;
}

// Sends a fixed sequence without reading the screen, so it depends on the options window being
// fresh, as openOptionsOverMap leaves it. Should the strip change so that six Downs no longer end
// on its last entry, the Return would land elsewhere.
void leaveThroughOptions(XTestGame& game)
{
    game.focusWindow();
    for (int i = 0; i < 6; ++i) {
        game.tap(XK_Down);
        game.settle(250);
    }
    game.settle(600);
    game.tap(XK_Return);
    game.settle(1000);
    game.tap(XK_Left);
    game.settle(600);
    game.tap(XK_Return);
}

bool closeWindowAndWait(XTestGame& game, std::chrono::seconds timeout)
{
    XEvent close;
    std::memset(&close, 0, sizeof(close));
    close.xclient.type = ClientMessage;
    close.xclient.window = game.window;
    close.xclient.message_type = XInternAtom(game.dpy, "WM_PROTOCOLS", False);
    // Format 32 makes the data five longs: the protocol's atom, then a timestamp.
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(game.dpy, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(game.dpy, game.window, False, NoEventMask, &close);
    // XSendEvent only queues the request in Xlib's buffer; without the flush the message could
    // stay there while the wait below watches the process.
    XFlush(game.dpy);
    int status = 0;
    // The exit status has meaning only after WIFEXITED, so a game ended by a signal gives false,
    // as does one still running at the timeout.
    return game.game.waitFor(timeout, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads the screen as readArea does but keeps every pixel. On failure the picture stays empty with
// width 0, which callers can test.
ScreenPicture grabArea(XTestGame& game, int x, int y, int width, int height)
{
    ScreenPicture picture;
    int rx = 0;
    int ry = 0;
    Window child = 0;
    XTranslateCoordinates(game.dpy, game.window, DefaultRootWindow(game.dpy), x, y, &rx, &ry, &child);
    XImage* image = XGetImage(game.dpy, DefaultRootWindow(game.dpy), rx, ry, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    if (!image) {
        return picture;
    }
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            unsigned char* out =
                &picture.rgb[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 3];
            out[0] = static_cast<unsigned char>((pixel >> 16) & 0xff);
            out[1] = static_cast<unsigned char>((pixel >> 8) & 0xff);
            out[2] = static_cast<unsigned char>(pixel & 0xff);
        }
    }
    XDestroyImage(image);
    return picture;
}

// Counts exactly: a difference of 1 in one channel is enough. Two empty pictures also give -1, so
// a failed grab is not mistaken for an unchanged view.
int changedPixels(const ScreenPicture& a, const ScreenPicture& b)
{
    if (a.width == 0 || a.width != b.width || a.height != b.height) {
        return -1;
    }
    int changed = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        changed +=
            (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ? 1 : 0;
    }
    return changed;
}

// The file is a binary PPM, whose body has the same byte order as rgb and is written in one piece.
// The folder must exist already; a picture of the same name is replaced.
void keepPicture(const ScreenPicture& picture, const std::string& name)
{
    const char* folder = std::getenv("VH_SMOKE_SHOTS");
    if (!folder || !*folder || picture.width == 0) {
        return;
    }
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
}

int shownSpeed(XTestGame& game)
{
    // The lit image is near white (warmer with the fast forward's), the others are drawn faint over
    // the map: bright pixels tell them apart, also under a storm's light.
    auto lit = [&](int x0, int x1) {
        const ScreenPicture icon =
            grabArea(game, scaled(game, x0), scaled(game, 58), scaled(game, x1 - x0), scaled(game, 22));
        int white = 0;
        for (std::size_t i = 0; i + 2 < icon.rgb.size(); i += 3) {
            white += icon.rgb[i] + icon.rgb[i + 1] + icon.rgb[i + 2] > 600 ? 1 : 0;
        }
        return white;
    };
    const int play = lit(1172, 1198);
    const int fast = lit(1206, 1240);
    const int enough = scaled(game, 30);
    // The lit image must have more than three times the other's bright pixels. At 1280 wide, fast
    // 120 against play 30 gives 5, since 90 < 120; against play 50 neither test holds and the
    // result is 0.
    if (fast > enough && play * 3 < fast) {
        return 5;
    }
    if (play > enough && fast * 3 < play) {
        return 1;
    }
    return 0;
}

std::string layStreet(XTestGame& game, int x0, int x1, int y)
{
    auto area = [&](int ax, int ay, int aw, int ah) {
        return grabArea(game, scaled(game, ax), scaled(game, ay), scaled(game, aw), scaled(game, ah));
    };
    // The street command's chooser of street types, and the coin counter in the top bar.
    auto chooser = [&]() { return area(470, 545, 340, 95); };
    auto coins = [&]() { return area(736, 24, 64, 30); };
    // Unlike changedPixels this ignores small shifts of colour, up to 60 over the three channels.
    // A failed grab is empty and counts 0 changes, so the waits keep polling.
    auto changedClearly = [](const ScreenPicture& a, const ScreenPicture& b) {
        int count = 0;
        for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
            count += std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                                 std::abs(a.rgb[i + 2] - b.rgb[i + 2]) >
                             60
                         ? 1
                         : 0;
        }
        return count;
    };
    game.focusWindow();
    // The pointer is placed before the first picture, so anything its move changes there is not
    // taken for the chooser.
    game.moveTo(scaled(game, 640), scaled(game, 600));
    game.settle(300);
    const ScreenPicture noChooser = chooser();
    game.tap(XK_t);
    if (!waitUntil(std::chrono::seconds(60),
                   [&]() { return changedClearly(noChooser, chooser()) > scaled(game, 4000); })) {
        return "the street command's chooser did not come";
    }
    game.settle(1000);
    // The coins are pictured after the chooser has settled and before the first click, so that a
    // later change points to the payment.
    const ScreenPicture unpaid = coins();
    game.click(scaled(game, x0), scaled(game, y));
    game.settle(800);
    // The pointer travels in two moves with pauses, so the game sees it between the ends before
    // the second click: from 400 to 600 it stops at 500.
    game.moveTo(scaled(game, (x0 + x1) / 2), scaled(game, y));
    game.settle(300);
    game.moveTo(scaled(game, x1), scaled(game, y));
    game.settle(800);
    game.click(scaled(game, x1), scaled(game, y));
    if (!waitUntil(std::chrono::seconds(60), [&]() { return changedClearly(unpaid, coins()) > 20; })) {
        return "the street was not paid";
    }
    game.settle(1000);
    return "";
}

} // namespace vhtest
