/*
 * Exercises the threaded path finder queue: the order in which requests are taken, cancelling
 * through handles, restarts after map changes, the cut under congestion, delivery and shutdown. A
 * test submits goals, the worker evaluates them on its own thread, and the results reach the
 * completions when the test calls deliverResults under the map mutex. Where order matters, the
 * worker is held until the requests are in place. CountingGoal shows how far a search got,
 * Recorder counts what listeners hear, and the shared log shows which completions ran and in what
 * order.
 */
#include "PathFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace pathtest;

namespace {

// A walk to one tile that counts its preparations and step tests and can slow every step test
// down, so that a test can act while the worker searches.
class CountingGoal : public FindPathTo {
public:
    CountingGoal(Coordinate target, int priorityClass, int delayMicros = 0)
        : FindPathTo(target, PathFlags::Default), delayMicros(delayMicros)
    {
        // The parameter hides the inherited field, so without this-> it would be assigned to
        // itself and the goal would keep its default class.
        this->priorityClass = priorityClass;
    }
    // The queue prepares a goal once for the first attempt and once for each restart, so a count
    // of 2 means one restart.
    void prepare() override { ++prepares; }
    bool canStep(const TileMap& map, const Tile* from, const Tile* to, const Tile* parent,
                 float* cost) override
    {
        ++stepTests;
        // Step tests leaving the same tile in a row count as one expansion: tests from A, A, A, B,
        // B give two. This relies on the search testing the neighbours of one tile without
        // switching to another in between.
        if (from != lastFrom) {
            lastFrom = from;
            ++expansions;
        }
        if (delayMicros > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
        }
        return FindPathTo::canStep(map, from, to, parent, cost);
    }

    // Atomic because a test may change the delay, and read the two counters below, while the
    // worker is in the middle of a search.
    std::atomic<int> delayMicros;
    std::atomic<int> prepares{0};
    std::atomic<int> stepTests{0};
    // A plain int, written by the worker during the search, so a test may read it only after the
    // result has been delivered.
    int expansions = 0;
    const Tile* lastFrom = nullptr;
};

// Counts calls and ignores the arguments. A request cancelled while it is being searched is
// counted as dropped twice, once at the cancel and once at delivery.
struct Recorder : PathFinderQueueListener {
    void onRequestAdded(PathFinderRequest*) override { ++added; }
    void onRequestDropped(PathFinderRequest*) override { ++dropped; }
    void onRequestFinished(PathFinderRequest*, PathFinderResult, const Path*) override { ++finished; }
    int added = 0;
    int dropped = 0;
    int finished = 0;
};

// The world comes first because map and queue are references into it and are bound in the order of
// declaration.
struct QueueFixture : ::testing::Test {
    // A larger map, so that a search toward a walled-in tile runs thousands of steps.
    PathWorld w{120};
    TileMap& map = w.map;
    PathFinderQueueThreaded& queue = *map.getPathFinderQueue();
    Recorder recorder;
    std::vector<std::string> log;

    QueueFixture() { queue.addListener(&recorder); }

    // The completion keeps a plain pointer to the fixture and to `result`, so both must still
    // exist when the result is delivered. Tests start `result` at PathSearching to tell "no answer
    // yet" from an answer.
    PathFinderCompletion logAs(const std::string& name, PathFinderResult* result = nullptr)
    {
        return [this, name, result](PathFinderResult r, const Path*) {
            log.push_back(name);
            if (result) {
                *result = r;
            }
        };
    }
    // Delivers results every millisecond until the condition holds (at most ten seconds).
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            {
                // The inner scope frees the map mutex before the condition is checked and the
                // thread sleeps, so the worker is not kept out meanwhile.
                auto guard = map.lock();
                queue.deliverResults();
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Delivers nothing, so it suits only conditions the worker brings about itself, such as a step
    // count or the number of requests taken. Waiting here for a completion would run into the ten
    // seconds.
    bool waitUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
};

} // namespace

// Classes outside 0 to 3, here 4 and -1, get the same priority 0 as the normal class 2.
TEST_F(QueueFixture, PrioritiesFollowTheTable)
{
    const std::pair<int, int> table[] = {{0, 100}, {1, 20}, {2, 0}, {3, -10}, {4, 0}, {-1, 0}};
    for (const auto& [priorityClass, priority] : table) {
        EXPECT_EQ(PathFinderQueueThreaded::priorityOf(priorityClass), priority) << priorityClass;
    }
}

TEST_F(QueueFixture, TakesByPriorityThenInSubmissionOrder)
{
    // Held so that all four requests are pending before the first choice; a free worker could take
    // "low" while it is still alone.
    queue.holdWorker(true);
    std::vector<PathFinderRequestHandle> handles;
    const std::pair<const char*, int> requests[] = {{"low", 3}, {"normal", 2}, {"high", 0}, {"normal2", 2}};
    for (const auto& [name, priorityClass] : requests) {
        handles.push_back(queue.submit(Coordinate(60, 60),
                                       std::make_shared<CountingGoal>(Coordinate(62, 60), priorityClass),
                                       logAs(name)));
    }
    EXPECT_EQ(queue.getPendingCount(), 4);
    EXPECT_EQ(recorder.added, 4);
    queue.holdWorker(false);
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 4; }));
    // The priorities in submission order are -10, 0, 100 and 0: the 100 goes first, the two zeros
    // follow in the order they came, and -10 is last.
    EXPECT_EQ(log, (std::vector<std::string>{"high", "normal", "normal2", "low"}));
    EXPECT_EQ(recorder.finished, 4);
}

