// Runs the game's frames for the townsfolk tests whose units search paths: each frame delivers
// the path results, runs the deferred actions and updates the per-frame list under the map mutex.
#pragma once

#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/TileMap.h"

#include <chrono>
#include <functional>
#include <thread>

namespace townsfolktest {

inline void runFrame(game::map::TileMap& map, float dt)
{
    auto lock = map.lock();
    if (game::map::PathFinderQueueThreaded* queue = map.peekPathFinderQueue()) {
        queue->deliverResults();
    }
    map.getDeferredActions().runPending();
    map.updateFrameList(dt);
}

// Frames of dt until the condition holds, for at most 20 s of real time; false when it never did.
inline bool runFramesUntil(game::map::TileMap& map, const std::function<bool()>& condition, float dt = 0.1f)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        runFrame(map, dt);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return condition();
}

} // namespace townsfolktest
