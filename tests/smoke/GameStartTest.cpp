// Starts the game executable, waits for its window, checks from outside that it drew a picture,
// then asks it to close like a window manager would and checks that it exits cleanly.
#include "tests/support/TempSaveRoot.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Finds a viewable top-level window whose title is `title`, searching the whole tree.
Window findWindow(Display* dpy, Window root, const std::string& title)
{
    Window rootRet = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, root, &rootRet, &parent, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name) {
            XWindowAttributes attrs;
            if (title == name && XGetWindowAttributes(dpy, children[i], &attrs) &&
                attrs.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
        if (!found) {
            found = findWindow(dpy, children[i], title);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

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
    XImage* image = XGetImage(dpy, root, x, y, unsigned(attrs.width), unsigned(attrs.height), AllPlanes, ZPixmap);
    if (!image) {
        return 0;
    }
    std::set<unsigned long> colours;
    for (int yy = 0; yy < attrs.height; yy += 4) {
        for (int xx = 0; xx < attrs.width; xx += 4) {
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

}  // namespace

TEST(GameStart, ReachesAWindowThatShowsAPictureAndClosesCleanly)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "the smoke test needs an X display (test.sh starts Xvfb)";

    vhtest::TempSaveRoot saveRoot;
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(VH_GAME_EXE, VH_GAME_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }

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
            window = findWindow(dpy, DefaultRootWindow(dpy), "Varnholt");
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
    XCloseDisplay(dpy);
    ASSERT_TRUE(exited) << "the game did not close after the window's close request";
    ASSERT_TRUE(WIFEXITED(status)) << "the game ended on signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
