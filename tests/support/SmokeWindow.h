// Finding the game's window from outside its process, for the smoke tests that start the real
// executable: other tests may show windows with the same title on the same display, so a window
// is matched by the process id its client published.
#pragma once

#include <sys/types.h>

#include <string>

// Xlib's types, declared as Xlib declares them, so that this header does not bring in Xlib's
// macros.
typedef struct _XDisplay Display;

namespace vhtest {

using XWindow = unsigned long;

// The process id a window's client published in _NET_WM_PID, or 0.
pid_t windowPid(Display* display, XWindow window);

// The first viewable window below `root` (searched depth-first through the whole tree) that
// belongs to process `pid` and, when `title` is not empty, carries that title; 0 when there is
// none. A window that vanishes during the walk counts as not found; the caller installs an X
// error handler that does not end the process.
XWindow findProcessWindow(Display* display, XWindow root, pid_t pid,
                          const std::string& title = std::string());

} // namespace vhtest