TEST_F(QueueFixture, WaitingRequestsAgeByOneForEveryRequestTaken)
{
    // A low request (-10) waits while normal ones (0) come one at a time: after ten takes it has
    // caught up, and at equal priority the older request goes first.
    queue.holdWorker(true);
    auto low =
        queue.submit(Coordinate(60, 60), std::make_shared<CountingGoal>(Coordinate(62, 60), 3), logAs("low"));
    std::vector<PathFinderRequestHandle> handles;
    // Low rises from -10 to -9 when n0 is taken and reaches 0 when n9 is. At the eleventh take it
    // ties with the newer n10 and wins, so it stands at index 10 of the log and n10 at 11.
    for (int i = 0; i < 11; ++i) {
        handles.push_back(queue.submit(Coordinate(60, 60),
                                       std::make_shared<CountingGoal>(Coordinate(61, 61), 2),
                                       logAs("n" + std::to_string(i))));
        // Read before the take is allowed; read afterwards, it might already include that take and
        // the wait would never be met. Waiting for each take keeps just one normal request beside
        // the low one.
        const std::uint64_t taken = queue.getTakenCount();
        queue.allowTakes(1);
        ASSERT_TRUE(waitUntil([&] { return queue.getTakenCount() == taken + 1; }));
    }
    queue.holdWorker(false);
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 12; }));
    EXPECT_EQ(log[10], "low");
    EXPECT_EQ(log[11], "n10");
}

