// What the smoke tests read of the intro: the disclaimer's save icon (the only blue on the
// disclaimer, the logo and the black between them), the brightness of a part of the window, and
// a way past the intro to the main menu that taps Return until the screen fades to black. Also
// the game's start up to the main menu's landscape and where its saves lie.
#pragma once

#include "tests/support/XTestInput.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vhtest {

// How a test drives the game's menus: by keys (Return, E, Space) or by the mouse alone (clicks
// where the buttons stand).
enum class Input { Keys, Mouse };

// The new-game window's tabs right of "Tutorial", where it opens: "Scenario" (its first map is
// "starter") and "Sandbox" (its only map, "sandbox_coast").
enum class NewGameTab { Scenario = 1, Sandbox = 2 };

// Goes on past what waits for the player (the intro, a loading view, a conversation): taps the key,
// or clicks the window's middle.
void goOn(XTestGame& game, Input input, KeySym key);

struct ScreenArea {
    // The largest channel value of any pixel.
    int brightest = -1;
    // Whether some pixel is clearly blue (the save icon's body, or the landscape's sky).
    bool blue = false;
};

// The window's width over 1280: the game scales its whole picture with the window (1.5 at
// 1920 x 1080, 2 at 2560 x 1440), so a spot found at 1280 x 720 lies at its coordinates times this.
double windowScale(XTestGame& game);

// Reads the rectangle (window pixels from the top-left corner) in one request, every `stride`-th
// pixel of every `stride`-th row.
ScreenArea readArea(XTestGame& game, int x, int y, int width, int height, int stride = 1);

// Starts the executable and passes the disclaimer and the logo until the main menu's landscape
// lights the window's top (its sky, in the rows [0, skyHeight) across `width`). Empty on success,
// else why not.
std::string startToLandscape(XTestGame& game, const std::string& executable, int width = 1280,
                             int skyHeight = 60, Input input = Input::Keys);

// The game's folder under a save root, and its folder of saves.
std::filesystem::path gameRoot(const std::string& saveRoot);
std::filesystem::path saveGamesFolder(const std::string& saveRoot);

// Taps Return (or clicks the window's middle) until the disclaimer begins to fade (its prompt must
// have appeared for that). False when that did not happen within `timeout`.
bool passDisclaimer(XTestGame& game, std::chrono::seconds timeout, Input input = Input::Keys);

// In the new-game window just opened by Start, once its frame shows: the tab (E for each tab
// from the tutorial's, or a click on it), then its first map's start button (Return into the
// map's page and Return on the button, or a click on the button). The map's page is kept as
// "new_game_page" when VH_SMOKE_SHOTS names a folder.
void startFirstMap(XTestGame& game, NewGameTab tab, Input input);
// The same for the first scenario ("starter") by keys.
void startFirstScenario(XTestGame& game);

// The pairs of horizontally neighbouring pixels inside the rectangle [x0, x1) x [y0, y1) of an RGB
// picture (rows top to bottom, `width` pixels a row) that differ clearly, by more than 60 over the
// three channels: pixel-sharp detail. Any stretch of the map shows hundreds; the map blurred
// behind a conversation or a window shows next to none, as does a black screen.
int sharpPairs(const std::vector<unsigned char>& rgb, int width, int x0, int y0, int x1, int y1);
// The mean of the three channels over the rectangle.
double meanBrightness(const std::vector<unsigned char>& rgb, int width, int x0, int y0, int x1, int y1);

// The strip near the window's left edge that shows the map beside every window (the widest, 980
// points, starts at x = 145) and conversation, right of the notifications' column of icons.
constexpr int MapStripX0 = 72;
constexpr int MapStripY0 = 250;
constexpr int MapStripX1 = 140;
constexpr int MapStripY1 = 560;
// Its sharp pairs, above which the map lies bare.
constexpr int BareMapSharpPairs = 40;
// Whether the strip shows the map bare: sharp, neither blurred behind a conversation or a window
// nor black.
bool mapBareIn(const std::vector<unsigned char>& rgb, int width);
bool mapBare(XTestGame& game);

// Over a running map: Return (or a click at the window's middle) until no conversation covers the
// map (mapBare); false when one still does after a minute.
bool closeConversations(XTestGame& game, Input input = Input::Keys);

// Over a running map: Return until no conversation covers the map (mapBare), then Escape until the
// options window covers it (the map blurs beside every window). False when the window did not
// come within a minute.
bool openOptionsOverMap(XTestGame& game);

// In the options window over a map just opened by Escape (on its options category): Down to the
// last entry of the category's strip, "leave_game", whose Return asks; Left and Return answer yes.
void leaveThroughOptions(XTestGame& game);

// Closes the game's window the way a window manager does; true when the game then ended by itself
// with status 0 within `timeout`.
bool closeWindowAndWait(XTestGame& game, std::chrono::seconds timeout);

// A picture of a part of the window, RGB rows top to bottom.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};
ScreenPicture grabArea(XTestGame& game, int x, int y, int width, int height);
// The pixels that differ between two pictures of the same size; -1 when they cannot be compared.
int changedPixels(const ScreenPicture& a, const ScreenPicture& b);
// Writes the picture as "<VH_SMOKE_SHOTS>/<name>.ppm" when that variable names a folder.
void keepPicture(const ScreenPicture& picture, const std::string& name);

// The game speed the top bar's speed indicator (at the top right, below the season clock) shows
// over a running map: 5 when its fast-forward image is lit, 1 when its play image is, 0 when
// neither (paused, or something covers it).
int shownSpeed(XTestGame& game);

// Over the bare map of a new "starter" at its opening zoom: the street command (T), whose chooser
// comes up at the bottom of the window, a click at (x0, y), the pointer along the row and a click
// at (x1, y) (at 1280 x 720, scaled with the window), then the coins at the top change as the
// street is paid. Empty on success, else what did not come.
std::string layStreet(XTestGame& game, int x0, int x1, int y);

} // namespace vhtest
