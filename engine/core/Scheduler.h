// Runs per-frame update callbacks and keyed timers for any target (nodes or plain objects).
//
// Each tick, after scaling dt by the time scale: update entries in priority order (the action
// manager sits first at the system priority; then priority < 0, 0 in registration order, > 0),
// then keyed timers in the order they were scheduled. A timer's first tick only starts its clock;
// afterwards it fires whenever its elapsed time reaches the interval, several times in one long
// tick if needed. Entries may be added or removed from inside callbacks; additions take effect on
// the next tick.
#pragma once

#include "engine/base/Ref.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

typedef std::function<void(float)> ccSchedulerFunc;

class Scheduler : public Ref {
public:
    // Priority of the engine's own update entries (the action manager): before everything else.
    static const int PRIORITY_SYSTEM;
    static const int PRIORITY_NON_SYSTEM_MIN;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // One tick; `dt` is the frame's unscaled delta in seconds.
    void update(float dt);

    // A keyed timer. `repeat` counts extra runs (CC_REPEAT_FOREVER for no end); `delay` postpones
    // the first run. Scheduling an existing key again only updates its interval.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    // Timer calling a member function of a Ref target; keyed by the member pointer.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // A per-frame update calling `target->update(dt)`.
    template <class T> void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(void* target);
    // Everything except the engine's system-priority entries (the action manager keeps running).
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

private:
    struct UpdateEntry {
        ccSchedulerFunc callback;
        void* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
    };

    struct Timer {
        ccSchedulerFunc callback;
        void* target = nullptr;
        std::string key;
        float interval = 0.0f;
        float delay = 0.0f;
        float elapsed = -1.0f;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool runForever = false;
        bool useDelay = false;
        bool paused = false;
        bool cancelled = false;
    };

    void runTimer(Timer& timer, float dt);
    Timer* findTimer(const std::string& key, const void* target) const;
    void purgeRemoved();
    // The paused state of the target's live entries, or `fallback` when it has none.
    bool pausedStateOf(const void* target, bool fallback) const;

    std::vector<std::shared_ptr<UpdateEntry>> _updates;
    std::vector<std::shared_ptr<Timer>> _timers;
    float _timeScale = 1.0f;
    bool _updating = false;
    bool _needsPurge = false;
};

} // namespace cocos2d
