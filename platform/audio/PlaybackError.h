// The reasons a sound can fail to start, as a player's error callback receives them.
#pragma once

namespace qvutil {

enum class PlaybackError : int {
    CategoryDisabled = 0,
    PoolExhausted = 1,
    LoadFailed = 2,
    StartFailed = 3,
};

} // namespace qvutil
