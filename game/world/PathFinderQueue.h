// Path requests and the queue that serves them. A unit submits a start, a goal and a completion;
// the queue searches on its worker thread and hands the result to the completion on the game
// thread, in the game's per-frame update. The handle the unit keeps cancels the request when it
// is reset or overwritten, and a cancelled request's completion never runs.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "game/world/Coordinate.h"
#include "game/world/Path.h"
#include "game/world/PathFinderCallback.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace game::map {

using PathFinderCompletion = std::function<void(PathFinderResult, const Path*)>;

struct PathFinderRequest {
    enum State : std::int32_t { Waiting = 0, Cancelled = 1, Finished = 2 };

    PathFinderRequest(std::shared_ptr<PathFinderCallback> goal, std::vector<Coordinate> starts,
                      PathFinderCompletion completion)
        : goal(std::move(goal)), starts(std::move(starts)), completion(std::move(completion))
    {
    }

    std::shared_ptr<PathFinderCallback> goal;
    std::vector<Coordinate> starts;
    PathFinderCompletion completion;
    std::atomic<std::int32_t> state{Waiting};
    // How often a map change made the search start over (the worker's alone).
    std::int32_t restarts = 0;
    // The request's number in the order of submission (0 for one not submitted to a queue): the
    // worker's generator starts each run of the search from a seed made of it.
    std::uint32_t serial = 0;
};

class PathFinderQueue;

class PathFinderRequestHandle {
public:
    PathFinderRequestHandle() = default;
    PathFinderRequestHandle(PathFinderQueue* queue, std::shared_ptr<PathFinderRequest> request)
        : m_queue(queue), m_request(std::move(request))
    {
    }
    PathFinderRequestHandle(const PathFinderRequestHandle& other) = default;
    PathFinderRequestHandle(PathFinderRequestHandle&& other) noexcept;
    // Assigning cancels the request held so far when it differs from the new one.
    PathFinderRequestHandle& operator=(const PathFinderRequestHandle& other);
    PathFinderRequestHandle& operator=(PathFinderRequestHandle&& other) noexcept;
    ~PathFinderRequestHandle() = default;

    // Cancels the request (when there is one) and empties the handle.
    void reset();
    bool empty() const { return !m_request; }
    const std::shared_ptr<PathFinderRequest>& getRequest() const { return m_request; }
    PathFinderQueue* getQueue() const { return m_queue; }

private:
    void cancelIfDifferent(const std::shared_ptr<PathFinderRequest>& next);

    PathFinderQueue* m_queue = nullptr;
    std::shared_ptr<PathFinderRequest> m_request;
};

class PathFinderQueueListener {
public:
    virtual ~PathFinderQueueListener() = default;
    virtual void onRequestAdded(PathFinderRequest* request) {}
    virtual void onRequestDropped(PathFinderRequest* request) {}
    virtual void onRequestFinished(PathFinderRequest* request, PathFinderResult result, const Path* path) {}
};

class PathFinderQueue : public glimmerix::ListenerSupport<PathFinderQueueListener> {
public:
    ~PathFinderQueue() override = default;

    virtual PathFinderRequestHandle submit(const std::vector<Coordinate>& starts,
                                           std::shared_ptr<PathFinderCallback> goal,
                                           PathFinderCompletion completion) = 0;
    virtual PathFinderRequestHandle submit(const Coordinate& start, std::shared_ptr<PathFinderCallback> goal,
                                           PathFinderCompletion completion) = 0;
    virtual int getPendingCount() = 0;
    // True when the request was still pending. A running or finished request is cancelled too:
    // its result is dropped at delivery.
    virtual bool cancel(const std::shared_ptr<PathFinderRequest>& request) = 0;
    // Drops every pending request; their completions never run.
    virtual void cancelAll() = 0;
    // Drops everything and stops the worker. Never call it with the map mutex held.
    virtual void shutdown() = 0;
    // Game thread, once per frame: runs the completions of the finished requests.
    virtual void deliverResults() = 0;
};

} // namespace game::map
