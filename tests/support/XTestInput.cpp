/*
 * Runs the real game on a private X server, sends it input through XTest, and judges the result by
 * pixels read from the screen and by the frame log the game writes. startGame must succeed before
 * any input or pixel call, since it sets the display and the window they use. The waiting methods
 * go through readFrames, which turns new log text into frame times on the monotonic clock shared
 * by both processes. A gtest listener asks each live game for a picture, frame statistics and log
 * tails when a check fails, and the output folder outlives a failed test.
 */
#include "tests/support/XTestInput.h"

#include "tests/support/SmokeWindow.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vhtest {

using Clock = std::chrono::steady_clock;

namespace {

// Xlib's default handler ends the process on an error, such as a query on a window that has just
// closed. With this one the failed call returns its failure value, which the callers test.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The monotonic clock in milliseconds, as the game's frame log writes it.
double nowMs()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// The games of the tests now running; a failed check reports each of them.
std::vector<XTestGame*>& liveGames()
{
    static std::vector<XTestGame*> games;
    return games;
}

// Hooks into gtest's result reporting, so that the state of the games is printed at the moment a
// check fails, while their windows still show it.
class FailureReport : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed()) {
            return;
        }
        // A copy: a report does not start or end games, but the list must not move under it.
        const std::vector<XTestGame*> games = liveGames();
        for (XTestGame* game : games) {
            game->reportFailure();
        }
    }
};

void installFailureReport()
{
    // One listener serves the whole program; a second would print each report twice. gtest owns
    // the appended listener and deletes it.
    static bool installed = false;
    if (!installed) {
        installed = true;
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailureReport);
    }
}

// "Suite.Test" of the running test, fit for a folder name; "game" outside a test.
std::string testFolderName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) {
        return "game";
    }
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would make nested folders:
    // "All/Suite.Test/0" becomes "All_Suite.Test_0".
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are packed without padding, so rgb must hold
    // width * height * 3 bytes.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// The last `count` lines of a text file.
std::deque<std::string> lastLines(const std::string& path, std::size_t count)
{
    std::deque<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
        // Dropping the oldest line as soon as there is one too many keeps at most count lines in
        // memory, however long the file is. A file that cannot be opened gives an empty list.
        if (lines.size() > count) {
            lines.pop_front();
        }
    }
    return lines;
}

} // namespace

bool ChildProcess::start(const std::vector<std::string>& argv, const char* name, const std::string& value)
{
    std::vector<std::pair<std::string, std::string>> environment;
    if (name) {
        environment.emplace_back(name, value);
    }
    return start(argv, environment, "");
}

bool ChildProcess::start(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         const std::string& output)
{
    // True from here means only that the fork worked. A program that cannot be executed shows up
    // later, as a child that ends with status 127.
    m_pid = fork();
    if (m_pid < 0) {
        return false;
    }
    if (m_pid == 0) {
        // The setting survives execvp, so the child does not outlive a test program that crashes
        // or is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (!output.empty()) {
            // Both streams share one descriptor in append mode, so their output lands after what
            // the file already holds. If the open fails, the child keeps the parent's streams.
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd >= 0) {
                dup2(fd, STDOUT_FILENO);
                dup2(fd, STDERR_FILENO);
                close(fd);
            }
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and the stdio buffers copied from the test program, which
        // would otherwise run or be written twice.
        _exit(127);
    }
    return true;
}

// Polls every 50 ms. The status is filled in only when the result is true; a child that running or
// stop has already reaped gives false at once.
bool ChildProcess::waitFor(std::chrono::seconds timeout, int& status)
{
    const auto deadline = Clock::now() + timeout;
    while (m_pid > 0 && Clock::now() < deadline) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Once reaped, the id may be given to another process, so it is cleared before stop
            // could send that process a signal.
            m_pid = 0;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Asking also reaps a child that has ended and discards its exit status, so a test that needs the
// status must call waitFor without calling this first.
bool ChildProcess::running()
{
    int status = 0;
    if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
    }
    return m_pid > 0;
}

