// Plays animations on a skeleton in tracks: each track has a current entry and a queue of
// entries that follow it (after a delay), and reports start, end, completion and keyed events
// to listeners. Listeners run after the state's bookkeeping, so they may set or clear
// animations of any track.
#pragma once

#include "framework/skeleton/SkeletonData.h"

#include <functional>
#include <vector>

namespace spine {

class Skeleton;
class AnimationState;

enum EventType { ANIMATION_START, ANIMATION_END, ANIMATION_COMPLETE, ANIMATION_EVENT };

struct TrackEntry;
using AnimationStateListener =
    std::function<void(AnimationState* state, EventType type, TrackEntry* entry, const Event* event)>;

struct TrackEntry {
    int trackIndex = 0;
    const Animation* animation = nullptr;
    bool loop = false;
    // Seconds the entry waits: for a queued entry, in the previous entry's track time; for a
    // first entry, before it starts.
    float delay = 0.0f;
    float trackTime = 0.0f;
    float timeScale = 1.0f;
    TrackEntry* next = nullptr;
    AnimationStateListener listener;
    void* rendererObject = nullptr;
};

class AnimationState {
public:
    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Replaces the track's current entry and queue.
    TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
    // Queues after the track's last entry. A delay at or below 0 counts from the end of the
    // previous entry's animation (so 0 starts right after it).
    TrackEntry* addAnimation(int trackIndex, const Animation* animation, bool loop, float delay);
    void clearTrack(int trackIndex);
    void clearTracks();
    TrackEntry* getCurrent(int trackIndex) const;
    int getTrackCount() const { return int(tracks.size()); }

    void update(float delta);
    void apply(Skeleton& skeleton) const;

    AnimationStateListener listener;
    float timeScale = 1.0f;

private:
    struct Pending {
        EventType type;
        TrackEntry* entry;
        Event event;
    };

    void disposeQueue(TrackEntry* entry);
    void endEntry(TrackEntry* entry);
    void queue(EventType type, TrackEntry* entry, const Event* event = nullptr);
    void drain();

    std::vector<TrackEntry*> tracks;
    std::vector<Pending> pending;
    std::vector<TrackEntry*> disposed;
    bool draining = false;
};

} // namespace spine
