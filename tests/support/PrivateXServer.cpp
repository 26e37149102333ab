/*
 * Forks an Xvfb, reads the display number it chose from a pipe, and then retries the connection
 * every 50 ms until the server accepts it. The destructor undoes this in reverse: the connection
 * first, then the process.
 */
#include "tests/support/PrivateXServer.h"

#include <X11/Xlib.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace vhtest {

bool PrivateXServer::start()
{
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    m_pid = fork();
    if (m_pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", m_screen.c_str(), "-nolisten", "tcp",
               "-noreset", "-ac", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its copy of the write end, or the read below would never meet the end
    // of the file when the child exits without writing.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    // No digit arrived, as when execlp failed. m_pid stays set, so the destructor still reaps the
    // child.
    if (number.empty()) {
        return false;
    }
    m_name = ":" + number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        m_display = XOpenDisplay(m_name.c_str());
        if (m_display) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

PrivateXServer::~PrivateXServer()
{
    if (m_display) {
        XCloseDisplay(m_display);
    }
    if (m_pid > 0) {
        // A server that does not end on SIGTERM within a few seconds (seen once on a loaded
        // machine) would hang the test program in its tear-down: it is killed then.
        kill(m_pid, SIGTERM);
        // 100 polls of 50 ms give the server about 5 seconds.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                return;
            }
            usleep(50000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace vhtest
