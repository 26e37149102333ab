// What the smoke tests read of the intro: the disclaimer's save icon (the only blue on the
// disclaimer, the logo and the black between them), the brightness of a part of the window, and
// a way past the intro to the title that taps Return until the screen fades to black.
#pragma once

#include "tests/support/XTestInput.h"

namespace vhtest {

struct ScreenArea {
    // The largest channel value of any pixel.
    int brightest = -1;
    // Whether some pixel is clearly blue (the save icon's body, or the title's sky).
    bool blue = false;
};

// Reads the rectangle (window pixels from the top-left corner) in one request.
ScreenArea readArea(XTestGame& game, int x, int y, int width, int height);

// Taps Return until the disclaimer fades (its prompt must have appeared for that), then waits
// until the screen is black. False when that did not happen within `timeout`.
bool passDisclaimer(XTestGame& game, std::chrono::seconds timeout);

} // namespace vhtest
