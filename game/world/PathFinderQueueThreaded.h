// The tile map's path-finder queue: one worker thread runs the searches in slices of at most ten
// steps while it holds the map mutex, so that a search never sees a map change half done. A map
// change between slices (onMapChanged) makes the running search start over, at most MaxRestarts
// times: after that it runs on to its end across changes (each slice still sees a whole map), so
// that removals coming faster than a long search can finish never starve it.
//
// Everything a goal reads on the worker changes only on the game thread with the map mutex held.
// cancel takes the map mutex too, and the worker checks the request's state under it before it
// collects areas, before it looks into the cache and before each slice: once cancel returns, the
// request's goal (and the task it points to) is never evaluated again.
//
// Lock order: the worker holds at most one of the map mutex, pendingMutex and finishedMutex at a
// time; the game thread may take pendingMutex inside the map mutex (cancel) and the map mutex
// inside finishedMutex (a completion that cancels).
#pragma once

#include "framework/core/ActionQueue.h"
#include "game/world/PathFinderQueue.h"
#include "game/world/RandomSource.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace game::map {

class TileMap;

namespace pathfinding {
class PathFinder;
}

class PathFinderQueueThreaded : public PathFinderQueue {
public:
    struct ThreadEntry {
        std::shared_ptr<pathfinding::PathFinder> finder;
        std::shared_ptr<std::thread> thread;
        std::atomic<bool> mapChanged{false};
        // The worker's generator, its thread's own for every draw of the searches it runs, and
        // the seed it was given at the queue's creation (on the game thread). Each run of a
        // request starts it from that seed and the request's serial, so that what a search draws
        // does not depend on the order the worker takes requests in, nor on restarts.
        LocalRandom random{0u};
        std::uint32_t seed = 0;
    };

    // Under congestion (more pending requests than this) searches are cut at CongestionSteps.
    static constexpr int CongestionPending = 20;
    static constexpr int CongestionSteps = 1500;
    static constexpr int StepsPerSlice = 10;
    // Map changes that make one request's search start over; later ones no longer do.
    static constexpr int MaxRestarts = 3;

    explicit PathFinderQueueThreaded(TileMap& map);
    ~PathFinderQueueThreaded() override;

    PathFinderRequestHandle submit(const std::vector<Coordinate>& starts,
                                   std::shared_ptr<PathFinderCallback> goal,
                                   PathFinderCompletion completion) override;
    PathFinderRequestHandle submit(const Coordinate& start, std::shared_ptr<PathFinderCallback> goal,
                                   PathFinderCompletion completion) override;
    int getPendingCount() override;
    bool cancel(const std::shared_ptr<PathFinderRequest>& request) override;
    void cancelAll() override;
    void shutdown() override;
    void deliverResults() override;
    // The tile map calls it after every object removal.
    void onMapChanged();

    static int priorityOf(int priorityClass);

    // Tests: while held, the worker takes no request (a running one finishes), so that the
    // order of several submitted requests is decided when the hold ends; allowTakes lets a held
    // worker take that many more.
    void holdWorker(bool held);
    void allowTakes(int count);
    // Tests and the seeded headless run: waits until no request is pending and the worker runs
    // none (false when the time ran out first, as it does while the worker is held with requests
    // pending). The caller must not hold the map mutex.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Tests and benchmarks: requests taken by the worker so far, and expansions made.
    std::uint64_t getTakenCount() const { return m_taken.load(); }
    std::uint64_t getExpansions() const;
    bool isRunning() const { return !m_threads.empty(); }

private:
    struct PendingEntry {
        std::shared_ptr<PathFinderRequest> request;
        std::int32_t priority;
    };
    struct FinishedEntry {
        std::shared_ptr<PathFinderRequest> request;
        PathFinderResult result;
        std::unique_ptr<Path> path;
    };

    void workerLoop(ThreadEntry& entry);
    // False when the search must start over (the map changed).
    bool runRequest(ThreadEntry& entry, const std::shared_ptr<PathFinderRequest>& request);
    void finish(const std::shared_ptr<PathFinderRequest>& request, PathFinderResult result,
                std::unique_ptr<Path> path);
    template <typename Call> void tellListeners(Call call);

    TileMap& m_map;
    std::shared_ptr<glimmerix::Mutex> m_mapMutex;
    std::vector<PendingEntry> m_pending;
    std::vector<FinishedEntry> m_finished;
    std::atomic<bool> m_stop{false};
    std::vector<std::shared_ptr<ThreadEntry>> m_threads;
    std::mutex m_pendingMutex;
    std::mutex m_finishedMutex;
    std::condition_variable m_wake;
    // Requests the worker has taken and not yet finished or put back (under pendingMutex), and
    // the condition that tells waitUntilIdle of each one it finished.
    int m_running = 0;
    std::condition_variable m_idle;
    // Requests the worker may still take; -1 for no limit.
    int m_allowedTakes = -1;
    std::atomic<std::uint64_t> m_taken{0};
    // The serial of the last submitted request (game thread).
    std::uint32_t m_lastSerial = 0;
};

} // namespace game::map
