#include "game/world/PathFinderQueueThreaded.h"

#include "game/world/TileMap.h"
#include "game/world/pathfinding/PathFinder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sys/prctl.h>

namespace game::map {

namespace {

// The longest spin between two slices.
constexpr std::chrono::steady_clock::duration MaxSpin = std::chrono::microseconds(20);
// The longest the worker waits for a thread that waited for the map mutex to take it.
constexpr std::chrono::steady_clock::duration MaxHandOver = std::chrono::milliseconds(2);

// The seed of one run of a request: the worker's seed and the request's serial, mixed so that
// neighbouring serials start far apart.
std::uint32_t runSeed(std::uint32_t seed, std::uint32_t serial)
{
    std::uint32_t h = seed ^ (serial * 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

} // namespace

// ----- handles -----

PathFinderRequestHandle::PathFinderRequestHandle(PathFinderRequestHandle&& other) noexcept
    : m_queue(other.m_queue), m_request(std::move(other.m_request))
{
    other.m_queue = nullptr;
    other.m_request.reset();
}

void PathFinderRequestHandle::cancelIfDifferent(const std::shared_ptr<PathFinderRequest>& next)
{
    if (m_queue && m_request && m_request != next) {
        m_queue->cancel(m_request);
    }
}

PathFinderRequestHandle& PathFinderRequestHandle::operator=(const PathFinderRequestHandle& other)
{
    if (this != &other) {
        cancelIfDifferent(other.m_request);
        m_queue = other.m_queue;
        m_request = other.m_request;
    }
    return *this;
}

PathFinderRequestHandle& PathFinderRequestHandle::operator=(PathFinderRequestHandle&& other) noexcept
{
    if (this != &other) {
        cancelIfDifferent(other.m_request);
        m_queue = other.m_queue;
        m_request = std::move(other.m_request);
        other.m_queue = nullptr;
        other.m_request.reset();
    }
    return *this;
}

void PathFinderRequestHandle::reset()
{
    if (m_queue && m_request) {
        m_queue->cancel(m_request);
    }
    m_queue = nullptr;
    m_request.reset();
}

// ----- queue -----

PathFinderQueueThreaded::PathFinderQueueThreaded(TileMap& map) : m_map(map), m_mapMutex(map.getMutex())
{
    auto entry = std::make_shared<ThreadEntry>();
    entry->finder = std::make_shared<pathfinding::PathFinder>(map);
    entry->seed = nextRandomUInt32();
    ThreadEntry* raw = entry.get();
    m_threads.push_back(entry);
    entry->thread = std::make_shared<std::thread>([this, raw] { workerLoop(*raw); });
}

PathFinderQueueThreaded::~PathFinderQueueThreaded()
{
    if (!m_threads.empty()) {
        shutdown();
    }
}

int PathFinderQueueThreaded::priorityOf(int priorityClass)
{
    switch (priorityClass) {
    case 0:
        return 100;
    case 1:
        return 20;
    case 3:
        return -10;
    default:
        return 0;
    }
}

template <typename Call> void PathFinderQueueThreaded::tellListeners(Call call)
{
    const std::vector<PathFinderQueueListener*> listeners = m_listeners;
    for (PathFinderQueueListener* listener : listeners) {
        call(listener);
    }
}

PathFinderRequestHandle PathFinderQueueThreaded::submit(const std::vector<Coordinate>& starts,
                                                        std::shared_ptr<PathFinderCallback> goal,
                                                        PathFinderCompletion completion)
{
    const int priority = priorityOf(goal ? goal->priorityClass : 2);
    auto request = std::make_shared<PathFinderRequest>(std::move(goal), starts, std::move(completion));
    request->serial = ++m_lastSerial;
    if (!request->goal || starts.empty()) {
        // Nothing to search for: answered at the next delivery.
        finish(request, request->goal ? PathNone : PathNoGoal, nullptr);
    } else {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pending.push_back({request, priority});
        // All waiters, though there is one worker: glibc's condition variable can lose a single
        // signal (its "stealing" fault), which left a request pending with the worker asleep.
        m_wake.notify_all();
    }
    tellListeners([&](PathFinderQueueListener* l) { l->onRequestAdded(request.get()); });
    return PathFinderRequestHandle(this, request);
}

PathFinderRequestHandle PathFinderQueueThreaded::submit(const Coordinate& start,
                                                        std::shared_ptr<PathFinderCallback> goal,
                                                        PathFinderCompletion completion)
{
    return submit(std::vector<Coordinate>{start}, std::move(goal), std::move(completion));
}

int PathFinderQueueThreaded::getPendingCount()
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    return static_cast<int>(m_pending.size());
}

bool PathFinderQueueThreaded::cancel(const std::shared_ptr<PathFinderRequest>& request)
{
    if (!request) {
        return false;
    }
    // Under the map mutex the worker is between slices: once the state is set it never
    // evaluates this request's goal again.
    std::unique_lock<glimmerix::Mutex> mapLock(*m_mapMutex);
    bool wasPending = false;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        auto it = std::find_if(m_pending.begin(), m_pending.end(),
                               [&](const PendingEntry& e) { return e.request == request; });
        if (it != m_pending.end()) {
            m_pending.erase(it);
            wasPending = true;
        }
    }
    if (request->state.load() != PathFinderRequest::Cancelled) {
        request->state.store(PathFinderRequest::Cancelled);
        tellListeners([&](PathFinderQueueListener* l) { l->onRequestDropped(request.get()); });
    }
    return wasPending;
}

void PathFinderQueueThreaded::cancelAll()
{
    std::vector<PendingEntry> dropped;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        dropped.swap(m_pending);
    }
    for (const PendingEntry& entry : dropped) {
        tellListeners([&](PathFinderQueueListener* l) { l->onRequestDropped(entry.request.get()); });
    }
}