// Waits for the end without a time limit, so the signal must be one that ends the child.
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
    // One last look counts a condition that came true during the final sleep, and with a timeout
    // of zero it is the only look.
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

// Each channel must lie between the two ends and equal neither. A channel in which a and b agree
// can never pass: with 10 and 10, no v is both above and below 10.
bool strictlyBetween(const Rgb& c, const Rgb& a, const Rgb& b)
{
    auto inside = [](int v, int x, int y) { return v > std::min(x, y) && v < std::max(x, y); };
    return inside(c.r, a.r, b.r) && inside(c.g, a.g, b.g) && inside(c.b, a.b, b.b);
}

XTestGame::XTestGame(std::string screen) : server(std::move(screen))
{
    installFailureReport();
    liveGames().push_back(this);
}

XTestGame::~XTestGame()
{
    std::vector<XTestGame*>& games = liveGames();
    // The listener calls through this list, so the object must leave it before its members go.
    games.erase(std::remove(games.begin(), games.end(), this), games.end());
    if (m_outputFolder.empty()) {
        return;
    }
    // HasFailure speaks for the running test, so the object must be destroyed within that test for
    // the folder to be kept.
    if (::testing::Test::HasFailure()) {
        std::printf("The game's output, its frames and the failure pictures are kept in %s\n",
                    m_outputFolder.c_str());
        std::fflush(stdout);
    } else {
        std::error_code error;
        std::filesystem::remove_all(m_outputFolder, error);
    }
}

std::string XTestGame::startGame(const std::string& executable)
{
    // The handler is process-wide and must be in place before the window search, which queries
    // windows that may vanish at any time.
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
    std::vector<std::pair<std::string, std::string>> environment{{"DISPLAY", server.name()}};
    if (m_outputFolder.empty()) {
        // The process id keeps two runs of the suite in one build apart.
        m_outputFolder =
            (std::filesystem::absolute("smoke-output") / (testFolderName() + "-" + std::to_string(getpid())))
                .string();
        std::error_code ignored;
        std::filesystem::remove_all(m_outputFolder, ignored);
        std::filesystem::create_directories(m_outputFolder, ignored);
        m_gameLog = m_outputFolder + "/game.log";
    }
    ++m_starts;
    // A test that reads the frame log itself names it; the game replaces the file at its start.
    const char* ownLog = std::getenv("VH_FRAME_LOG");
    m_frameLog = ownLog && *ownLog ? std::string(ownLog)
                                   : m_outputFolder + "/frames-" + std::to_string(m_starts) + ".log";
    environment.emplace_back("VH_FRAME_LOG", m_frameLog);
    // The phases of start-up and of every loading view, so that a game that stops on one shows
    // where (a test that reads the trace itself names it).
    const char* ownTrace = std::getenv("VH_STARTUP_TRACE");
    m_trace = ownTrace && *ownTrace ? std::string(ownTrace)
                                    : m_outputFolder + "/trace-" + std::to_string(m_starts) + ".log";
    environment.emplace_back("VH_STARTUP_TRACE", m_trace);
    m_frameLogOffset = 0;
    m_partialLine.clear();
    m_frames.clear();
    // The heading is written and the file closed before the child opens it for appending, so it
    // stands above the output of this start.
    if (std::FILE* log = std::fopen(m_gameLog.c_str(), "a")) {
        std::fprintf(log, "--- %s, start %d on %s\n", executable.c_str(), m_starts, server.name().c_str());
        std::fclose(log);
    }
    m_started = Clock::now();
    if (!game.start({executable}, environment, m_gameLog)) {
        return "could not start " + executable;
    }
    // The wait ends early when the game dies, which leaves window at 0 and so gives the error
    // text. No title is passed: the first viewable window of the process is taken.
    waitUntil(std::chrono::seconds(90), [this]() {
        window = findProcessWindow(dpy, DefaultRootWindow(dpy), game.pid());
        return window != 0 || !game.running();
    });
    return window != 0 ? std::string() : std::string("the game never mapped its window");
}

