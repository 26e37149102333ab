// A debugging aid for slow frames: with VH_FRAME_PROFILE set in the environment (to a threshold
// in milliseconds, 4 when it is no number), the game instance times the phases of each frame and
// writes every frame that took longer than the threshold to stderr, phase by phase, as
// processor time of the game thread and wall time, with the page faults and context switches the
// thread had in the frame. Unset, the game creates no profile and its
// frames only test a null pointer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class FrameProfile {
public:
    // The clocks a profile reads, in milliseconds from any origin.
    struct Times {
        // The game thread's processor time.
        double cpuMs = 0.0;
        double wallMs = 0.0;
    };
    using Clock = std::function<Times()>;
    // The calling thread's processor clock (the wall clock where the system has none per thread)
    // and the steady wall clock.
    static Times systemTimes();

    // A profile when VH_FRAME_PROFILE is set, else null.
    static std::unique_ptr<FrameProfile> fromEnvironment();

    explicit FrameProfile(double thresholdMs, Clock clock = &FrameProfile::systemTimes);

    // Starts a frame; its first phase runs until the first mark. Nested calls (an override that
    // wraps its base's update) belong to the outermost frame.
    void beginFrame();
    // Ends the running phase under the given name and starts the next one. The name must outlive
    // the frame (a literal).
    void mark(const char* phase);
    // Ends the (outermost) frame and logs it when it took longer than the threshold. Phases that took less
    // than a tenth of a millisecond are left out of the line.
    void endFrame();

    double getThresholdMs() const { return m_thresholdMs; }
    // The frames counted so far (the log's frame numbers).
    long getFrameCount() const { return m_frame; }

private:
    struct Phase {
        const char* name;
        double cpuMs;
        double wallMs;
    };

    double m_thresholdMs;
    Clock m_clock;
    long m_frame = 0;
    int m_depth = 0;
    double m_frameCpu = 0.0;
    double m_frameWall = 0.0;
    double m_phaseCpu = 0.0;
    double m_phaseWall = 0.0;
    // The thread's page faults and context switches at the frame's start (where the system
    // counts them per thread): a frame slowed by memory or by the scheduler shows them.
    long m_faults = 0;
    long m_switches = 0;
    std::vector<Phase> m_phases;
};

} // namespace game
