/*
 * Runs per-frame callbacks and keyed timers, and splits removal into two steps: a call marks
 * entries, and purgeRemoved erases them once the tick is over. During a tick, update walks copies
 * of the lists, whose shared pointers keep entries alive, so callbacks can schedule and unschedule
 * while the lists change. A timer is identified by its key together with its target. Pausing is a
 * flag on each entry, set for a whole target at once.
 */
#include "engine/core/Scheduler.h"

#include "engine/base/Macros.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cocos2d {

const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
// One above the system priority, so the `>=` test in unscheduleAllWithMinPriority spares entries
// at INT_MIN.
const int Scheduler::PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;

namespace {

// Turns the raw bytes of the member pointer into text, two hex digits per byte, so that selectors
// share the string-keyed lookup. A byte of value 10 adds "0a".
std::string selectorKey(SEL_SCHEDULE selector)
{
    unsigned char bytes[sizeof(SEL_SCHEDULE)];
    std::memcpy(bytes, &selector, sizeof(selector));
    std::string key = "sel:";
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof(hex), "%02x", b);
        key += hex;
    }
    return key;
}

} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    if (!target || key.empty() || !callback) {
        CCLOGWARN("Scheduler: a timer needs a target, a key and a callback");
        return;
    }
    if (Timer* existing = findTimer(key, target)) {
        // The elapsed time is kept: a timer 0.4 s into a 1 s interval that is changed to 0.5 s
        // fires after another 0.1 s.
        existing->interval = interval;
        return;
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = callback;
    timer->target = target;
    timer->key = key;
    timer->interval = interval;
    timer->delay = delay;
    timer->useDelay = delay > 0.0f;
    timer->repeat = repeat;
    timer->runForever = repeat == CC_REPEAT_FOREVER;
    // A target with live entries passes its paused state on, so a timer added to a paused target
    // waits with the others. The argument counts only when there are none.
    timer->paused = pausedStateOf(target, paused);
    _timers.push_back(std::move(timer));
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    // The lambda holds the raw target pointer and does not retain it, so the target must be
    // unscheduled before it is destroyed.
    schedule([target, selector](float dt) { (target->*selector)(dt); }, target, interval, repeat, delay,
             paused, selectorKey(selector));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const
{
    for (const auto& timer : _timers) {
        // Cancelled timers stay in the list until the purge. Skipping them lets a callback
        // unschedule a key and schedule it anew within one tick.
        if (!timer->cancelled && timer->target == target && timer->key == key) {
            return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (Timer* timer = findTimer(key, target)) {
        timer->cancelled = true;
        _needsPurge = true;
    }
    if (!_updating) {
        purgeRemoved();
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    unschedule(selectorKey(selector), target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    return findTimer(key, target) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const
{
    return isScheduled(selectorKey(selector), target);
}

void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused)
{
    for (auto& entry : _updates) {
        if (entry->target != target) {
            continue;
        }
        if (entry->priority == priority) {
            // Rescheduling the same entry (possibly unscheduled earlier in this tick) revives it.
            entry->markedForDeletion = false;
            entry->callback = callback;
            return;
        }
        // The position in the list sets the order of calls, so a new priority needs a new entry
        // instead of an edit of this one.
        entry->markedForDeletion = true;
        _needsPurge = true;
    }
    auto entry = std::make_shared<UpdateEntry>();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    // An entry just marked above no longer counts here, so its paused state is not carried over. A
    // live timer of the target can still supply one.
    entry->paused = pausedStateOf(target, paused);
    // After every entry of lower or equal priority: equal priorities run in registration order.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(pos, std::move(entry));
    if (!_updating) {
        purgeRemoved();
    }
}

void Scheduler::unscheduleUpdate(void* target)
{
    for (auto& entry : _updates) {
        if (entry->target == target) {
            entry->markedForDeletion = true;
            _needsPurge = true;
        }
    }
    if (!_updating) {
        purgeRemoved();
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    for (const auto& entry : _updates) {
        if (entry->target == target && !entry->markedForDeletion) {
            return true;
        }
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    for (auto& timer : _timers) {
        if (timer->target == target) {
            timer->cancelled = true;
            _needsPurge = true;
        }
    }
    // Also purges the timers marked above, unless a tick is running.
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(PRIORITY_NON_SYSTEM_MIN);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    // Timers have no priority, so all of them are cancelled whatever minPriority is.
    for (auto& timer : _timers) {
        timer->cancelled = true;
    }
    for (auto& entry : _updates) {
        if (entry->priority >= minPriority) {
            entry->markedForDeletion = true;
        }
    }
    _needsPurge = true;
    if (!_updating) {
        purgeRemoved();
    }
}

// The first live update entry decides, then the first live timer. Marked entries are ignored, as
// they are only waiting for the purge.
bool Scheduler::pausedStateOf(const void* target, bool fallback) const
{
    for (const auto& entry : _updates) {
        if (entry->target == target && !entry->markedForDeletion) {
            return entry->paused;
        }
    }
    for (const auto& timer : _timers) {
        if (timer->target == target && !timer->cancelled) {
            return timer->paused;
        }
    }
    return fallback;
}

void Scheduler::pauseTarget(void* target)
{
    for (auto& entry : _updates) {
        if (entry->target == target) {
            entry->paused = true;
        }
    }
    for (auto& timer : _timers) {
        if (timer->target == target) {
            timer->paused = true;
        }
    }
}

void Scheduler::resumeTarget(void* target)
{
    for (auto& entry : _updates) {
        if (entry->target == target) {
            entry->paused = false;
        }
    }
    for (auto& timer : _timers) {
        if (timer->target == target) {
            timer->paused = false;
        }
    }
}

bool Scheduler::isTargetPaused(void* target) const
{
    // A target with no live entries counts as not paused.
    return pausedStateOf(target, false);
}

void Scheduler::update(float dt)
{
    _updating = true;
    if (_timeScale != 1.0f) {
        dt *= _timeScale;
    }

    // Snapshots: entries added during the tick wait for the next one.
    const std::vector<std::shared_ptr<UpdateEntry>> updates = _updates;
    for (const auto& entry : updates) {
        // The flags are read just before each call, so an entry that an earlier callback paused or
        // removed is skipped in this same tick.
        if (!entry->paused && !entry->markedForDeletion) {
            entry->callback(dt);
        }
    }

    // Copied after the update callbacks have run, so a timer scheduled by one of them is included
    // and has its clock started in this tick.
    const std::vector<std::shared_ptr<Timer>> timers = _timers;
    for (const auto& timer : timers) {
        if (!timer->paused && !timer->cancelled) {
            runTimer(*timer, dt);
        }
    }

    _updating = false;
    purgeRemoved();
}

void Scheduler::runTimer(Timer& timer, float dt)
{
    // The initial -1 marks a timer that has not ticked yet. The dt of this tick is dropped, since
    // it may cover time before the timer was scheduled.
    if (timer.elapsed < 0.0f) {
        timer.elapsed = 0.0f;
        timer.timesExecuted = 0;
        return;
    }
    timer.elapsed += dt;

    // The test is `>` because repeat counts extra runs: with repeat = 2 the timer ends when
    // timesExecuted reaches 3.
    auto finished = [&timer]() { return !timer.runForever && timer.timesExecuted > timer.repeat; };
    auto cancel = [this, &timer]() {
        timer.cancelled = true;
        _needsPurge = true;
    };

    if (timer.useDelay) {
        if (timer.elapsed < timer.delay) {
            return;
        }
        // Keep the callback alive even if it unschedules itself.
        ccSchedulerFunc callback = timer.callback;
        callback(timer.delay);
        // The time beyond the delay counts toward the interval: a delay of 1.0 with 1.2 elapsed
        // leaves 0.2.
        timer.elapsed -= timer.delay;
        timer.timesExecuted += 1;
        timer.useDelay = false;
        if (finished()) {
            cancel();
            return;
        }
    }

    // An interval of zero or less becomes the whole elapsed time, so the loop runs once and hands
    // all of it over. With an interval of 0.5 and 1.2 elapsed, the loop fires twice and keeps 0.2.
    const float interval = timer.interval > 0.0f ? timer.interval : timer.elapsed;
    // The flags are tested before each run, as the callback may cancel or pause its own timer
    // partway through a long tick.
    while (!timer.cancelled && !timer.paused && timer.elapsed >= interval) {
        ccSchedulerFunc callback = timer.callback;
        callback(interval);
        timer.elapsed -= interval;
        timer.timesExecuted += 1;
        if (finished()) {
            cancel();
            break;
        }
        // Needed when dt is 0 and the interval is not positive: 0 >= 0 would keep the loop going.
        if (timer.elapsed <= 0.0f) {
            break;
        }
    }
}

void Scheduler::purgeRemoved()
{
    if (!_needsPurge) {
        return;
    }
    _needsPurge = false;
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](const std::shared_ptr<UpdateEntry>& e) { return e->markedForDeletion; }),
                   _updates.end());
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](const std::shared_ptr<Timer>& t) { return t->cancelled; }),
                  _timers.end());
}

} // namespace cocos2d
