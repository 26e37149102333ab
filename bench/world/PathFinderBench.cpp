// Path searches on a 256 x 256 grass map with 30 % of the play area blocked by rocks (fixed
// seeds): 200 start and goal pairs at least 100 tiles apart, FindPathTo with diagonals. The same
// pairs run through the synchronous search, through the threaded queue (slices, locks and
// pauses) and through Boost.Graph's astar_search on a graph of the same walkable tiles with the
// same step costs and the same Manhattan heuristic. The last benchmark reports the ratios and
// the mean path costs.
//
// An expansion is a node taken from the open set. The path finder keeps no closed set and takes a
// node again when its tile was entered more cheaply after it was queued (its rules), so it makes
// more expansions than Boost, which examines each vertex once; the summary therefore also gives
// the ratio of the time both take for the same 200 searches.
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/FindBuilding.h"
#include "game/world/FindPathTo.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/TileMap.h"
#include "game/world/pathfinding/PathFinder.h"
#include "tools/headless/town/HeadlessGame.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace game::map;

namespace {

constexpr int Size = 256;
constexpr int Pairs = 200;
constexpr int MinDistance = 100;
constexpr int Flags =
    PathFlags::Diagonal | PathFlags::UseStreets | PathFlags::NoCacheLookup | PathFlags::NoCacheStore;

class RockClass : public BuildingClass {
public:
    RockClass() : BuildingClass("rock", 1, 1, 0) {}
};

float pathCost(const TileMap& map, const Path& path)
{
    float total = 0.0f;
    for (int i = 1; i < path.size(); ++i) {
        const Coordinate a = path.tileAt(i - 1);
        const Coordinate b = path.tileAt(i);
        float cost = 0.0f;
        map.getStepCost(a.x, a.y, b.x, b.y, i == path.size() - 1, Flags, &cost);
        total += cost;
    }
    return total;
}

struct World {
    World()
    {
        auto owned = std::make_unique<TileMap>(Size, Size, game.getMutex());
        owned->resetGroundArea(Size, Size);
        game.setMap(std::move(owned));
        map = game.getMap();
        std::mt19937 blockRandom(1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int x = 0; x < Size; ++x) {
            for (int y = 0; y < Size; ++y) {
                if (map->isInPlayArea(x, y) && unit(blockRandom) < 0.3f) {
                    Building* rock = rocks.createBuilding(&game);
                    if (!map->placeBuilding(x, y, rock)) {
                        delete rock;
                    }
                }
            }
        }
        pathfinding::PathFinder finder(*map);
        std::mt19937 pairRandom(2);
        std::uniform_int_distribution<int> coordinate(0, Size - 1);
        auto free = [&](const Coordinate& c) {
            return map->isInPlayArea(c.x, c.y) && !map->getTile(c.x, c.y)->building;
        };
        while (static_cast<int>(pairs.size()) < Pairs) {
            const Coordinate a(coordinate(pairRandom), coordinate(pairRandom));
            const Coordinate b(coordinate(pairRandom), coordinate(pairRandom));
            if (!free(a) || !free(b) || std::abs(a.x - b.x) + std::abs(a.y - b.y) < MinDistance) {
                continue;
            }
            FindPathTo goal(b, Flags);
            if (finder.findPath(a, goal, nullptr) == PathFound) {
                pairs.emplace_back(a, b);
            }
        }
    }

