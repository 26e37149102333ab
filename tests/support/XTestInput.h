// What the smoke tests need to drive the real game executable: a child process that is killed
// and reaped when the test leaves early, the game on an X server of its own (so that no other test
// can take the keyboard focus) with its window found by the process id, XTest key taps, clicks,
// pointer moves and wheel steps, pixel reads from the screen, a poll that waits for a condition,
// and a wait for the game's own frames (read from its frame log), so that a slow machine still
// gives it frames to take an input.
//
// The game's output and its frame log go to a folder of the test, "smoke-output/<test>-<process
// id>" below the test's working folder. When a check fails while the game runs, the test's output
// gets the window's picture at that moment (a PNG file in that folder), the frames of the last
// seconds and the end of the game's output, so that a failure explains itself; a test that passes
// leaves no folder behind.
#pragma once

#include "tests/support/PrivateXServer.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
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
    // Runs `argv` with these variables set, its standard output and error appended to the file
    // `output` (inherited when it is empty).
    bool start(const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const std::string& output);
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
    explicit XTestGame(std::string screen = "1280x720x24");
    ~XTestGame();
    XTestGame(const XTestGame&) = delete;
    XTestGame& operator=(const XTestGame&) = delete;

    // Starts the server (checking for XTest), then the executable with DISPLAY set, and waits up to
    // 90 s for its window. An empty text on success, else what failed.
    std::string startGame(const std::string& executable);

    // The frames the running game has finished; -1 when it keeps no frame log.
    int framesDrawn();
    // How often the game's start-up trace says that the phase began ("# begin <phase>", as
    // "main menu: choice (player)"); -1 when the game writes no trace.
    int phasesBegun(const std::string& phase);
    // Waits until the game has begun and finished `frames` frames after this call, and at least
    // `atLeast` has passed: time for it to take the input sent before. A loaded machine gives it
    // those few frames, fewer than a quiet one draws in `atLeast`; what the input brings about is
    // for the caller to wait for. False when those frames did not come within `timeout` (a game
    // that hangs, ended or keeps no frame log).
    bool settle(std::chrono::milliseconds atLeast, int frames = 3,
                std::chrono::seconds timeout = std::chrono::seconds(60));
    bool settle(int milliseconds) { return settle(std::chrono::milliseconds(milliseconds)); }
    // The time the game's clock has counted since `since`: it steps by each frame's time, at most
    // a tenth of a second a frame, so a loaded machine's long frames count less than they last.
    // Read from the frame log; 0 without one.
    double playedSince(std::chrono::steady_clock::time_point since);
    // The seconds since the game's last frame ended (since it started, before its first frame).
    double secondsSinceLastFrame();
    // The first frame the game began at or after `time`, with its end; none before it has drawn it.
    struct FrameTimes {
        std::chrono::steady_clock::time_point begin;
        std::chrono::steady_clock::time_point end;
    };
    std::optional<FrameTimes> frameBegunAfter(std::chrono::steady_clock::time_point time);
    // Writes the window's picture, the last frames and the end of the game's output to the test's
    // output (the failure listener calls it while the game runs).
    void reportFailure();

    Rgb at(int x, int y);
    bool shows(int x, int y, const Rgb& colour) { return at(x, y).near(colour); }
    // The first row in [top, bottom) of column x that shows `colour`, or -1.
    int firstRowShowing(int x, int top, int bottom, const Rgb& colour);

    void focusWindow();
    void moveTo(int x, int y);
    // Press and release of a mouse button (1 left, 3 right) at (x, y).
    void click(int x, int y, unsigned button = 1);
    // Presses the button at (x0, y0), moves to (x1, y1) in `steps` even steps (20 ms apart, and a
    // frame of the game's apart at least, as a hand moves however slowly the frames come) and
    // releases it there.
    void drag(int x0, int y0, int x1, int y1, int steps = 20, unsigned button = 1);
    // One step of the mouse wheel: button 4 turns it up, 5 down.
    void wheel(int button);
    void tap(KeySym key);
    // Holds the key down for the duration, then lets it go.
    void hold(KeySym key, std::chrono::milliseconds duration);
    // Holds the key down until the game's clock has counted the duration (see playedSince), then
    // lets it go: a key that acts while it is held acts as long as on a quiet machine.
    void holdWhilePlaying(KeySym key, std::chrono::milliseconds duration);

    PrivateXServer server;
    ChildProcess game;
    Display* dpy = nullptr;
    Window window = 0;

private:
    struct Frame {
        double begin = 0.0;
        double end = 0.0;
    };
    // Reads the frame log's new lines.
    void readFrames();

    std::string m_outputFolder;
    std::string m_gameLog;
    std::string m_frameLog;
    std::string m_trace;
    long m_frameLogOffset = 0;
    std::string m_partialLine;
    std::vector<Frame> m_frames;
    int m_starts = 0;
    int m_reports = 0;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace vhtest
