// A voice pool: at most maxVoices of its players play (or stand paused) at once. The pool's
// category selects the volume, mute and enabled settings of its players.
#pragma once

namespace qvinternal {

struct SoundPool {
    SoundPool(int poolId, int voices, int poolCategory)
        : id(poolId), maxVoices(voices), category(poolCategory)
    {
    }

    int id;
    int maxVoices;
    // Playing or paused players of the pool; audio thread only.
    int activeVoices = 0;
    int category;
};

} // namespace qvinternal