TEST_F(QueueFixture, AHandleResetBeforeTheSearchDropsTheRequest)
{
    queue.holdWorker(true);
    PathFinderRequestHandle handle = queue.submit(
        Coordinate(60, 60), std::make_shared<CountingGoal>(Coordinate(62, 60), 2), logAs("reset"));
    // Fetched before the reset, because the handle is empty afterwards and the state of the
    // request could not be read through it.
    auto request = handle.getRequest();
    handle.reset();
    EXPECT_TRUE(handle.empty());
    EXPECT_EQ(queue.getPendingCount(), 0);
    EXPECT_EQ(request->state.load(), PathFinderRequest::Cancelled);
    EXPECT_EQ(recorder.dropped, 1);
    EXPECT_FALSE(queue.cancel(request)) << "no longer pending";
    EXPECT_EQ(recorder.dropped, 1) << "cancelled once";

    // Overwriting a handle cancels the request it held; copying the same request does not.
    PathFinderRequestHandle first = queue.submit(
        Coordinate(60, 60), std::make_shared<CountingGoal>(Coordinate(62, 60), 2), logAs("first"));
    PathFinderRequestHandle copy = first;
    copy = first;
    EXPECT_EQ(first.getRequest()->state.load(), PathFinderRequest::Waiting);
    PathFinderRequestHandle second = queue.submit(
        Coordinate(60, 60), std::make_shared<CountingGoal>(Coordinate(61, 60), 2), logAs("second"));
    // The assignment cancels the request `first` held although `copy` still refers to it:
    // cancelling does not wait for the last handle. Only "second" stays pending, now held by
    // `first`.
    first = std::move(second);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(copy.getRequest()->state.load(), PathFinderRequest::Cancelled);
    EXPECT_EQ(queue.getPendingCount(), 1);

    queue.holdWorker(false);
    ASSERT_TRUE(pumpUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

TEST_F(QueueFixture, AHandleResetDuringTheSearchStopsItsGoal)
{
    // The ring walls the target in, so the search cannot succeed early, and 20 microseconds a step
    // test keep it running long enough to be reset.
    w.ring(90, 60, 1);
    auto goal = std::make_shared<CountingGoal>(Coordinate(90, 60), 2, 20);
    PathFinderRequestHandle handle = queue.submit(Coordinate(40, 60), goal, logAs("running"));
    ASSERT_TRUE(waitUntil([&] { return goal->stepTests.load() > 0; }));
    handle.reset();
    // Read after reset has returned. If the worker were still inside the goal, or entered it
    // again, the count would grow past this value before the delivery below.
    const int seen = goal->stepTests.load();
    ASSERT_TRUE(pumpUntil([&] { return recorder.dropped == 2; })) << "dropped at cancel and at delivery";
    EXPECT_EQ(goal->stepTests.load(), seen) << "the goal was evaluated after the cancel returned";
    EXPECT_TRUE(log.empty());
}

TEST_F(QueueFixture, RemovingABuildingRestartsTheSearch)
{
    Building* rock = w.rock(70, 70);
    ASSERT_TRUE(rock);
    w.ring(90, 60, 1);
    auto goal = std::make_shared<CountingGoal>(Coordinate(90, 60), 2, 20);
    PathFinderResult result = PathSearching;
    PathFinderRequestHandle handle = queue.submit(Coordinate(40, 60), goal, logAs("restarted", &result));
    ASSERT_TRUE(waitUntil([&] { return goal->stepTests.load() > 0; }));
    {
        // One lock spans removal and deletion, so the worker cannot get the map mutex while the
        // rock is off the map but not yet deleted.
        auto guard = map.lock();
        map.removeObject(rock);
        delete rock;
    }
    // The search has to start over; without the delay the second attempt ends quickly.
    goal->delayMicros = 0;
    ASSERT_TRUE(pumpUntil([&] { return !log.empty(); }));
    EXPECT_EQ(goal->prepares.load(), 2);
    EXPECT_EQ(log.size(), 1u);
    // The target is walled in, so even the complete second search can only give a partial path.
    EXPECT_EQ(result, PathPartial);
}

TEST_F(QueueFixture, ASearchEndsThoughARemovalFollowsEveryStep)
{
    // A long search toward a walled-in tile while the game thread removes a rock after every
    // step the worker takes: the first removals make it start over, the later ones no longer do,
    // and it ends with the same answer as an undisturbed search, its completion called once.
    std::vector<Building*> rocks;
    for (int x = 0; x < 120; x += 2) {
        for (int y = 0; y < 120; y += 2) {
            // Rows 56 to 64 stay free, which leaves a lane from the start at (40, 60) toward the
            // target. Sixty columns by 55 rows make 3300 attempts, and those that yield no rock
            // are skipped.
            if (std::abs(y - 60) > 4) {
                if (Building* rock = w.rock(x, y)) {
                    rocks.push_back(rock);
                }
            }
        }
    }
    ASSERT_GT(rocks.size(), 1000u);
    w.ring(90, 60, 1);
    auto goal = std::make_shared<CountingGoal>(Coordinate(90, 60), 2);
    PathFinderResult result = PathSearching;
    PathFinderRequestHandle handle = queue.submit(Coordinate(40, 60), goal, logAs("disturbed", &result));
    int removals = 0;
    int seen = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (log.empty() && std::chrono::steady_clock::now() < end) {
        {
            auto guard = map.lock();
            queue.deliverResults();
            const int steps = goal->stepTests.load();
            // A rock goes only if the worker has tested a step since the last removal. Otherwise
            // the rocks could run out while the request is still waiting, and nothing would
            // disturb the search.
            if (steps != seen && !rocks.empty()) {
                seen = steps;
                map.removeObject(rocks.back());
                delete rocks.back();
                rocks.pop_back();
                ++removals;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    ASSERT_EQ(log.size(), 1u) << "the search never ended (" << removals << " removals)";
    EXPECT_FALSE(rocks.empty()) << "the search ended only once the removals stopped";
    EXPECT_EQ(goal->prepares.load(), PathFinderQueueThreaded::MaxRestarts + 1);
    EXPECT_EQ(handle.getRequest()->restarts, PathFinderQueueThreaded::MaxRestarts);
    EXPECT_EQ(result, PathPartial);
    // More removals than restarts shows that the map went on changing after the limit was reached.
    EXPECT_GT(removals, PathFinderQueueThreaded::MaxRestarts);
}

TEST_F(QueueFixture, CongestionCutsSearchesExceptPriorityClassOne)
{
    w.ring(90, 60, 1);
    for (int priorityClass : {2, 1}) {
        queue.holdWorker(true);
        auto goal = std::make_shared<CountingGoal>(Coordinate(90, 60), priorityClass);
        PathFinderResult result = PathSearching;
        auto handle = queue.submit(Coordinate(40, 60), goal, logAs("long", &result));
        std::vector<PathFinderRequestHandle> fillers;
        // These have priority -10 while the long search has 0 or 20, so the long one is taken
        // first and leaves 22 waiting.
        for (int i = 0; i < 22; ++i) {
            fillers.push_back(queue.submit(Coordinate(60, 60),
                                           std::make_shared<CountingGoal>(Coordinate(61, 60), 3), nullptr));
        }
        // The long search is taken first and leaves more than 20 behind.
        queue.holdWorker(false);
        ASSERT_TRUE(pumpUntil([&] { return result != PathSearching; }));
        // Both runs end with a partial path because the target is walled in, so only the number of
        // expansions tells a cut search from a full one.
        if (priorityClass == 2) {
            EXPECT_EQ(goal->expansions, PathFinderQueueThreaded::CongestionSteps);
            EXPECT_EQ(result, PathPartial);
        } else {
            EXPECT_GT(goal->expansions, 3000);
            EXPECT_EQ(result, PathPartial);
        }
        // The fillers have no completion to wait for, so the queue itself is watched. It must be
        // empty before the next round counts its own 22.
        ASSERT_TRUE(pumpUntil([&] { return queue.getPendingCount() == 0; }));
        log.clear();
    }
}

TEST_F(QueueFixture, DeliveryHandsOverResultsAndPaths)
{
    {
        auto guard = map.lock();
        queue.deliverResults();
    }
    EXPECT_EQ(recorder.finished, 0);

    PathFinderResult noGoal = PathSearching;
    // A marker that is not null and is never dereferenced: the check for null below passes only if
    // the completion really handed over a null path.
    const Path* noGoalPath = reinterpret_cast<const Path*>(1);
    // The target lies off the 120 by 120 map, so the search has no goal to reach.
    auto a = queue.submit(Coordinate(60, 60), std::make_shared<CountingGoal>(Coordinate(500, 500), 2),
                          [&](PathFinderResult r, const Path* p) {
                              noGoal = r;
                              noGoalPath = p;
                          });
    std::vector<Coordinate> found;
    auto b = queue.submit(Coordinate(60, 60), std::make_shared<CountingGoal>(Coordinate(63, 60), 2),
                          [&](PathFinderResult r, const Path* p) {
                              // A failed ASSERT leaves only this lambda. `found` then stays empty
                              // and the pump below gives up after its ten seconds.
                              ASSERT_EQ(r, PathFound);
                              ASSERT_TRUE(p);
                              found = tilesOf(*p);
                          });
    // A request without a goal or without a start is answered, never searched.
    std::vector<PathFinderResult> empty;
    auto c = queue.submit(Coordinate(60, 60), nullptr,
                          [&](PathFinderResult r, const Path*) { empty.push_back(r); });
    auto d = queue.submit(std::vector<Coordinate>{}, std::make_shared<CountingGoal>(Coordinate(63, 60), 2),
                          [&](PathFinderResult r, const Path*) { empty.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return noGoal != PathSearching && !found.empty() && empty.size() == 2; }));
    EXPECT_EQ(empty, (std::vector<PathFinderResult>{PathNoGoal, PathNone}));
    EXPECT_EQ(noGoal, PathNoGoal);
    EXPECT_EQ(noGoalPath, nullptr);
    EXPECT_EQ(found, tilesOf(Path({60, 60}, {63, 60})));
}

TEST_F(QueueFixture, ACompletionMaySubmitAndTheQueueStopsOnClear)
{
    PathFinderRequestHandle next;
    auto first = queue.submit(Coordinate(60, 60), std::make_shared<CountingGoal>(Coordinate(62, 60), 2),
                              [&](PathFinderResult, const Path*) {
                                  log.push_back("first");
                                  // Runs inside deliverResults, with the map mutex held by
                                  // pumpUntil, so submit must work from there. The handle goes
                                  // into `next`, which outlives the completion.
                                  next = queue.submit(Coordinate(62, 60),
                                                      std::make_shared<CountingGoal>(Coordinate(60, 62), 2),
                                                      logAs("second"));
                              });
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 2; }));
    // Clearing the map stops the worker at once, with a slow search running and one pending.
    w.ring(90, 60, 1);
    auto running = queue.submit(Coordinate(40, 60),
                                std::make_shared<CountingGoal>(Coordinate(90, 60), 2, 200), logAs("never"));
    // Nothing pending means the slow search has been taken. Holding the worker only now keeps the
    // next request waiting, so clear meets one of each.
    ASSERT_TRUE(waitUntil([&] { return queue.getPendingCount() == 0; }));
    queue.holdWorker(true);
    queue.submit(Coordinate(60, 60), std::make_shared<CountingGoal>(Coordinate(62, 60), 2), logAs("never"));
    const auto start = std::chrono::steady_clock::now();
    map.clear();
    // At 200 microseconds a step test, two seconds allow about ten thousand tests; the clear must
    // not wait for the search to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(queue.isRunning());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(QueueFixture, ShutdownUnderTheMapMutexIsRefused)
{
    // The worker thread is running, and this style starts the test program afresh for the death
    // check instead of relying on a plain fork of a process with several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto guard = map.lock();
            queue.shutdown();
        },
        "map mutex held");
}