void PathFinderQueueThreaded::shutdown()
{
    if (m_mapMutex->isHeldByCurrentThread()) {
        // The worker may be waiting for the map mutex: joining it here would never return.
        std::fprintf(stderr, "PathFinderQueueThreaded::shutdown called with the map mutex held\n");
        std::abort();
    }
    cancelAll();
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_stop.store(true);
        m_wake.notify_all();
    }
    for (const auto& entry : m_threads) {
        if (entry->thread && entry->thread->joinable()) {
            entry->thread->join();
        }
    }
    m_threads.clear();
}

void PathFinderQueueThreaded::holdWorker(bool held)
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_allowedTakes = held ? 0 : -1;
    m_wake.notify_all();
}

void PathFinderQueueThreaded::allowTakes(int count)
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    if (m_allowedTakes >= 0) {
        m_allowedTakes += count;
    }
    m_wake.notify_all();
}

bool PathFinderQueueThreaded::waitUntilIdle(std::chrono::milliseconds timeout)
{
    // The worker tells of each request it finished; a cancel that empties the pending entries
    // does not, so the test is made again every millisecond too.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(m_pendingMutex);
    while (!m_pending.empty() || m_running > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        m_idle.wait_for(lock, std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                            std::chrono::milliseconds(1)));
    }
    return true;
}

std::uint64_t PathFinderQueueThreaded::getExpansions() const
{
    std::uint64_t total = 0;
    for (const auto& entry : m_threads) {
        total += entry->finder->getExpansions();
    }
    return total;
}

void PathFinderQueueThreaded::onMapChanged()
{
    for (const auto& entry : m_threads) {
        entry->mapChanged.store(true);
    }
}

void PathFinderQueueThreaded::deliverResults()
{
    std::vector<PendingEntry> dropped;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        auto cancelled = [](const PendingEntry& e) {
            return e.request->state.load() == PathFinderRequest::Cancelled;
        };
        std::copy_if(m_pending.begin(), m_pending.end(), std::back_inserter(dropped), cancelled);
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), cancelled), m_pending.end());
    }
    for (const PendingEntry& entry : dropped) {
        tellListeners([&](PathFinderQueueListener* l) { l->onRequestDropped(entry.request.get()); });
    }

    // The completions run while finishedMutex is held: the worker waits with its next result
    // until the delivery is over, and a completion may submit or cancel requests.
    std::lock_guard<std::mutex> lock(m_finishedMutex);
    std::vector<FinishedEntry> finished;
    finished.swap(m_finished);
    for (FinishedEntry& entry : finished) {
        PathFinderRequest* request = entry.request.get();
        if (request->state.load() == PathFinderRequest::Cancelled) {
            tellListeners([&](PathFinderQueueListener* l) { l->onRequestDropped(request); });
            continue;
        }
        const Path* path = (entry.result == PathFound || entry.result == PathPartial) && entry.path
                               ? entry.path.get()
                               : nullptr;
        tellListeners([&](PathFinderQueueListener* l) { l->onRequestFinished(request, entry.result, path); });
        if (request->completion) {
            request->completion(entry.result, path);
        }
    }
}

void PathFinderQueueThreaded::finish(const std::shared_ptr<PathFinderRequest>& request,
                                     PathFinderResult result, std::unique_ptr<Path> path)
{
    std::lock_guard<std::mutex> lock(m_finishedMutex);
    std::int32_t waiting = PathFinderRequest::Waiting;
    request->state.compare_exchange_strong(waiting, PathFinderRequest::Finished);
    if (result != PathFound && result != PathPartial) {
        path.reset();
    }
    m_finished.push_back({request, result, std::move(path)});
}