// Reads only what the log has gained since the last call and appends it to m_frames, so frequent
// polling stays cheap. The methods that look at m_frames call this first.
void XTestGame::readFrames()
{
    if (m_frameLog.empty()) {
        return;
    }
    std::ifstream in(m_frameLog, std::ios::binary);
    if (!in) {
        return;
    }
    in.seekg(0, std::ios::end);
    const long size = long(in.tellg());
    if (size < m_frameLogOffset) {
        // Replaced by a new start of the game.
        m_frameLogOffset = 0;
        m_partialLine.clear();
        m_frames.clear();
    }
    if (size == m_frameLogOffset) {
        return;
    }
    in.seekg(m_frameLogOffset);
    std::string text(std::size_t(size - m_frameLogOffset), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    m_frameLogOffset = size;
    // The game may be caught in the middle of a line. If one read ends in "1016.0 16.0 4" and the
    // next brings ".5" and a newline, the joined line gives a work time of 4.5 and not 4.
    text = m_partialLine + text;
    std::size_t from = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        double frameEnd = 0.0;
        double interval = 0.0;
        double work = 0.0;
        // The log gives the end of a frame and its work time, so the begin is derived: end 1016.0
        // with work 4.5 begins at 1011.5. Lines that do not start with three numbers are skipped.
        if (std::sscanf(text.c_str() + from, "%lf %lf %lf", &frameEnd, &interval, &work) == 3) {
            m_frames.push_back(Frame{frameEnd - work, frameEnd});
        }
        from = end + 1;
    }
    m_partialLine = text.substr(from);
}

// Reads the whole trace each time and gives -1 when it cannot be opened, which differs from 0 for
// a phase not begun yet. The space after the name keeps a phase "map" from matching "# begin
// mapview ".
int XTestGame::phasesBegun(const std::string& phase)
{
    std::ifstream in(m_trace);
    if (!in) {
        return -1;
    }
    const std::string begin = "# begin " + phase + " ";
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        count += line.rfind(begin, 0) == 0 ? 1 : 0;
    }
    return count;
}

int XTestGame::framesDrawn()
{
    readFrames();
    return m_frameLog.empty() ? -1 : int(m_frames.size());
}

