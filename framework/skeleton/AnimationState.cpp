/*
 * Advances animation entries on numbered tracks and reports what happened to listeners. Changes to
 * a track are made at once, while notifications are only queued and entries that leave a track
 * wait in `disposed`. drain then delivers the notifications and deletes those entries, so an entry
 * stays valid through its own end notification. The state owns its entries: callers may set fields
 * on a returned one but must not delete it or use it after it has ended.
 */
#include "framework/skeleton/AnimationState.h"

#include "framework/skeleton/Skeleton.h"

#include <cmath>

namespace spine {

AnimationState::~AnimationState()
{
    for (TrackEntry* entry : tracks) {
        if (entry) {
            disposeQueue(entry->next);
            delete entry;
        }
    }
    for (TrackEntry* entry : disposed) {
        delete entry;
    }
}

// Entries dropped from a queue never started, so they are put aside for deletion without an end
// notification.
void AnimationState::disposeQueue(TrackEntry* entry)
{
    while (entry) {
        TrackEntry* next = entry->next;
        entry->next = nullptr;
        disposed.push_back(entry);
        entry = next;
    }
}

// The caller must also take the entry off its track, since drain deletes it.
void AnimationState::endEntry(TrackEntry* entry)
{
    queue(ANIMATION_END, entry);
    disposed.push_back(entry);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop)
{
    if (!animation || trackIndex < 0) {
        return nullptr;
    }
    if (size_t(trackIndex) >= tracks.size()) {
        tracks.resize(size_t(trackIndex) + 1, nullptr);
    }
    if (TrackEntry* current = tracks[size_t(trackIndex)]) {
        disposeQueue(current->next);
        current->next = nullptr;
        endEntry(current);
    }
    auto* entry = new TrackEntry();
    entry->trackIndex = trackIndex;
    entry->animation = animation;
    entry->loop = loop;
    tracks[size_t(trackIndex)] = entry;
    queue(ANIMATION_START, entry);
    drain();
    return entry;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation* animation, bool loop, float delay)
{
    if (!animation || trackIndex < 0) {
        return nullptr;
    }
    // With no previous entry to count from, the delay becomes a wait before the start, and one at
    // or below 0 means none. The start notification is sent at once all the same.
    if (size_t(trackIndex) >= tracks.size() || !tracks[size_t(trackIndex)]) {
        TrackEntry* entry = setAnimation(trackIndex, animation, loop);
        entry->delay = delay > 0 ? delay : 0.0f;
        return entry;
    }
    TrackEntry* last = tracks[size_t(trackIndex)];
    while (last->next) {
        last = last->next;
    }
    auto* entry = new TrackEntry();
    entry->trackIndex = trackIndex;
    entry->animation = animation;
    entry->loop = loop;
    // With a previous duration of 2, a delay of 0 becomes 2 and -0.5 becomes 1.5, an overlap of
    // half a second; -3 would give -1 and is raised to 0.
    if (delay <= 0) {
        delay += last->animation->getDuration();
        if (delay < 0) {
            delay = 0;
        }
    }
    entry->delay = delay;
    last->next = entry;
    return entry;
}

void AnimationState::clearTrack(int trackIndex)
{
    if (trackIndex < 0 || size_t(trackIndex) >= tracks.size() || !tracks[size_t(trackIndex)]) {
        return;
    }
    TrackEntry* current = tracks[size_t(trackIndex)];
    tracks[size_t(trackIndex)] = nullptr;
    disposeQueue(current->next);
    current->next = nullptr;
    endEntry(current);
    drain();
}

void AnimationState::clearTracks()
{
    // clearTrack runs listeners, which may add tracks, so the size is read again on each pass.
    for (size_t i = 0; i < tracks.size(); ++i) {
        clearTrack(int(i));
    }
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const
{
    return trackIndex >= 0 && size_t(trackIndex) < tracks.size() ? tracks[size_t(trackIndex)] : nullptr;
}

void AnimationState::update(float delta)
{
    delta *= timeScale;
    for (size_t i = 0; i < tracks.size(); ++i) {
        TrackEntry* entry = tracks[i];
        if (!entry) {
            continue;
        }
        float dt = delta * entry->timeScale;
        // A first entry queued with a delay waits before its time runs.
        if (entry->delay > 0) {
            entry->delay -= dt;
            if (entry->delay > 0) {
                continue;
            }
            // The time left over after the wait is played: a delay of 0.5 and a step of 0.75 leave
            // -0.25, so the entry advances by 0.25.
            dt = -entry->delay;
            entry->delay = 0;
        }
        const float duration = entry->animation->getDuration();
        const float lastTime = entry->trackTime;
        entry->trackTime += dt;
        const float time = entry->trackTime;

        std::vector<Event> events;
        entry->animation->collectEvents(lastTime, time, entry->loop, events);
        for (const Event& event : events) {
            queue(ANIMATION_EVENT, entry, &event);
        }
        if (entry->loop) {
            // A loop completes when the count of whole passes rises: with duration 2, going from
            // 1.5 to 2.5 takes it from 0 to 1. Several passes within one step give one
            // notification.
            if (duration > 0 && std::floor(time / duration) > std::floor(lastTime / duration)) {
                queue(ANIMATION_COMPLETE, entry);
            }
        } else if (lastTime < duration && time >= duration) {
            queue(ANIMATION_COMPLETE, entry);
        } else if (duration <= 0 && lastTime == 0 && time > 0) {
            // An animation without length completes on the first step that moves its time off 0.
            queue(ANIMATION_COMPLETE, entry);
        }

        TrackEntry* next = entry->next;
        if (next && time >= next->delay) {
            // The overshoot goes to the next entry so that no time is lost: at 2.5 with a delay of
            // 2 it starts at 0.5.
            const float carry = time - next->delay;
            entry->next = nullptr;
            endEntry(entry);
            // On a current entry a positive delay means waiting, so the used-up one must be
            // cleared.
            next->delay = 0;
            next->trackTime = carry;
            tracks[i] = next;
            queue(ANIMATION_START, next);
        }
    }
    // Listeners run only after the loop, so they cannot change the tracks while it walks them.
    drain();
}

void AnimationState::apply(Skeleton& skeleton) const
{
    // Tracks apply in index order, so a later one works on the pose the earlier ones left.
    for (const TrackEntry* entry : tracks) {
        if (entry && entry->animation) {
            entry->animation->apply(skeleton, entry->trackTime, entry->loop);
        }
    }
}

void AnimationState::queue(EventType type, TrackEntry* entry, const Event* event)
{
    Pending p{type, entry, Event()};
    if (event) {
        // Copied because the caller's event lives in a local vector that is gone before delivery.
        p.event = *event;
    }
    pending.push_back(p);
}

void AnimationState::drain()
{
    // A listener that changes a track gets here again; the outer call delivers what it queued.
    if (draining) {
        return;
    }
    draining = true;
    // Listeners may start or clear animations, which queues more notifications: run until none
    // are left, then free the entries that ended.
    for (size_t i = 0; i < pending.size(); ++i) {
        // A copy, because a listener can grow `pending` and move its elements.
        const Pending p = pending[i];
        const Event* event = p.type == ANIMATION_EVENT ? &p.event : nullptr;
        if (p.entry->listener) {
            p.entry->listener(this, p.type, p.entry, event);
        }
        if (listener) {
            listener(this, p.type, p.entry, event);
        }
    }
    pending.clear();
    for (TrackEntry* entry : disposed) {
        delete entry;
    }
    disposed.clear();
    draining = false;
}

} // namespace spine
