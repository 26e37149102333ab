// What the smoke tests read of the intro: the disclaimer's save icon (the only blue on the
// disclaimer, the logo and the black between them), the brightness of a part of the window, and
// a way past the intro to the main menu that taps Return until the screen fades to black.
#pragma once

#include "tests/support/XTestInput.h"

namespace vhtest {

struct ScreenArea {
    // The largest channel value of any pixel.
    int brightest = -1;
    // Whether some pixel is clearly blue (the save icon's body, or the landscape's sky).
    bool blue = false;
};

// Reads the rectangle (window pixels from the top-left corner) in one request, every `stride`-th
// pixel of every `stride`-th row.
ScreenArea readArea(XTestGame& game, int x, int y, int width, int height, int stride = 1);

// Taps Return until the disclaimer begins to fade (its prompt must have appeared for that). False
// when that did not happen within `timeout`.
bool passDisclaimer(XTestGame& game, std::chrono::seconds timeout);

} // namespace vhtest
