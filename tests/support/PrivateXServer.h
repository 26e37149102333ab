// An Xvfb of its own for a test that sends real input: it runs on a free display number (the
// server picks it through -displayfd), so no other test can take the keyboard focus. The
// server ends with this object, or with the test process.
#pragma once

#include <sys/types.h>

#include <string>

// Xlib's display type, declared as Xlib declares it, so that this header does not bring in
// Xlib's macros.
typedef struct _XDisplay Display;

namespace vhtest {

class PrivateXServer {
public:
    // screen is Xvfb's "WIDTHxHEIGHTxDEPTH".
    explicit PrivateXServer(std::string screen) : m_screen(std::move(screen)) {}
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Starts the server and connects to it; false when either fails within 20 seconds.
    bool start();
    Display* display() const { return m_display; }
    // The display name, such as ":3".
    const std::string& name() const { return m_name; }

private:
    std::string m_screen;
    pid_t m_pid = 0;
    Display* m_display = nullptr;
    std::string m_name;
};

} // namespace vhtest
