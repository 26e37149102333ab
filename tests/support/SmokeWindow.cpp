/*
 * Walks the X window tree depth-first and picks a window by the process id in its _NET_WM_PID
 * property, and by its title when one is asked for. Each query may fail for a window that has just
 * gone, and then counts as no match.
 */
#include "tests/support/SmokeWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vhtest {

namespace {

bool hasTitle(Display* display, Window window, const std::string& title)
{
    if (title.empty()) {
        return true;
    }
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) {
        return false;
    }
    const bool same = title == name;
    XFree(name);
    return same;
}

} // namespace

pid_t windowPid(Display* display, XWindow window)
{
    // True asks for an existing atom only: if no client has ever interned the name, no window can
    // carry the property.
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == 0) {
        return 0;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (format == 32 && count == 1) {
            // Xlib hands over format 32 items as longs, which take 8 bytes on 64-bit Linux, so the
            // value is read as unsigned long.
            pid = pid_t(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return pid;
}

XWindow findProcessWindow(Display* display, XWindow root, pid_t pid, const std::string& title)
{
    Window rootRet = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootRet, &parent, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attrs;
        if (windowPid(display, children[i]) == pid && hasTitle(display, children[i], title) &&
            XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable) {
            found = children[i];
        }
        if (!found) {
            // A child that does not match is still searched, since a window manager may have put
            // the client's window inside a frame of its own.
            found = findProcessWindow(display, children[i], pid, title);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

} // namespace vhtest