// Waits until at least the given time has passed and the given number of frames has begun since
// the call. False means that the time ran out, the game ended or there is no frame log.
bool XTestGame::settle(std::chrono::milliseconds atLeast, int frames, std::chrono::seconds timeout)
{
    const double since = nowMs();
    const auto earliest = Clock::now() + atLeast;
    const auto deadline = Clock::now() + std::max<Clock::duration>(timeout, atLeast);
    auto framesSince = [&]() {
        int count = 0;
        // Frames are stored in order, so the walk from the newest can stop at the first one begun
        // before the call. A frame already under way then does not count, since it may have read
        // its input earlier.
        for (auto it = m_frames.rbegin(); it != m_frames.rend() && it->begin >= since; ++it) {
            ++count;
        }
        return count;
    };
    while (Clock::now() < deadline) {
        readFrames();
        if (Clock::now() >= earliest && framesSince() >= frames) {
            return true;
        }
        // No more frames can come, but the minimum time is still waited out, so the caller's
        // timing holds.
        if (m_frameLog.empty() || !game.running()) {
            std::this_thread::sleep_until(earliest);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Adds up how far the game's own time has moved since the given moment, in seconds. With frame
// ends at 1000, 1016 and 1300 ms and a start at 1008, the last step of 284 counts as 100 and the
// one before as 8, which gives 0.108.
double XTestGame::playedSince(Clock::time_point since)
{
    // The game's largest real step per frame.
    constexpr double MaxStepMs = 100.0;
    readFrames();
    const double from = std::chrono::duration<double, std::milli>(since.time_since_epoch()).count();
    double played = 0.0;
    // The first frame has no predecessor to measure from, so index 0 is left out; this also makes
    // an empty list give 0.
    for (std::size_t i = m_frames.size(); i-- > 1 && m_frames[i].end > from;) {
        played += std::min(MaxStepMs, m_frames[i].end - std::max(from, m_frames[i - 1].end));
    }
    return played / 1000.0;
}

// Before the first frame the time counts from the launch, so a game that hangs in its start-up
// also shows a growing value.
double XTestGame::secondsSinceLastFrame()
{
    readFrames();
    const double last = m_frames.empty()
                            ? std::chrono::duration<double, std::milli>(m_started.time_since_epoch()).count()
                            : m_frames.back().end;
    return (nowMs() - last) / 1000.0;
}

// The first frame begun at or after the given time, or nothing while the log holds none yet; a
// caller may have to ask again.
std::optional<XTestGame::FrameTimes> XTestGame::frameBegunAfter(Clock::time_point time)
{
    readFrames();
    const double at = std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
    auto found =
        std::find_if(m_frames.begin(), m_frames.end(), [at](const Frame& f) { return f.begin >= at; });
    if (found == m_frames.end()) {
        return std::nullopt;
    }
    auto point = [](double ms) {
        return Clock::time_point(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
    };
    return FrameTimes{point(found->begin), point(found->end)};
}

// Prints to stdout what the game showed and did up to now. It must cope with any state, as a check
// can fail before the game has started or after it has ended.
void XTestGame::reportFailure()
{
    // The first failures of a test tell most; later ones often follow from them.
    constexpr int MostReports = 3;
    if (m_outputFolder.empty() || m_reports >= MostReports) {
        return;
    }
    ++m_reports;
    const std::string picture = m_outputFolder + "/failure-" + std::to_string(m_reports) + ".png";
    XWindowAttributes attrs;
    bool pictured = false;
    int rx = 0;
    int ry = 0;
    Window child = 0;
    if (game.running() && dpy && window && XGetWindowAttributes(dpy, window, &attrs) &&
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child)) {
        // The picture is cut from the root window, so it shows what is on the screen at that
        // place. XGetImage gives null when the rectangle does not lie wholly on the screen.
        if (XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), rx, ry, unsigned(attrs.width),
                                      unsigned(attrs.height), AllPlanes, ZPixmap)) {
            std::vector<unsigned char> rgb(std::size_t(attrs.width) * std::size_t(attrs.height) * 3);
            for (int y = 0; y < attrs.height; ++y) {
                for (int x = 0; x < attrs.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    unsigned char* out =
                        &rgb[(std::size_t(y) * std::size_t(attrs.width) + std::size_t(x)) * 3];
                    // Takes pixels with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7,
                    // so 0x336699 gives 51, 102, 153. The private server's screen must have such a
                    // format.
                    out[0] = static_cast<unsigned char>((pixel >> 16) & 0xff);
                    out[1] = static_cast<unsigned char>((pixel >> 8) & 0xff);
                    out[2] = static_cast<unsigned char>(pixel & 0xff);
                }
            }
            XDestroyImage(image);
            pictured = writePng(picture, attrs.width, attrs.height, rgb);
        }
    }
    std::printf("The window at the failure: %s\n", pictured         ? picture.c_str()
                                                   : game.running() ? "(could not be read)"
                                                                    : "(the game has ended)");

    readFrames();
    const double now = nowMs();
    constexpr double Recent = 10000.0;
    int recent = 0;
    double longest = 0.0;
    std::vector<double> last;
    for (std::size_t i = 1; i < m_frames.size(); ++i) {
        const double interval = m_frames[i].end - m_frames[i - 1].end;
        if (m_frames[i].end >= now - Recent) {
            ++recent;
            longest = std::max(longest, interval);
        }
        // Keeps the last eight intervals: of 100 frames, those at index 92 to 99. Adding 8 on the
        // left avoids an unsigned subtraction that would wrap with fewer than eight frames.
        if (i + 8 >= m_frames.size()) {
            last.push_back(interval);
        }
    }
    if (m_frames.empty()) {
        std::printf("The game drew no frame (frame log %s).\n", m_frameLog.c_str());
    } else {
        std::printf("The game's frames: %zu in all, %d in the last %.0f s (the longest %.0f ms apart), "
                    "the last one %.0f ms ago; the last intervals in ms:",
                    m_frames.size(), recent, Recent / 1000.0, longest, now - m_frames.back().end);
        for (double interval : last) {
            std::printf(" %.0f", interval);
        }
        std::printf("\n");
    }
    std::printf("The last phases of its start-up and loading views (%s):\n", m_trace.c_str());
    // Its phases, not the notes written beside them (the texture list on reaching the map).
    std::vector<std::string> phases;
    // Many more lines are read than the eight printed below, as the notes among them are filtered
    // out first.
    for (const std::string& line : lastLines(m_trace, 200)) {
        if (line.rfind("# ", 0) != 0 || line.rfind("# begin ", 0) == 0) {
            phases.push_back(line);
        }
    }
    for (std::size_t i = phases.size() > 8 ? phases.size() - 8 : 0; i < phases.size(); ++i) {
        std::printf("  | %s\n", phases[i].c_str());
    }
    std::printf("The end of the game's output (%s):\n", m_gameLog.c_str());
    for (const std::string& line : lastLines(m_gameLog, 40)) {
        std::printf("  | %s\n", line.c_str());
    }
    std::fflush(stdout);
}

// Reads one pixel, given in window coordinates, from the screen. A failed read gives a default
// Rgb, which the caller cannot tell from a real colour.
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

// Fetches the column in one request, so all its rows come from the same moment. The row at bottom
// is excluded, bottom must be greater than top, and the result is in window coordinates: a match
// at y 7 with top 100 gives 107. No match or a failed read gives -1.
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
    // XSync waits until the server has handled the request, so keys sent afterwards go to this
    // window.
    XSync(dpy, False);
}

