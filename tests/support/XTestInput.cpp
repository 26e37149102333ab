#include "tests/support/XTestInput.h"

#include "tests/support/SmokeWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace vhtest {

using Clock = std::chrono::steady_clock;

namespace {

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

bool ChildProcess::start(const std::vector<std::string>& argv, const char* name, const std::string& value)
{
    m_pid = fork();
    if (m_pid < 0) {
        return false;
    }
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (name) {
            setenv(name, value.c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return true;
}

bool ChildProcess::waitFor(std::chrono::seconds timeout, int& status)
{
    const auto deadline = Clock::now() + timeout;
    while (m_pid > 0 && Clock::now() < deadline) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = 0;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool ChildProcess::running()
{
    int status = 0;
    if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
    }
    return m_pid > 0;
}

void ChildProcess::stop(int signal)
{
    if (m_pid > 0) {
        kill(m_pid, signal);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
}

bool waitUntil(std::chrono::seconds timeout, const std::function<bool()>& check)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        if (check()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return check();
}

bool Rgb::near(const Rgb& o, int tolerance) const
{
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool strictlyBetween(const Rgb& c, const Rgb& a, const Rgb& b)
{
    auto inside = [](int v, int x, int y) { return v > std::min(x, y) && v < std::max(x, y); };
    return inside(c.r, a.r, b.r) && inside(c.g, a.g, b.g) && inside(c.b, a.b, b.b);
}

std::string XTestGame::startGame(const std::string& executable)
{
    XSetErrorHandler(ignoreXErrors);
    if (!server.start()) {
        return "could not start a private Xvfb";
    }
    dpy = server.display();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        return "the X server lacks XTest";
    }
    if (!game.start({executable}, "DISPLAY", server.name())) {
        return "could not start " + executable;
    }
    waitUntil(std::chrono::seconds(90), [this]() {
        window = findProcessWindow(dpy, DefaultRootWindow(dpy), game.pid());
        return window != 0 || !game.running();
    });
    return window != 0 ? std::string() : std::string("the game never mapped its window");
}

Rgb XTestGame::at(int x, int y)
{
    int rx = 0;
    int ry = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), rx, ry, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        return Rgb{};
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return Rgb{int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
}

int XTestGame::firstRowShowing(int x, int top, int bottom, const Rgb& colour)
{
    int rx = 0;
    int ry = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, top, &rx, &ry, &child);
    XImage* image =
        XGetImage(dpy, DefaultRootWindow(dpy), rx, ry, 1, unsigned(bottom - top), AllPlanes, ZPixmap);
    if (!image) {
        return -1;
    }
    int found = -1;
    for (int y = 0; y < bottom - top && found < 0; ++y) {
        const unsigned long pixel = XGetPixel(image, 0, y);
        const Rgb c{int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
        if (c.near(colour)) {
            found = top + y;
        }
    }
    XDestroyImage(image);
    return found;
}

void XTestGame::focusWindow()
{
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    XSync(dpy, False);
}

void XTestGame::moveTo(int x, int y)
{
    int rx = 0;
    int ry = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx, ry, 0);
    XSync(dpy, False);
}

void XTestGame::click(int x, int y, unsigned button)
{
    moveTo(x, y);
    XTestFakeButtonEvent(dpy, button, True, 0);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XTestFakeButtonEvent(dpy, button, False, 0);
    XSync(dpy, False);
}

void XTestGame::drag(int x0, int y0, int x1, int y1, int steps, unsigned button)
{
    moveTo(x0, y0);
    XTestFakeButtonEvent(dpy, button, True, 0);
    XSync(dpy, False);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XTestFakeButtonEvent(dpy, button, False, 0);
    XSync(dpy, False);
}

void XTestGame::wheel(int button)
{
    XTestFakeButtonEvent(dpy, unsigned(button), True, 0);
    XSync(dpy, False);
    XTestFakeButtonEvent(dpy, unsigned(button), False, 0);
    XSync(dpy, False);
}

void XTestGame::tap(KeySym key)
{
    hold(key, std::chrono::milliseconds(50));
}

void XTestGame::hold(KeySym key, std::chrono::milliseconds duration)
{
    const KeyCode code = XKeysymToKeycode(dpy, key);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XSync(dpy, False);
    std::this_thread::sleep_for(duration);
    XTestFakeKeyEvent(dpy, code, False, 0);
    XSync(dpy, False);
}

} // namespace vhtest
