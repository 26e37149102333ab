// Starts the game executable, waits for its window, checks from outside that it drew a picture,
// then asks it to close like a window manager would and checks that it exits cleanly.
#include "tests/support/SmokeWindow.h"
#include "tests/support/TempSaveRoot.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Other tests open and close windows on the same display while this one walks the window tree, so
// a window can vanish between two requests. Xlib's default handler would end the test process
// (and leave the game running); errors are counted and the request is treated as failed instead.
int xErrorCount = 0;
int countXError(Display*, XErrorEvent*)
{
    ++xErrorCount;
    return 0;
}

// Kills the game if the test leaves early, so that no orphan keeps the test run waiting.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : m_pid(pid) {}
    ~ChildGuard()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    void release() { m_pid = 0; }

private:
    pid_t m_pid;
};

// Number of distinct colours in the window's area of the screen, read from the root window
// so that it is what a person would see.
size_t distinctColours(Display* dpy, Window window)
{
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, window, &attrs)) {
        return 0;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    Window root = DefaultRootWindow(dpy);
    XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child);
    // Only the part of the window that lies on the screen can be read back.
    XWindowAttributes rootAttrs;
    if (!XGetWindowAttributes(dpy, root, &rootAttrs)) {
        return 0;
    }
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int right = std::min(rootAttrs.width, x + attrs.width);
    const int bottom = std::min(rootAttrs.height, y + attrs.height);
    if (right <= left || bottom <= top) {
        return 0;
    }
    XImage* image =
        XGetImage(dpy, root, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes, ZPixmap);
    if (!image) {
        return 0;
    }
    std::set<unsigned long> colours;
    for (int yy = 0; yy < bottom - top; yy += 4) {
        for (int xx = 0; xx < right - left; xx += 4) {
            colours.insert(XGetPixel(image, xx, yy));
        }
    }
    XDestroyImage(image);
    return colours.size();
}

void sendClose(Display* dpy, Window window)
{
    Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XEvent ev;
    std::memset(&ev, 0, sizeof(ev));
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(deleteWindow);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &ev);
    XFlush(dpy);
}

// Waits for the child; returns false when it is still running after `timeout`.
bool waitForExit(pid_t pid, std::chrono::seconds timeout, int& status)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(GameStart, ReachesAWindowThatShowsAPictureAndClosesCleanly)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "the smoke test needs an X display (test.sh starts Xvfb)";

    vhtest::TempSaveRoot saveRoot;
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    XSetErrorHandler(countXError);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The game dies with the test process, whatever ends it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(VH_GAME_EXE, VH_GAME_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }

    ChildGuard guard(pid);

    int status = 0;
    Window window = 0;
    size_t colours = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    bool exitedEarly = false;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exitedEarly = true;
            break;
        }
        if (!window) {
            window = vhtest::findProcessWindow(dpy, DefaultRootWindow(dpy), pid, "Varnholt");
        }
        if (window) {
            colours = distinctColours(dpy, window);
            // A picture, not a flat clear colour: the main menu draws more than one colour.
            if (colours > 1) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }

    if (exitedEarly) {
        guard.release();
        XCloseDisplay(dpy);
        FAIL() << "the game exited before showing its window (status " << status << ")";
    }
    EXPECT_NE(window, Window(0)) << "the game never mapped its window";
    EXPECT_GT(colours, size_t(1)) << "the window shows one flat colour: nothing was drawn";

    if (window) {
        sendClose(dpy, window);
    }
    bool exited = waitForExit(pid, std::chrono::seconds(30), status);
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    guard.release();
    XCloseDisplay(dpy);
    ASSERT_TRUE(exited) << "the game did not close after the window's close request";
    ASSERT_TRUE(WIFEXITED(status)) << "the game ended on signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