void XTestGame::moveTo(int x, int y)
{
    int rx = 0;
    int ry = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the window's position is added on each call.
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx, ry, 0);
    XSync(dpy, False);
}

void XTestGame::click(int x, int y, unsigned button)
{
    moveTo(x, y);
    XTestFakeButtonEvent(dpy, button, True, 0);
    XSync(dpy, False);
    // A game that samples the button once per frame could miss a press released at once, so it
    // stays down for a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XTestFakeButtonEvent(dpy, button, False, 0);
    XSync(dpy, False);
}

// Presses at the start, moves in equal steps and releases at the end, pacing the steps by the
// game's frames so that it can see the points on the way and not just the last one.
void XTestGame::drag(int x0, int y0, int x1, int y1, int steps, unsigned button)
{
    moveTo(x0, y0);
    XTestFakeButtonEvent(dpy, button, True, 0);
    XSync(dpy, False);
    // At least one step, which avoids a division by zero and makes sure that the end point is
    // reached.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        settle(std::chrono::milliseconds(20), 1);
        // Multiplying before dividing keeps the whole-number steps even and ends exactly on the
        // target: from 100 to 200 in 4 steps gives 125, 150, 175 and 200.
        moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XTestFakeButtonEvent(dpy, button, False, 0);
    XSync(dpy, False);
}

// X reports the wheel as buttons, 4 for up and 5 for down, and one press with its release is one
// notch.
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

// Holds the key until the game has played the duration by its own clock. On a slow machine, where
// long frames count for 100 ms at most, that takes longer than the duration in real time, which
// hold would cut short.
void XTestGame::holdWhilePlaying(KeySym key, std::chrono::milliseconds duration)
{
    const KeyCode code = XKeysymToKeycode(dpy, key);
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(dpy, code, True, 0);
    XSync(dpy, False);
    const double seconds = std::chrono::duration<double>(duration).count();
    std::this_thread::sleep_for(duration);
    // The limit and the check on the process end the wait when no more frames come; the key is
    // released in either case, so it does not stay down for later steps.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (playedSince(pressed) < seconds && game.running() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XTestFakeKeyEvent(dpy, code, False, 0);
    XSync(dpy, False);
}

// Measures the duration in real time, however few frames the game draws meanwhile.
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
