/*
 * Writes a tab-separated table of timed phases. One Trace object, built on the first call, holds
 * the file, the zero point of its times and a map of open phases keyed by name. The public
 * functions lock its mutex and hand on to its methods, which do not lock themselves. Beginning a
 * phase stores clock readings in the map; ending it subtracts them from fresh ones, writes the row
 * and drops the entry. With no file open, both return without writing.
 */
#include "engine/base/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <unistd.h>

namespace cocos2d {

namespace {

double clockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The process's start on the boot-time clock, from the kernel's record of it (in clock ticks).
double processStartSeconds()
{
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) {
        // Without the kernel's record the present moment stands in for the start, so times then
        // count from the opening of the trace.
        return clockSeconds(CLOCK_BOOTTIME);
    }
    char line[1024] = {};
    const std::size_t length = std::fread(line, 1, sizeof(line) - 1, stat);
    std::fclose(stat);
    line[length] = '\0';
    // The command name may hold spaces and parentheses: the fields after it follow its last ')'.
    const char* field = std::strrchr(line, ')');
    if (!field) {
        return clockSeconds(CLOCK_BOOTTIME);
    }
    // After the name come the state (field 3) and so on; the start time is field 22.
    int index = 2;
    unsigned long long startTicks = 0;
    for (const char* p = field + 1; *p; ++p) {
        // Each space opens the next field. The text after ')' starts with a space, which makes
        // index 3, the state; at 22 the number begins one character on.
        if (*p == ' ') {
            ++index;
            if (index == 22) {
                startTicks = std::strtoull(p + 1, nullptr, 10);
                break;
            }
        }
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    if (startTicks == 0 || ticks <= 0) {
        return clockSeconds(CLOCK_BOOTTIME);
    }
    // Ticks become seconds: 12345 ticks at 100 per second give 123.45.
    return double(startTicks) / double(ticks);
}

const char* kindName(StartupTrace::Kind kind)
{
    switch (kind) {
    case StartupTrace::Kind::Fixed:
        return "fixed";
    case StartupTrace::Kind::Input:
        return "input";
    // Machine leaves the switch for the final return, so every path yields a name.
    case StartupTrace::Kind::Machine:
        break;
    }
    return "machine";
}

// The readings taken when a phase begins, kept until its end. The zeros also serve a phase counted
// from the process's start.
struct OpenPhase {
    StartupTrace::Kind kind = StartupTrace::Kind::Machine;
    double start = 0.0;
    double threadCpu = 0.0;
    double processCpu = 0.0;
    double nominal = 0.0;
};

// The mutex guards all other members. It is not recursive, so code holding it must call these
// methods and not the public functions, which would lock it again.
struct Trace {
    std::mutex mutex;
    std::FILE* file = nullptr;
    double processStart = 0.0;
    std::map<std::string, OpenPhase> open;

    Trace() { openFile(pathFromEnvironment()); }
    ~Trace() { closeFile(); }

    static std::string pathFromEnvironment()
    {
        const char* path = std::getenv(StartupTrace::Variable);
        return path ? std::string(path) : std::string();
    }

    void openFile(const std::string& path)
    {
        // The old file is closed and its open phases are forgotten without a row, since their
        // starts belong to the former trace.
        closeFile();
        open.clear();
        if (path.empty()) {
            return;
        }
        file = std::fopen(path.c_str(), "w");
        if (!file) {
            std::fprintf(stderr, "The start-up trace \"%s\" cannot be written; nothing is traced.\n",
                         path.c_str());
            return;
        }
        processStart = processStartSeconds();
        std::fprintf(file, "# phase\tkind\tstart\tend\tlength\tthread_cpu\tprocess_cpu\tnominal\n");
        std::fflush(file);
    }

    void closeFile()
    {
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
    }

    double now() const { return clockSeconds(CLOCK_BOOTTIME) - processStart; }