void PathFinderQueueThreaded::workerLoop(ThreadEntry& entry)
{
    // A 1 µs pause between slices would otherwise last the default timer slack of 50 µs.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    // The worker waits out the game thread's frames asleep, never spinning through them.
    glimmerix::Mutex::sleepAtOnceOnThisThread(true);
    // The searches draw from the worker's generator, never from the game thread's.
    const ThreadRandomScope ownRandom(entry.random);
    for (;;) {
        std::shared_ptr<PathFinderRequest> request;
        {
            std::unique_lock<std::mutex> lock(m_pendingMutex);
            m_wake.wait(lock, [&] { return m_stop.load() || (!m_pending.empty() && m_allowedTakes != 0); });
            if (m_stop.load()) {
                return;
            }
            if (m_allowedTakes > 0) {
                --m_allowedTakes;
            }
            std::stable_sort(
                m_pending.begin(), m_pending.end(),
                [](const PendingEntry& a, const PendingEntry& b) { return a.priority > b.priority; });
            request = m_pending.front().request;
            m_pending.erase(m_pending.begin());
            for (PendingEntry& waiting : m_pending) {
                ++waiting.priority;
            }
            m_taken.fetch_add(1);
            ++m_running;
        }
        const bool done = runRequest(entry, request);
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        if (!done) {
            std::int32_t highest = 0;
            for (const PendingEntry& waiting : m_pending) {
                highest = std::max(highest, waiting.priority);
            }
            m_pending.push_back({request, highest});
        }
        --m_running;
        m_idle.notify_all();
    }
}

bool PathFinderQueueThreaded::runRequest(ThreadEntry& entry,
                                         const std::shared_ptr<PathFinderRequest>& request)
{
    pathfinding::PathFinder& finder = *entry.finder;
    PathFinderCallback& goal = *request->goal;
    pathfinding::SearchState state(&goal, request->starts, &request->state);
    entry.random.setSeed(runSeed(entry.seed, request->serial));
    auto path = std::make_unique<Path>();
    PathFinderResult result = PathSearching;
    {
        std::unique_lock<glimmerix::Mutex> mapLock(*m_mapMutex);
        entry.mapChanged.store(false);
        if (state.isCancelled()) {
            result = PathCancelled;
        } else {
            result = finder.collectAreas(state);
            if (result == PathSearching) {
                finder.prepareAreas(state);
                if (state.isCancelled()) {
                    result = PathCancelled;
                } else if (finder.lookIntoCache(state, path.get())) {
                    result = PathFound;
                } else {
                    finder.start(state);
                }
            }
        }
    }
    // Whether a map change still makes this search start over.
    const bool restartable = request->restarts < MaxRestarts;
    while (result == PathSearching) {
        bool waited = false;
        if (restartable && entry.mapChanged.load()) {
            pathfinding::PathFinder::release(state);
            ++request->restarts;
            return false;
        }
        const bool congested = goal.priorityClass != 1 && state.stepCount >= CongestionSteps &&
                               getPendingCount() > CongestionPending;
        const auto sliceStart = std::chrono::steady_clock::now();
        {
            std::unique_lock<glimmerix::Mutex> mapLock(*m_mapMutex);
            // A shutdown does not wait for the running search.
            if (state.isCancelled() || m_stop.load()) {
                pathfinding::PathFinder::release(state);
                result = PathCancelled;
                break;
            }
            if (restartable && entry.mapChanged.load()) {
                pathfinding::PathFinder::release(state);
                ++request->restarts;
                return false;
            }
            if (congested) {
                result = finder.fail(state, path.get());
                break;
            }
            result = finder.run(state, path.get(), StepsPerSlice);
            waited = m_mapMutex->hasWaiters();
        }
        // The pause between slices leaves the map mutex free for the game thread. Without a
        // waiter the worker spins, the mutex unlocked, for as long as the slice held it, so that a
        // thread arriving then takes it at once.
        if (result == PathSearching) {
            if (!waited) {
                const std::chrono::steady_clock::duration held =
                    std::chrono::steady_clock::now() - sliceStart;
                const auto until = std::chrono::steady_clock::now() + std::min(held, MaxSpin);
                while (std::chrono::steady_clock::now() < until && !m_mapMutex->isTakenOrAwaited()) {
                }
            }
            // Hand the mutex over to a thread that waits for it, spinning or asleep: a woken
            // waiter may need longer to run than the worker needs to take the mutex back, which
            // starved the game thread for a whole search. Yield until it took it, for a bounded
            // time.
            const auto until = std::chrono::steady_clock::now() + MaxHandOver;
            while (m_mapMutex->hasWaiters() && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield();
            }
        }
    }
    finish(request, result, std::move(path));
    return true;
}

} // namespace game::map
