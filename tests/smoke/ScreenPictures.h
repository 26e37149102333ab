// Whole-window pictures for the smoke tests: a read of the game's window in one request, the
// pixels that differ between two reads, the menu's column of buttons, and a copy of the picture
// written as a PPM file into the folder that VH_SMOKE_SHOTS names (for a look by hand).
#pragma once

#include "tests/smoke/IntroScreens.h"
#include "tests/support/XTestInput.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vhtest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    bool empty() const { return width == 0; }
    const unsigned char* at(int x, int y) const { return &rgb[std::size_t(y * width + x) * 3]; }
    Rgb rgbAt(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return Rgb{p[0], p[1], p[2]};
    }
};

// The window's pixels (empty when the read fails).
Picture grab(XTestGame& game);

// The number of pixels that differ between two pictures of the same size; -1 when they cannot be
// compared.
int changedPixels(const Picture& a, const Picture& b);

// The pixels inside the rectangle [x0, x1) x [y0, y1) that differ clearly (by more than 60 over the
// three channels) between two pictures, counting every second one in each direction.
int changedIn(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1);

// Whether the picture shows a loading view: those leave the lower part of the window (its last
// sixth) black around their bar and tip.
bool showsLoadingView(const Picture& picture);

// Writes the picture, or the window, to "$VH_SMOKE_SHOTS/<name>.ppm" when the variable names a
// folder (an empty picture is not written).
void keepShot(const Picture& picture, const std::string& name);
void keepShot(XTestGame& game, const std::string& name);

// The topmost row of the main menu's column of buttons in the picture or the window: light text
// over the dark shading at the left, in the lower part of the window; -1 when there is none.
int menuColumnTop(const Picture& picture);
int menuColumnTop(XTestGame& game);

// From the press-start intro: Return (or a click), then up to `timeout` for the menu's column of
// buttons and 1.5 s more while the buttons fade in one after another. False when no buttons came.
bool enterMainMenu(XTestGame& game, std::chrono::seconds timeout, Input input = Input::Keys);

// Whether the map's top bar shows: its dark strip across the top of the window's middle (no menu,
// loading view or intro has one).
bool topBarShown(const Picture& picture);

// Whether the map shows: its top bar, and no loading view, in two reads of the window a moment
// apart (a fade into a loading view, black at its top, passes in less).
bool mapShown(XTestGame& game);

// Continue in the main menu (its first button once there is a save), then Space through the
// loading view until the map's top bar shows. False when it did not within four minutes.
bool continueIntoMap(XTestGame& game);

// How startNewGame starts a game: the input, the new-game window's tab (its first map), and what
// follows the start button before the loading view (an answer to a question the map asks), if
// anything.
struct NewGame {
    Input input = Input::Keys;
    NewGameTab tab = NewGameTab::Scenario;
    std::function<void()> afterStart;
};

// Starts the executable and goes from its intro into a new game, by keys or by the mouse alone:
// the disclaimer, the logo, the main menu's landscape and its buttons, New game (the first button
// without saves), the new-game window's tab, its first map's start button, `afterStart`, then a key
// the game has no use for (or a click) while the loading view shows (its bar, its prompt) until
// `mapRuns` holds (the map's first autosave, say), however long a busy machine takes to load: the
// title card goes by itself, the welcome conversation stays and the game runs at its normal speed.
// Empty on success, else what did not come.
std::string startNewGame(XTestGame& game, const std::string& executable, const NewGame& how,
                         const std::function<bool()>& mapRuns);

} // namespace vhtest