    // `at`: the phase's start when it follows another, the time that one ended (below 0: now).
    void begin(const std::string& name, StartupTrace::Kind kind, bool atProcessStart, double nominal = 0.0,
               double at = -1.0)
    {
        if (!file || open.count(name)) {
            return;
        }
        OpenPhase phase;
        phase.kind = kind;
        phase.nominal = nominal;
        // At the process's start all three readings stay 0. The processor clocks count from the
        // start of the thread and of the process, so the differences at the end cover everything
        // used so far.
        if (!atProcessStart) {
            phase.start = at >= 0.0 ? at : now();
            phase.threadCpu = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
            phase.processCpu = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        }
        open.emplace(name, phase);
        std::fprintf(file, "# begin %s %.3f\n", name.c_str(), phase.start);
        std::fflush(file);
    }

    // The time the phase ended (now), or below 0 when it was not open.
    double end(const std::string& name)
    {
        auto found = open.find(name);
        if (!file || found == open.end()) {
            return -1.0;
        }
        // This refers into the map, so the entry may be erased only after the row is written.
        const OpenPhase& phase = found->second;
        const double finish = now();
        std::fprintf(file, "%s\t%s\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", name.c_str(), kindName(phase.kind),
                     phase.start, finish, finish - phase.start,
                     clockSeconds(CLOCK_THREAD_CPUTIME_ID) - phase.threadCpu,
                     clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - phase.processCpu, phase.nominal);
        std::fflush(file);
        open.erase(found);
        return finish;
    }
};

Trace& trace()
{
    // Built on first use, which is when the environment is read; the language makes this
    // initialisation happen once even if threads race to it.
    static Trace instance;
    return instance;
}

bool isActive()
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.file != nullptr;
}

} // namespace

bool StartupTrace::active()
{
    return isActive();
}

void StartupTrace::begin(const std::string& name, Kind kind)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.begin(name, kind, false);
}

void StartupTrace::end(const std::string& name)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.end(name);
}

void StartupTrace::next(const std::string& previous, const std::string& name, Kind kind)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The end time of the previous phase becomes the start of the next, so no gap lies between the
    // rows: one ending at 2.5 is followed by one starting at 2.5. If the previous phase was not
    // open, the result is -1 and the next starts now. One lock covers both steps.
    const double ended = t.end(previous);
    t.begin(name, kind, false, 0.0, ended);
}

void StartupTrace::beginFixed(const std::string& name, double nominalSeconds)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.begin(name, Kind::Fixed, false, nominalSeconds);
}

void StartupTrace::nextFixed(const std::string& previous, const std::string& name, double nominalSeconds)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    const double ended = t.end(previous);
    t.begin(name, Kind::Fixed, false, nominalSeconds, ended);
}

void StartupTrace::mark(const std::string& name, Kind kind)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Both calls run under one lock, so no other thread's line comes between them.
    t.begin(name, kind, false);
    t.end(name);
}

void StartupTrace::note(const std::string& text)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.file) {
        return;
    }
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find('\n', from);
        if (to == std::string::npos) {
            to = text.size();
        }
        std::fprintf(t.file, "# %s\n", text.substr(from, to - from).c_str());
        // Steps past the newline. "ab\ncd" gives two lines, a trailing newline adds no empty one,
        // and an empty text writes none.
        from = to + 1;
    }
    std::fflush(t.file);
}

void StartupTrace::beginAtProcessStart(const std::string& name)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.begin(name, Kind::Machine, true);
}

double StartupTrace::now()
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.now();
}

StartupTrace::Scope::Scope(std::string phaseName, Kind kind) : name(std::move(phaseName))
{
    // Uses the member, as the parameter has been moved from; the destructor needs the same name to
    // end the phase.
    StartupTrace::begin(name, kind);
}

StartupTrace::Scope::~Scope()
{
    StartupTrace::end(name);
}

void StartupTrace::openForTest(const std::string& path)
{
    Trace& t = trace();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Goes through the same path as the environment's file, so the table gets its heading and a
    // new zero point.
    t.openFile(path);
}

} // namespace cocos2d
