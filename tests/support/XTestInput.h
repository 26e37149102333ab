// What the smoke tests need to drive the real game executable: a child process that is killed
// and reaped when the test leaves early, the game on an X server of its own (so that no other test
// can take the keyboard focus) with its window found by the process id, XTest key taps, clicks,
// pointer moves and wheel steps, pixel reads from the screen, and a poll that waits for a
// condition.
#pragma once

#include "tests/support/PrivateXServer.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Xlib's types, declared as Xlib declares them, so that this header does not bring in Xlib's
// macros (None, Bool) that break gtest's headers.
typedef unsigned long XID;
typedef XID Window;
typedef XID KeySym;

namespace vhtest {

// Kills and reaps a child process when it goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(9); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs `argv` with the environment variable `name` set to `value` (when name is given).
    bool start(const std::vector<std::string>& argv, const char* name = nullptr,
               const std::string& value = "");
    pid_t pid() const { return m_pid; }
    // Whether it ended within `timeout`; the status is then in `status`.
    bool waitFor(std::chrono::seconds timeout, int& status);
    bool running();
    void stop(int signal);

private:
    pid_t m_pid = 0;
};

// Polls every 100 ms until `check` holds or the time is up; the last check's answer.
bool waitUntil(std::chrono::seconds timeout, const std::function<bool()>& check);

struct Rgb {
    int r = -1;
    int g = -1;
    int b = -1;
    bool near(const Rgb& o, int tolerance = 6) const;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);
// Whether every channel of `c` lies strictly between those of `a` and `b`.
bool strictlyBetween(const Rgb& c, const Rgb& a, const Rgb& b);

// The game executable on a private X server, driven with XTest. Coordinates are window pixels
// from the window's top-left corner.
class XTestGame {
public:
    explicit XTestGame(std::string screen = "1280x720x24") : server(std::move(screen)) {}

    // Starts the server (checking for XTest), then the executable with DISPLAY set, and waits up to
    // 90 s for its window. An empty text on success, else what failed.
    std::string startGame(const std::string& executable);

    Rgb at(int x, int y);
    bool shows(int x, int y, const Rgb& colour) { return at(x, y).near(colour); }
    // The first row in [top, bottom) of column x that shows `colour`, or -1.
    int firstRowShowing(int x, int top, int bottom, const Rgb& colour);

    void focusWindow();
    void moveTo(int x, int y);
    // Press and release of a mouse button (1 left, 3 right) at (x, y).
    void click(int x, int y, unsigned button = 1);
    // Presses the button at (x0, y0), moves to (x1, y1) in `steps` even steps (20 ms apart) and
    // releases it there.
    void drag(int x0, int y0, int x1, int y1, int steps = 20, unsigned button = 1);
    // One step of the mouse wheel: button 4 turns it up, 5 down.
    void wheel(int button);
    void tap(KeySym key);
    // Holds the key down for the duration, then lets it go.
    void hold(KeySym key, std::chrono::milliseconds duration);

    PrivateXServer server;
    ChildProcess game;
    Display* dpy = nullptr;
    Window window = 0;
};

} // namespace vhtest