    vhtown::HeadlessGame game;
    TileMap* map = nullptr;
    RockClass rocks;
    std::vector<std::pair<Coordinate, Coordinate>> pairs;
};

World& world()
{
    static World instance;
    return instance;
}

struct Figures {
    double rate = 0.0;
    double meanCost = 0.0;
    // Seconds for the 200 searches.
    double secondsPerRun = 0.0;
};
Figures syncFigures;
Figures threadedFigures;
Figures boostFigures;

void BM_PathFinderSync(benchmark::State& state)
{
    World& w = world();
    pathfinding::PathFinder finder(*w.map);
    double seconds = 0.0;
    std::uint64_t expansions = 0;
    double costs = 0.0;
    for (auto _ : state) {
        costs = 0.0;
        const std::uint64_t before = finder.getExpansions();
        std::vector<Path> paths(w.pairs.size());
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < w.pairs.size(); ++i) {
            FindPathTo goal(w.pairs[i].second, Flags);
            finder.findPath(w.pairs[i].first, goal, &paths[i]);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        expansions += finder.getExpansions() - before;
        for (const Path& path : paths) {
            costs += pathCost(*w.map, path);
        }
    }
    syncFigures = {static_cast<double>(expansions) / seconds, costs / Pairs,
                   seconds / static_cast<double>(state.iterations())};
    state.counters["expansions_per_s"] = syncFigures.rate;
    state.counters["mean_cost"] = syncFigures.meanCost;
}
BENCHMARK(BM_PathFinderSync)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PathFinderThreaded(benchmark::State& state)
{
    World& w = world();
    PathFinderQueueThreaded& queue = *w.map->getPathFinderQueue();
    double seconds = 0.0;
    std::uint64_t expansions = 0;
    double costs = 0.0;
    for (auto _ : state) {
        costs = 0.0;
        int answered = 0;
        const std::uint64_t before = queue.getExpansions();
        const auto start = std::chrono::steady_clock::now();
        // At most 20 requests in flight, so that no search is cut for congestion and the paths
        // compare with the synchronous ones.
        std::vector<PathFinderRequestHandle> handles;
        size_t next = 0;
        auto submitMore = [&] {
            while (next < w.pairs.size() && static_cast<int>(next) - answered < 20) {
                const auto& [a, b] = w.pairs[next++];
                handles.push_back(queue.submit(a, std::make_shared<FindPathTo>(b, Flags),
                                               [&](PathFinderResult, const Path* path) {
                                                   ++answered;
                                                   if (path) {
                                                       costs += pathCost(*w.map, *path);
                                                   }
                                               }));
            }
        };
        submitMore();
        while (answered < Pairs) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            auto guard = w.map->lock();
            queue.deliverResults();
            submitMore();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        expansions += queue.getExpansions() - before;
    }
    threadedFigures = {static_cast<double>(expansions) / seconds, costs / Pairs};
    state.counters["expansions_per_s"] = threadedFigures.rate;
    state.counters["mean_cost"] = threadedFigures.meanCost;
}
BENCHMARK(BM_PathFinderThreaded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The goal scan of a class goal, which lists the tiles of the class's buildings: a class of which
// the map has no building (0), and the rocks, every one of them a goal area (1).
void BM_GoalScan(benchmark::State& state)
{
    World& w = world();
    pathfinding::PathFinder finder(*w.map);
    RockClass absent;
    for (auto _ : state) {
        FindBuildingByClass goal(state.range(0) ? &w.rocks : &absent, Flags);
        goal.maxAreas = 1;
        pathfinding::SearchState search(&goal, {w.pairs.front().first});
        auto guard = w.map->lock();
        benchmark::DoNotOptimize(finder.collectAreas(search));
    }
    state.counters["ns_per_tile"] =
        benchmark::Counter(static_cast<double>(Size) * Size,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GoalScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ----- Boost.Graph on the same tiles -----

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct FoundGoal {};

class Manhattan : public boost::astar_heuristic<Graph, float> {
public:
    explicit Manhattan(Vertex goal) : m_goal(goal) {}
    float operator()(Vertex v) const
    {
        const int dx = static_cast<int>(v % Size) - static_cast<int>(m_goal % Size);
        const int dy = static_cast<int>(v / Size) - static_cast<int>(m_goal / Size);
        return static_cast<float>(std::abs(dx) + std::abs(dy));
    }

private:
    Vertex m_goal;
};

class GoalVisitor : public boost::default_astar_visitor {
public:
    GoalVisitor(Vertex goal, std::uint64_t* examined) : m_goal(goal), m_examined(examined) {}
    void examine_vertex(Vertex v, const Graph&)
    {
        ++*m_examined;
        if (v == m_goal) {
            throw FoundGoal();
        }
    }

private:
    Vertex m_goal;
    std::uint64_t* m_examined;
};

Graph buildGraph(const TileMap& map)
{
    Graph graph(static_cast<size_t>(Size) * Size);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    float cost = 0.0f;
                    if ((dx || dy) && map.getStepCost(x, y, x + dx, y + dy, false, Flags, &cost)) {
                        boost::add_edge(static_cast<Vertex>(y * Size + x),
                                        static_cast<Vertex>((y + dy) * Size + x + dx), cost, graph);
                    }
                }
            }
        }
    }
    return graph;
}

// The generated map's graph, built once for the benchmarks that use it.
const Graph& boostGraph()
{
    static const Graph graph = buildGraph(*world().map);
    return graph;
}

// Boost's A* over the graph from one tile to another, with its property maps kept between
// searches. Only search() runs the algorithm: the maps' reset before it is left out of its time.
class BoostSearch {
public:
    explicit BoostSearch(const Graph& graph)
        : graph(graph), predecessors(boost::num_vertices(graph)), distances(predecessors.size()),
          ranks(predecessors.size()), colors(predecessors.size())
    {
    }

