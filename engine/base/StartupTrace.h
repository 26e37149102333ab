// A record of the way from the process's start to a playable map, for measuring runs of the real
// executable: when the environment variable VH_STARTUP_TRACE names a file, the program writes to it
// one line per phase as the phase ends, with its start and end in seconds since the process
// started (the kernel's start time of the process, so the loader and static set-up count too), its
// length, the processor time of the thread that ran it and that of the whole process over it, and
// for a fixed phase the length the game sets for it (0 for the others).
//
// Each phase carries its kind: "machine" for work the program does, "fixed" for a phase whose
// length the game sets (a fade, the maker's logo, the title card), and "input" for a phase that
// waits for the player (a prompt). A line "# begin <name> <seconds>" is written when a phase
// starts, so a driving script can answer a prompt as soon as it shows. Every line is flushed at
// once. Without the variable nothing is measured or written.
//
// Phases may nest and overlap; a phase ends on the thread that began it (a worker's decode as well
// as the main thread's steps). Ending a phase that never began, or beginning one that runs already,
// does nothing.
#pragma once

#include <string>

namespace cocos2d {

class StartupTrace {
public:
    static constexpr const char* Variable = "VH_STARTUP_TRACE";

    enum class Kind { Machine, Fixed, Input };

    // Whether a trace is written; the variable is read on the first call.
    static bool active();
    static void begin(const std::string& name, Kind kind = Kind::Machine);
    // A fixed phase with the length the game sets for it (written as its eighth field, so that
    // a phase drawn out by slow frames can be told from its set length).
    static void beginFixed(const std::string& name, double nominalSeconds);
    static void end(const std::string& name);
    // A phase that ends where the next begins, for a sequence of steps: ends `previous` (when it
    // runs) and begins `name`.
    static void next(const std::string& previous, const std::string& name, Kind kind = Kind::Machine);
    static void nextFixed(const std::string& previous, const std::string& name, double nominalSeconds);
    // A moment without length, written as a phase of length 0.
    static void mark(const std::string& name, Kind kind = Kind::Machine);
    // Free text, written as comment lines ("# " before each line).
    static void note(const std::string& text);
    // Begins `name` at the process's start (used once, by the process entry).
    static void beginAtProcessStart(const std::string& name);
    // Seconds since the process started.
    static double now();

    // A phase that lasts as long as the scope, on one thread.
    class Scope {
    public:
        explicit Scope(std::string name, Kind kind = Kind::Machine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string name;
    };

    // Opens `path` in place of the variable's file (tests); an empty path stops the trace.
    static void openForTest(const std::string& path);
};

} // namespace cocos2d