    void reset(Vertex from)
    {
        std::fill(distances.begin(), distances.end(), std::numeric_limits<float>::max());
        std::fill(ranks.begin(), ranks.end(), std::numeric_limits<float>::max());
        std::fill(colors.begin(), colors.end(), boost::white_color);
        for (size_t i = 0; i < predecessors.size(); ++i) {
            predecessors[i] = i;
        }
        distances[from] = 0.0f;
    }

    // Searches until the goal is examined; the path's cost (of a reset search).
    float search(Vertex from, Vertex to)
    {
        const auto index = boost::get(boost::vertex_index, graph);
        try {
            boost::astar_search_no_init(
                graph, from, Manhattan(to),
                boost::visitor(GoalVisitor(to, &examined))
                    .predecessor_map(boost::make_iterator_property_map(predecessors.begin(), index))
                    .distance_map(boost::make_iterator_property_map(distances.begin(), index))
                    .rank_map(boost::make_iterator_property_map(ranks.begin(), index))
                    .color_map(boost::make_iterator_property_map(colors.begin(), index))
                    .distance_compare(std::less<float>())
                    .distance_combine(std::plus<float>())
                    .distance_inf(std::numeric_limits<float>::max())
                    .distance_zero(0.0f));
        } catch (const FoundGoal&) {
        }
        return distances[to];
    }

    // The tiles examined by all searches so far.
    std::uint64_t examined = 0;

private:
    const Graph& graph;
    std::vector<Vertex> predecessors;
    std::vector<float> distances;
    std::vector<float> ranks;
    std::vector<boost::default_color_type> colors;
};

void BM_BoostAstar(benchmark::State& state)
{
    World& w = world();
    BoostSearch boostSearch(boostGraph());
    double seconds = 0.0;
    double costs = 0.0;
    for (auto _ : state) {
        costs = 0.0;
        for (const auto& [a, b] : w.pairs) {
            const Vertex from = static_cast<Vertex>(a.y * Size + a.x);
            const Vertex to = static_cast<Vertex>(b.y * Size + b.x);
            boostSearch.reset(from);
            const auto start = std::chrono::steady_clock::now();
            const float cost = boostSearch.search(from, to);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            costs += cost;
        }
    }
    boostFigures = {static_cast<double>(boostSearch.examined) / seconds, costs / Pairs,
                    seconds / static_cast<double>(state.iterations())};
    state.counters["expansions_per_s"] = boostFigures.rate;
    state.counters["mean_cost"] = boostFigures.meanCost;
}
BENCHMARK(BM_BoostAstar)->Unit(benchmark::kMillisecond)->Iterations(3);

// The processor time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Ours and Boost's on the same pairs, interleaved search by search and timed on this thread's
// processor clock: both see the same machine at the same moments, and neither is charged for a
// wait for a processor or for the other threads of the process (the path-finder worker of the
// threaded benchmark, the benchmark library). The separate benchmarks above time wall clock
// over their own runs, so on a loaded machine their ratio follows the load of the moment.
void BM_InterleavedCpu(benchmark::State& state)
{
    World& w = world();
    pathfinding::PathFinder finder(*w.map);
    BoostSearch boostSearch(boostGraph());
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        for (const auto& [a, b] : w.pairs) {
            Path path;
            FindPathTo goal(b, Flags);
            double start = threadCpuSeconds();
            finder.findPath(a, goal, &path);
            ours += threadCpuSeconds() - start;

            const Vertex from = static_cast<Vertex>(a.y * Size + a.x);
            const Vertex to = static_cast<Vertex>(b.y * Size + b.x);
            boostSearch.reset(from);
            start = threadCpuSeconds();
            boostSearch.search(from, to);
            theirs += threadCpuSeconds() - start;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ours_cpu_ms"] = ours / iterations * 1e3;
    state.counters["boost_cpu_ms"] = theirs / iterations * 1e3;
    state.counters["boost_cpu_per_ours"] = ours > 0.0 ? theirs / ours : 0.0;
}
BENCHMARK(BM_InterleavedCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Summary(benchmark::State& state)
{
    for (auto _ : state) {
    }
    state.counters["sync_per_boost"] = boostFigures.rate > 0 ? syncFigures.rate / boostFigures.rate : 0.0;
    state.counters["boost_time_per_sync"] =
        syncFigures.secondsPerRun > 0 ? boostFigures.secondsPerRun / syncFigures.secondsPerRun : 0.0;
    state.counters["threaded_per_sync"] =
        syncFigures.rate > 0 ? threadedFigures.rate / syncFigures.rate : 0.0;
    state.counters["cost_diff_pct"] =
        boostFigures.meanCost > 0
            ? 100.0 * (syncFigures.meanCost - boostFigures.meanCost) / boostFigures.meanCost
            : 0.0;
}
BENCHMARK(BM_Summary)->Iterations(1);

} // namespace
