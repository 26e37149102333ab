// The game thread changes the map under the map mutex, frame after frame, while the worker
// searches with goals that read what it changes: buildings placed and demolished, streets laid
// and removed, building durability and states, the task and its unit's remembered path; handles
// are reset and their tasks deleted at once. A second run does the same with walking units whose
// jobs change and whose tasks are aborted and deleted while their searches run; the fire and
// repair searches of the town's firefighters and carpenters run among the goals, with fires lit and
// put out on the searched buildings. A third run searches visitor slots of buildings that assign
// them at random while the game thread draws the shared random generator outside the map mutex, as
// the presentation does. A fourth run has carriers search the waiting goods while their sources
// fill, empty, get reserved and are demolished. A fifth run searches with the hunters' and tax
// collectors' goals, a sixth with the guards' hunts and raid searches. A seeded series of slot
// searches chooses the same slots in every run, whatever the game thread draws meanwhile. Run under
// ThreadSanitizer by tools/tsan.sh.
#include "PathFixtures.h"

#include "content/buildings/Guardtower.h"
#include "content/buildings/Residence.h"
#include "content/townsfolk/Carpentry.h"
#include "content/townsfolk/CollectorTasks.h"
#include "content/townsfolk/FindTransportRequest.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/FireFighting.h"
#include "content/townsfolk/GuardTasks.h"
#include "content/townsfolk/HunterTasks.h"
#include "content/townsfolk/RaidAction.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/TransportManager.h"

#include "game/world/FindBuilding.h"
#include "game/world/GroundType.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitBuildingTask.h"
#include "game/world/VisitorSlot.h"
#include "game/world/WalkToTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace pathtest;

namespace {

// A task whose visiting rule reads the building's state and durability and its unit's path.
class StressTask : public UnitTask {
public:
    // Never finishes by itself; these tasks end when the test deletes them.
    int update(float dt) override { return Running; }
    bool canVisit(const Building* building) const override
    {
        if (!UnitTask::canVisit(building) || building->getState() == Building::StateDisabled) {
            return false;
        }
        // Some tasks have no unit, hence the null check. For the others the answer depends on the
        // remembered path, which completions overwrite and the game thread clears.
        return getUnit() == nullptr || getUnit()->getRememberedPath().size() < 1000;
    }
};

// One submitted search and what its goal points to. Members are destroyed in reverse order, so the
// handle goes before the task. The candidate is borrowed from the map; the completion sets `done`,
// and the entry is erased in a later frame, not inside the callback.
struct Live {
    std::unique_ptr<StressTask> task;
    PathFinderRequestHandle handle;
    Building* candidate = nullptr;
    bool done = false;
};

// Delivers results until every live request was answered, for at most 20 s.
template <typename Map, typename Queue> void drainLive(Map& map, Queue& queue, std::map<int, Live>& live)
{
    // The deadline turns a lost request into a failed expectation instead of a test that hangs.
    const auto drain = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            auto guard = map.lock();
            queue.deliverResults();
        }
        bool pending = false;
        // Read without the map mutex, because `done` is written by completions, and those run on
        // this thread inside deliverResults.
        for (auto& [id, request] : live) {
            pending = pending || !request.done;
        }
        if (!pending || std::chrono::steady_clock::now() > drain) {
            EXPECT_FALSE(pending) << "requests never answered";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

TEST(PathFinderStress, GameThreadChangesTheMapWhileTheWorkerSearches)
{
    PathWorld w(64);
    TileMap& map = w.map;
    TestClass house("house", 2, 2);
    house.setDecayRate(0.5f);
    auto* repairSlot = new VisitorSlotInfo("carpenter");
    repairSlot->owner = &house;
    house.addVisitorSlot(repairSlot);
    const StreetType* dirt = StreetType::getBuiltIn('g');
    auto* unit = new TestUnit();
    map.addObject(unit);
    PathFinderQueueThreaded& queue = *map.getPathFinderQueue();

    // The seed is fixed, but the completions draw from this generator too and the number of frames
    // depends on time, so two runs need not do the same things.
    std::mt19937 random(7);
    // Both ends are included, so an index is drawn from 0 to size() - 1 and the list must not be
    // empty.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::map<int, Live> live;
    int nextId = 0;
    int completions = 0;
    int submitted = 0;
    std::vector<Building*> houses;

    // The reset comes before the erase: once it has returned, the worker no longer evaluates the
    // goal, and the task behind goal->task can be deleted. An id that is no longer in the map is
    // ignored.
    auto cancel = [&](int id) {
        auto it = live.find(id);
        if (it != live.end()) {
            it->second.handle.reset();
            live.erase(it); // deletes the task while the worker may hold the request
        }
    };

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int frames = 0;
    // Runs for at least 1.5 seconds and at least 50 frames, so a build slowed down by
    // instrumentation still gets through a useful number of them.
    while (std::chrono::steady_clock::now() < end || frames < 50) {
        ++frames;
        {
            // One frame of the game: everything under the map mutex.
            auto guard = map.lock();
            queue.deliverResults();
            for (auto it = live.begin(); it != live.end();) {
                // Answered requests go here, after the delivery, so that no entry disappears while
                // its own completion is still using it.
                it = it->second.done ? live.erase(it) : std::next(it);
            }
            for (int n = pick(1, 4); n > 0; --n) {
                const int id = nextId++;
                // Creates the entry. References into a std::map stay valid while other entries
                // come and go, so `request` can be used to the end of the loop body.
                Live& request = live[id];
                request.task = std::make_unique<StressTask>();
                request.task->setUnit(pick(0, 1) ? unit : nullptr);
                std::shared_ptr<PathFinderCallback> goal;
                // 0 searches for one given house, 1 for the nearest of the class, 2 for a tile, 3
                // for a fire and 4 for repairs. While there are no houses, 0, 3 and 4 fall through
                // to the tile search as well.
                const int kind = pick(0, 4);
                if (kind >= 3 && !houses.empty()) {
                    // The fire and repair searches read only what they stored from their candidates.
                    request.candidate =
                        houses[static_cast<size_t>(pick(0, static_cast<int>(houses.size()) - 1))];
                    // A copy of the building's list that can be moved into the goal. The slots
                    // still belong to the building, which is why the candidate is noted and its
                    // searches are cancelled before it is demolished.
                    std::vector<VisitorSlot*> slots(request.candidate->getVisitorSlots());
                    if (kind == 3) {
                        goal = std::make_shared<FindFire>(std::move(slots), PathFlags::Default);
                    } else {
                        goal = std::make_shared<FindDefectBuilding>(std::move(slots), PathFlags::Default);
                    }
                } else if (kind == 0 && !houses.empty()) {
                    request.candidate =
                        houses[static_cast<size_t>(pick(0, static_cast<int>(houses.size()) - 1))];
                    goal = std::make_shared<FindBuilding>(std::vector<Building*>{request.candidate},
                                                          PathFlags::Default);
                } else if (kind == 1) {
                    goal = std::make_shared<FindBuildingByClass>(&house, PathFlags::Default);
                } else {
                    goal = std::make_shared<FindPathTo>(Coordinate(pick(15, 48), pick(15, 48)),
                                                        PathFlags::Default);
                }
                // A plain pointer: the goal does not keep the task alive, so whoever deletes the
                // task must reset the handle first.
                goal->task = request.task.get();
                goal->priorityClass = pick(0, 3);
                request.handle = queue.submit(Coordinate(pick(15, 48), pick(15, 48)), goal,
                                              [&, id](PathFinderResult result, const Path* path) {
                                                  ++completions;
                                                  // About one in four usable paths overwrites the
                                                  // shared unit's path, which canVisit reads for
                                                  // searches still to be made.
                                                  if (path && !path->empty() && pick(0, 3) == 0) {
                                                      unit->getRememberedPath() = *path;
                                                  }
                                                  // Looked up by id, captured by value, instead of
                                                  // through a reference to the entry.
                                                  live[id].done = true;
                                              });
                ++submitted;
            }
            // Reset some handles and delete their tasks at once.
            for (int n = pick(0, 2); n > 0 && !live.empty(); --n) {
                auto it = live.begin();
                std::advance(it, pick(0, static_cast<int>(live.size()) - 1));
                // cancel takes the id by value, so erasing the entry it came from does no harm.
                cancel(it->first);
            }
            switch (pick(0, 5)) {
            case 0: {
                Building* building = w.place(house, pick(15, 47), pick(15, 47));
                if (building) {
                    houses.push_back(building);
                }
                break;
            }
            case 1:
                if (!houses.empty()) {
                    const size_t index = static_cast<size_t>(pick(0, static_cast<int>(houses.size()) - 1));
                    Building* building = houses[index];
                    houses.erase(houses.begin() + static_cast<long>(index));
                    // Whoever asked for this building lets go of it before it is deleted.
                    std::vector<int> holders;
                    // The ids are collected first because cancel erases from `live`, which would
                    // invalidate the iterator of this loop.
                    for (auto& [id, request] : live) {
                        if (request.candidate == building) {
                            holders.push_back(id);
                        }
                    }
                    for (int id : holders) {
                        cancel(id);
                    }
                    building->demolish("stress");
                }
                break;
            case 2: {
                const int x = pick(15, 45);
                const int y = pick(15, 45);
                map.buildStreet({{float(x), float(y)}, {float(x + 1), float(y)}, {float(x + 2), float(y)}},
                                dirt);
                break;
            }
            case 3:
                map.removeStreet(pick(15, 47), pick(15, 47));
                break;
            case 4:
                if (!houses.empty()) {
                    Building* building =
                        houses[static_cast<size_t>(pick(0, static_cast<int>(houses.size()) - 1))];
                    // Gives 0, 0.25, 0.5, 0.75 or 1, so a house is sometimes whole and sometimes
                    // worn when a repair search looks at it.
                    building->setDurability(static_cast<float>(pick(0, 4)) * 0.25f);
                    building->setState(pick(0, 1) ? Building::StateDisabled : Building::StateIdle);
                    // A burning house is put out. Otherwise a fire is lit only if the building has
                    // no action at all, so a second one is never added beside it.
                    if (varnholt::FireAction* fire = varnholt::FireAction::findActive(building)) {
                        fire->extinguish(1.0f, "stress");
                    } else if (building->getActions().empty()) {
                        auto* lit = new varnholt::FireAction(building);
                        building->addAction(lit);
                        lit->state = varnholt::FireAction::Burning;
                        lit->progress = static_cast<float>(pick(0, 9)) * 0.1f;
                    }
                }
                break;
            default:
                unit->getRememberedPath().clear();
                break;
            }
            // Objects released during the frame are deleted here, at its end and still under the
            // map mutex.
            map.deleteReleased();
        }
        // Between frames: operations that lock the map themselves.
        if (!houses.empty() && pick(0, 1) == 0) {
            // No guard is taken here. The state set under the lock above is thus also changed from
            // outside it, and setState has to do its own locking.
            Building* building = houses[static_cast<size_t>(pick(0, static_cast<int>(houses.size()) - 1))];
            building->setState(building->getState() == Building::StateWorking ? Building::StateIdle
                                                                              : Building::StateWorking);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // Let the rest finish.
    drainLive(map, queue, live);
    EXPECT_GT(completions, 0);
    // Cancelled requests are submitted but never completed, so the counts differ only if some
    // searches really were dropped on the way.
    EXPECT_GT(submitted, completions);
    for (auto& [id, request] : live) {
        request.handle.reset();
    }
    live.clear();
    // `house` is declared after the world and so is destroyed before it. Clearing the map here
    // ends the search work and takes the buildings away while their class still exists.
    map.clear();
}

namespace {

// Searches the nearest house and remembers the path in its callback, as the pick-up task does.
class RememberingTask : public UnitTask {
public:
    RememberingTask(Unit* unit, const BuildingClass* target) : UnitTask("remembering", unit), target(target)
    {
    }
    // While the unit is not idle the task just keeps running. The first idle update starts the one
    // search it makes, and a later update that finds the unit idle again ends the task.
    int update(float dt) override
    {
        if (getUnit()->getState() != Unit::StateIdle) {
            return Running;
        }
        if (searched) {
            return Done;
        }
        searched = true;
        findPath(std::make_shared<FindBuildingByClass>(target, PathFlags::Default),
                 [this](PathFinderResult result, const Path* path) {
                     // The callback reaches the unit through the task, so it must not run once the
                     // task has been deleted. The test below deletes such tasks in the middle of
                     // their searches. A missing or empty path is ignored.
                     if (path && !path->empty()) {
                         getUnit()->getRememberedPath() = *path;
                         getUnit()->followPath(*path);
                     }
                 });
        return Running;
    }
    const BuildingClass* target;
    bool searched = false;
};

// Accepts whoever comes and leaves the choice of task to `make`. That function must be set before
// a unit asks for a task, because calling an empty std::function throws.
class StressJob : public UnitClass {
public:
    bool accepts(Unit* unit) override { return true; }
    UnitTask* makeTask(Unit* unit) override { return make(unit); }
    std::function<UnitTask*(Unit*)> make;
};

} // namespace

TEST(PathFinderStress, UnitsWalkWhileTheirJobsChangeAndTheirTasksAreDeleted)
{
    // The classes and jobs are declared before the world and so outlive it; buildings and units on
    // the map point to them until the end.
    TestClass house("house", 2, 2);
    StressJob walker;
    StressJob visitor;
    PathWorld w(64);
    TileMap& map = w.map;
    PathFinderQueueThreaded& queue = *map.getPathFinderQueue();
    std::mt19937 random(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<Building*> houses;
    // Half of the tasks search for a house, the other half walk to a random tile. Tasks are made
    // while the map updates, so these draws mix with those of the loop below.
    walker.make = [&](Unit* unit) -> UnitTask* {
        if (pick(0, 1) == 0) {
            return new RememberingTask(unit, &house);
        }
        return new WalkToTask("walk_to", unit, pick(18, 45), pick(18, 45));
    };
    visitor.make = [&](Unit* unit) -> UnitTask* {
        // Without a house there is nothing to visit, and the unit goes without a task.
        if (houses.empty()) {
            return nullptr;
        }
        auto* visit = new VisitBuildingTask(
            unit, houses[static_cast<size_t>(pick(0, int(houses.size()) - 1))], nullptr);
        visit->setWorkTime(0.05f);
        return visit;
    };
    std::vector<Unit*> units;
    {
        auto guard = map.lock();
        for (int i = 0; i < 40; ++i) {
            auto* unit = new Unit();
            unit->setBaseSpeed(20.0f);
            unit->setPosition(static_cast<float>(pick(20, 44)), static_cast<float>(pick(20, 44)));
            map.addObject(unit);
            unit->setSpeed(20.0f);
            // Odd numbers become walkers and even ones visitors, twenty of each.
            unit->setUnitClass(i % 2 ? &walker : &visitor);
            units.push_back(unit);
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int frames = 0;
    while (std::chrono::steady_clock::now() < end || frames < 50) {
        ++frames;
        {
            auto guard = map.lock();
            queue.deliverResults();
            // Game time advances by a fixed sixtieth of a second per frame, however long the frame
            // really took.
            map.updateFrameList(1.0f / 60.0f);
            for (int n = pick(0, 3); n > 0; --n) {
                Unit* unit = units[static_cast<size_t>(pick(0, int(units.size()) - 1))];
                switch (pick(0, 3)) {
                case 0:
                    unit->clearTasks(); // deletes a task whose search may be running
                    break;
                case 1:
                    unit->setUnitClass(pick(0, 1) ? &walker : &visitor);
                    break;
                case 2:
                    // Taking the class away is a case of its own: the unit is left without a job,
                    // not merely given another one.
                    unit->setUnitClass(nullptr);
                    break;
                default:
                    unit->getRememberedPath().clear();
                    break;
                }
            }
            switch (pick(0, 4)) {
            case 0:
                if (Building* building = w.place(house, pick(18, 44), pick(18, 44))) {
                    houses.push_back(building);
                }
                break;
            case 1:
                if (!houses.empty()) {
                    // Unlike in the test above, nobody is told beforehand: a visiting task may
                    // still have this house as its target when it is demolished.
                    const size_t index = static_cast<size_t>(pick(0, int(houses.size()) - 1));
                    Building* building = houses[index];
                    houses.erase(houses.begin() + static_cast<long>(index));
                    building->demolish("stress");
                }
                break;
            case 2: {
                const int x = pick(18, 42);
                const int y = pick(18, 42);
                map.buildStreet({{float(x), float(y)}, {float(x + 1), float(y)}},
                                StreetType::getBuiltIn('g'));
                break;
            }
            default:
                break;
            }
            map.deleteReleased();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    int walked = 0;
    for (Unit* unit : units) {
        // Adds one for each unit that moved at all. At least one must have, or no search led to a
        // walk and the test exercised nothing.
        walked += unit->getWalkedDistance() > 0.0f;
    }
    EXPECT_GT(walked, 0);
    map.clear();
}

TEST(PathFinderStress, RandomSlotChoicesOnTheWorkerLeaveTheSharedGeneratorToTheGameThread)
{
    // Stalls with three counters, assigned at random; the goods are handed out at the first.
    TestClass stall("stall", 3, 3);
    std::vector<VisitorSlotInfo*> counters;
    // The anchors are (0, 2), (1, 2) and (2, 2), one counter for each tile along one edge of the 3
    // by 3 stall.
    for (int i = 0; i < 3; ++i) {
        auto* counter = new VisitorSlotInfo("counter");
        counter->anchors = {{i, 2}};
        stall.addVisitorSlot(counter);
        counters.push_back(counter);
    }
    ResourceSlotInfo goods(10.0f, &game::eco::Resources::wood, ResourceSlotInfo::Output);
    // Ties the wood to the first counter, so a search for the goods has just one right answer
    // while a search for a counter has three.
    goods.visitorSlot = counters[0];
    stall.addResourceSlot(goods);
    // Everything below presumes that visitors are assigned at random. With another assignment the
    // last check would not tell anything about the generator.
    ASSERT_EQ(stall.getVisitorAssignment(), 1);
    PathWorld w(64);
    TileMap& map = w.map;
    PathFinderQueueThreaded& queue = *map.getPathFinderQueue();
    for (int i = 0; i < 6; ++i) {
        // Origins run from (18, 26), (23, 31), (28, 26) up to (43, 31). Five tiles from one stall
        // to the next leave room for paths between buildings three tiles wide.
        Building* building = w.place(stall, 18 + 5 * i, 26 + 5 * (i % 2));
        ASSERT_NE(building, nullptr);
        building->getResourceSlots()[0]->getStock()->setClamped(5.0f);
    }

    std::mt19937 random(13);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<PathFinderRequestHandle> handles;
    std::set<const VisitorSlotInfo*> chosen;
    int found = 0;
    int wrongTargets = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int frames = 0;
    while (std::chrono::steady_clock::now() < end || frames < 50) {
        ++frames;
        {
            auto guard = map.lock();
            queue.deliverResults();
            // Letting go of the oldest handles bounds the list and drops searches that are still
            // open: 65 handles shrink to 33.
            if (handles.size() > 64) {
                handles.erase(handles.begin(), handles.begin() + 32);
            }
            for (int n = pick(1, 3); n > 0; --n) {
                // Goals are made on the game thread, where they seed their own generators.
                std::shared_ptr<PathFinderCallback> goal;
                if (pick(0, 1) == 0) {
                    goal = std::make_shared<FindBuildingSlotClass>(&stall, "counter", nullptr,
                                                                   PathFlags::Default);
                } else {
                    goal = std::make_shared<FindResourceSlot>(&game::eco::Resources::wood,
                                                              ResourceSlotInfo::Output, PathFlags::Default);
                }
                // Remembers which kind of goal this is, because `target` is cast without a check
                // in the completion: a visitor slot for one kind, a resource slot for the other.
                const bool slotGoal = dynamic_cast<FindBuildingSlotClass*>(goal.get()) != nullptr;
                handles.push_back(
                    queue.submit(Coordinate(pick(16, 48), pick(36, 46)), goal,
                                 [&, goal, slotGoal](PathFinderResult result, const Path* path) {
                                     // The completion holds its own reference to the goal, so the
                                     // target can be read after the search. Failed searches are
                                     // expected now and then and are not counted.
                                     if (result != PathFound || !goal->target) {
                                         return;
                                     }
                                     ++found;
                                     if (slotGoal) {
                                         const auto* slot = static_cast<VisitorSlot*>(goal->target);
                                         wrongTargets += slot->getBuilding()->getBuildingClass() != &stall;
                                         chosen.insert(slot->getDefinition());
                                     } else {
                                         const auto* slot = static_cast<ResourceSlot*>(goal->target);
                                         // For goods the definition of the found slot must name
                                         // the first counter; a different one would mean that the
                                         // random choice had reached this search too.
                                         wrongTargets += slot->getDefinition()->visitorSlot != counters[0];
                                     }
                                 }));
            }
        }
        // Between frames the presentation draws the shared generator without the map mutex.
        for (int n = 0; n < 8; ++n) {
            nextRandomUInt32();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    {
        // A last delivery takes the results that are ready by now and does not wait for the rest.
        // The handles of those are dropped next, before the map is cleared.
        auto guard = map.lock();
        queue.deliverResults();
    }
    handles.clear();
    EXPECT_GT(found, 0);
    EXPECT_EQ(wrongTargets, 0);
    EXPECT_EQ(chosen.size(), counters.size()) << "every counter is chosen now and then";
    map.clear();
}

namespace {

// At namespace scope because the random source is installed as a plain function, which cannot
// carry a generator of its own.
std::mt19937 seededShared;
std::uint32_t drawSeededShared()
{
    return static_cast<std::uint32_t>(seededShared());
}

// The counters the worker chooses for a fixed series of slot searches of a game seeded with
// `seed`, in the order the searches were made. Between submissions the game thread draws the
// shared generator as the presentation does, while the worker searches.
std::vector<int> seededSlotChoices(std::uint32_t seed)
{
    TestClass stall("stall", 3, 3);
    for (int i = 0; i < 3; ++i) {
        auto* counter = new VisitorSlotInfo("counter");
        counter->anchors = {{i, 2}};
        stall.addVisitorSlot(counter);
    }
    PathWorld w(64);
    TileMap& map = w.map;
    PathFinderQueueThreaded& queue = *map.getPathFinderQueue();
    for (int i = 0; i < 4; ++i) {
        w.place(stall, 18 + 5 * i, 26 + 5 * (i % 2));
    }
    // Seeded only after the world has been built, so whatever is drawn while building it cannot
    // shift the series.
    seededShared.seed(seed);
    setRandomSource(&drawSeededShared);
    // -1 stands for a search without an answer; a counter gives 0, 1 or 2.
    std::vector<int> choices(40, -1);
    std::vector<PathFinderRequestHandle> handles;
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        {
            auto guard = map.lock();
            queue.deliverResults();
            auto goal =
                std::make_shared<FindBuildingSlotClass>(&stall, "counter", nullptr, PathFlags::Default);
            handles.push_back(queue.submit(
                Coordinate(16 + i % 30, 36 + i % 10), goal,
                [&choices, i, goal](PathFinderResult result, const Path*) {
                    if (result == PathFound && goal->target) {
                        const auto* slot = static_cast<VisitorSlot*>(goal->target);
                        // The position in the building's own slot list is stored instead of the
                        // pointer, because pointers differ between runs and positions can be
                        // compared.
                        const auto& slots = slot->getBuilding()->getVisitorSlots();
                        choices[i] =
                            static_cast<int>(std::find(slots.begin(), slots.end(), slot) - slots.begin());
                    }
                }));
        }
        // A fixed number of draws between two goals. What a goal gets from the shared generator
        // thus depends on its place in the series and not on how far the worker has come.
        for (int n = 0; n < 8; ++n) {
            nextRandomUInt32();
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A search that finds nothing leaves its -1 in place, so this loop then runs to the deadline
    // and the caller sees the gap. The sleep comes before the lock, which leaves the worker time
    // to take the map mutex.
    while (std::count(choices.begin(), choices.end(), -1) > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        auto guard = map.lock();
        queue.deliverResults();
    }
    handles.clear();
    map.clear();
    // Takes the seeded source out again, so tests that run later do not draw from it.
    setRandomSource(nullptr);
    return choices;
}

} // namespace

TEST(PathFinderStress, SeededSlotSearchesOnTheWorkerReplayTheSameChoices)
{
    // An answer for all 40 searches is required first: two runs that found nothing would compare
    // equal as well.
    const std::vector<int> first = seededSlotChoices(21);
    EXPECT_EQ(std::count(first.begin(), first.end(), -1), 0);
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 1u) << "the counters are chosen at random";
    // The worker's timing differs from run to run, so agreement over several repeats shows that
    // the choices do not depend on it.
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(seededSlotChoices(21), first) << "run " << run;
    }
}

namespace {

// A storage that takes wood in, and producers whose wood waits to be fetched, half of them at a
// hand-over place.
struct TransportClasses {
    // The producer's wood has no visitor slot, while the counter's is tied to its hand-over place.
    // A transport search therefore meets both kinds of source.
    TransportClasses()
    {
        storage.addResourceSlot(game::map::ResourceSlotInfo(1000.0f, &game::eco::Resources::wood,
                                                            game::map::ResourceSlotInfo::Input));
        producer.addResourceSlot(game::map::ResourceSlotInfo(10.0f, &game::eco::Resources::wood,
                                                             game::map::ResourceSlotInfo::Output));
        auto* handOver = new VisitorSlotInfo("wood");
        handOver->anchors = {{1, 1}};
        handOver->maxQueued = 2;
        counter.addVisitorSlot(handOver);
        game::map::ResourceSlotInfo wood(10.0f, &game::eco::Resources::wood,
                                         game::map::ResourceSlotInfo::Output);
        wood.visitorSlot = handOver;
        counter.addResourceSlot(wood);
    }
    TestClass storage{"storage", 2, 2};
    TestClass producer{"producer", 2, 2};
    TestClass counter{"counter", 2, 2};
};

} // namespace

TEST(PathFinderStress, CarriersSearchWhileTheirSourcesFillEmptyAndGo)
{
    // Declared before the world, as is the job, because the buildings and the carrier point to
    // them.
    TransportClasses classes;
    StressJob carrierJob;
    // Hands out no tasks. The job only ties the carrier to its storage; the searches are submitted
    // by hand with tasks the test owns.
    carrierJob.make = [](Unit*) -> UnitTask* { return nullptr; };
    PathWorld w(64);
    game::setupEconomy(w.world.game);
    TileMap& map = w.map;
    TransportManager& transports = *w.world.game.getTransportManager();
    PathFinderQueueThreaded& queue = *map.getPathFinderQueue();
    std::mt19937 random(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    Building* storage = w.place(classes.storage, 30, 30);
    ASSERT_NE(storage, nullptr);
    auto* carrier = new TestUnit();
    carrier->setPosition(29.0f, 29.0f);
    map.addObject(carrier);
    carrier->setJob(&carrierJob, storage);
    // Stands for a rival carrier. It is not added to the map and serves only to hold a
    // reservation, which is released before the map is cleared.
    Unit other;

    std::vector<Building*> sources;
    std::map<int, Live> live;
    int nextId = 0;
    int completions = 0;
    int found = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int frames = 0;
    while (std::chrono::steady_clock::now() < end || frames < 50) {
        ++frames;
        {
            auto guard = map.lock();
            queue.deliverResults();
            for (auto it = live.begin(); it != live.end();) {
                it = it->second.done ? live.erase(it) : std::next(it);
            }
            for (int n = pick(1, 3); n > 0; --n) {
                const int id = nextId++;
                Live& request = live[id];
                request.task = std::make_unique<StressTask>();
                request.task->setUnit(carrier);
                auto goal = std::make_shared<varnholt::FindTransportRequest>(carrier, PathFlags::Default);
                goal->task = request.task.get();
                // Prepared here on the game thread, under the map mutex and with its task already
                // set, before the queue receives the goal. Sources may change or vanish between
                // this moment and the search.
                goal->prepare();
                request.handle = queue.submit(Coordinate(pick(15, 48), pick(15, 48)), goal,
                                              [&, id](PathFinderResult result, const Path* path) {
                                                  ++completions;
                                                  found += result == PathFound;
                                                  live[id].done = true;
                                              });
            }
            if (!live.empty() && pick(0, 3) == 0) {
                auto it = live.begin();
                std::advance(it, pick(0, static_cast<int>(live.size()) - 1));
                // The same order as in the first test: the handle is reset before the entry, and
                // with it the task, is deleted.
                it->second.handle.reset();
                live.erase(it);
            }
            switch (pick(0, 4)) {
            // Two cases out of five try to add a source and one removes one, so there is soon
            // something to find although houses keep falling.
            case 0:
            case 1: {
                TestClass& type = pick(0, 1) ? classes.producer : classes.counter;
                if (Building* source = w.place(type, pick(15, 46), pick(15, 46))) {
                    source->getResourceSlots().front()->getStock()->setClamped(
                        static_cast<float>(pick(1, 10)));
                    sources.push_back(source);
                }
                break;
            }
            case 2:
                if (!sources.empty()) {
                    // Its slots go while goals may still list them.
                    const size_t index = static_cast<size_t>(pick(0, static_cast<int>(sources.size()) - 1));
                    Building* source = sources[index];
                    sources.erase(sources.begin() + static_cast<long>(index));
                    // A reservation on this building is given up before its slot goes. The
                    // reservation may have lost its source already, hence the check for null.
                    if (TransportReservation* held = other.getReservation()) {
                        if (held->getSource() && held->getSource()->getBuilding() == source) {
                            other.releaseReservation();
                        }
                    }
                    source->demolish("stress");
                }
                break;
            case 3:
                if (!sources.empty()) {
                    Building* source =
                        sources[static_cast<size_t>(pick(0, static_cast<int>(sources.size()) - 1))];
                    ResourceSlot* slot = source->getResourceSlots().front();
                    // Reserves one unit if anything is still free. Otherwise the rival lets go of
                    // what it holds, wherever that is, and the stock is set anew to between 0 and
                    // 10, so a source listed by a goal may be empty when the worker gets to it.
                    if (pick(0, 1) && slot->getUnreservedAmount() > 0.0f) {
                        transports.reserveOutgoing(1.0f, slot, &other);
                    } else {
                        other.releaseReservation();
                        slot->getStock()->setClamped(static_cast<float>(pick(0, 10)));
                    }
                }
                break;
            default:
                break;
            }
            map.deleteReleased();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    drainLive(map, queue, live);
    EXPECT_GT(completions, 0);
    EXPECT_GT(found, 0);
    {
        // The reservation and the carrier's tie to its storage are undone under the map mutex
        // while the objects they point to still exist.
        auto guard = map.lock();
        other.releaseReservation();
        carrier->setJob(nullptr, nullptr);
    }
    live.clear();
    map.clear();
}

// The hunters' and the tax collectors' goals: the game thread adds and removes animals (the map
// prunes them from the live prey goals under the map mutex), fills and empties treasuries and
// drops searches, so that goals go on either thread, while the worker evaluates them. The tax
// collector's goal chooses the residence's slot with no generator of its own, while the game
// thread draws the shared generator between frames, as the presentation does.
TEST(PathFinderStress, PreyAndTreasurySearchesWhileAnimalsComeAndGoAndTreasuriesChange)
{
    PathWorld w(64);
    TileMap& map = w.map;
    varnholt::Residence residenceClass(1);
    // A second collector's slot, so that every choice of one draws.
    auto* secondSlot = new VisitorSlotInfo(TaxCollectorFindBuilding::SlotName);
    secondSlot->owner = &residenceClass;
    secondSlot->anchors = {{1, 1}};
    residenceClass.addVisitorSlot(secondSlot);
    std::vector<Building*> residences;
    // The houses stand at x = 20, 26, 32 and 38. A place that is refused is left out, and one
    // residence is enough for the test.
    for (int i = 0; i < 4; ++i) {
        if (Building* residence = w.place(residenceClass, 20 + 6 * i, 30)) {
            residences.push_back(residence);
        }
    }
    ASSERT_FALSE(residences.empty());
    PathFinderQueueThreaded& queue = *map.getPathFinderQueue();
    std::mt19937 random(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<Unit*> animals;
    std::map<int, PathFinderRequestHandle> live;
    int nextId = 0;
    int completions = 0;

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int frames = 0;
    while (std::chrono::steady_clock::now() < end || frames < 50) {
        ++frames;
        {
            auto guard = map.lock();
            queue.deliverResults();
            // At most one animal is added per frame, up to twelve, so the herd recovers from the
            // removals below.
            if (animals.size() < 12) {
                auto* animal = new TestUnit();
                animal->setPosition(static_cast<float>(pick(16, 48)), static_cast<float>(pick(16, 48)));
                map.addObject(animal);
                animals.push_back(animal);
            }
            const int id = nextId++;
            std::shared_ptr<PathFinderCallback> goal;
            if (pick(0, 1) == 0 && !animals.empty()) {
                goal = std::make_shared<FindPrey>(&map, animals, PathFlags::Default);
            } else {
                goal = std::make_shared<TaxCollectorFindBuilding>(PathFlags::Default);
            }
            live[id] = queue.submit(Coordinate(pick(16, 48), pick(16, 48)), goal,
                                    [&, id](PathFinderResult, const Path*) {
                                        ++completions;
                                        // The entry is erased inside its own completion, unlike in
                                        // the tests above, so a handle is destroyed while its
                                        // result is being delivered.
                                        live.erase(id);
                                    });
            // Drop a search, perhaps the last holder of its goal.
            if (pick(0, 2) == 0 && !live.empty()) {
                live.erase(live.begin());
            }
            // An animal leaves: the live prey goals forget it inside the removal.
            if (pick(0, 1) == 0 && !animals.empty()) {
                const size_t index = static_cast<size_t>(pick(0, static_cast<int>(animals.size()) - 1));
                Unit* animal = animals[index];
                // The animal leaves the test's own list first, so no later goal is given it. It
                // then leaves the map, which prunes it from the live goals, and is only released
                // here; the deletion follows at the end of the frame.
                animals.erase(animals.begin() + static_cast<long>(index));
                map.removeObject(animal);
                map.releaseLater(animal);
            }
            Building* residence =
                residences[static_cast<size_t>(pick(0, static_cast<int>(residences.size()) - 1))];
            // A treasury is either emptied or filled as far as it will go, so a residence can
            // change between worth a visit and not while a search is looking at it.
            if (game::map::ResourceSlot* treasury = varnholt::findTreasury(residence)) {
                treasury->getStock()->setClamped(pick(0, 1) ? 0.0f : 1000.0f);
            }
            map.deleteReleased();
        }
        for (int n = 0; n < 8; ++n) {
            nextRandomUInt32();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    {
        // Dropping a handle may destroy its goal, and the map works on the live prey goals under
        // this mutex, so the remaining ones go under it too.
        auto guard = map.lock();
        live.clear();
    }
    EXPECT_GT(completions, 0);
    // The residence class is declared after the world and is destroyed before it, so the buildings
    // must be gone by then.
    map.clear();
}

// The guards' goals: the game thread walks bandits along their paths, takes them off the map and
// releases them (the live hunts forget them inside the removal), starts raids on houses and
// demolishes raided houses (the live raid searches forget them likewise), and drops searches,
// so that goals go on either thread, while the worker evaluates them.
TEST(PathFinderStress, GuardSearchesWhileBanditsComeAndGoAndRaidedHousesFall)
{
    PathWorld w(64);
    TileMap& map = w.map;
    varnholt::Guardtower towerClass(1);
    TestClass houseClass("house", 2, 2);
    Building* tower = w.place(towerClass, 30, 30);
    ASSERT_NE(tower, nullptr);
    auto* guard = new TestUnit();
    guard->setPosition(28.0f, 28.0f);
    map.addObject(guard);
    // The raid search is made for this unit, which therefore needs the tower's job and the tower
    // as its workplace.
    guard->setJob(towerClass.getJob(), tower);
    PathFinderQueueThreaded& queue = *map.getPathFinderQueue();
    std::mt19937 random(13);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<Unit*> bandits;
    std::vector<Building*> houses;
    std::map<int, PathFinderRequestHandle> live;
    int nextId = 0;
    int completions = 0;
    int found = 0;

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int frames = 0;
    while (std::chrono::steady_clock::now() < end || frames < 50) {
        ++frames;
        {
            // Called guardLock because `guard` is the unit in this test.
            auto guardLock = map.lock();
            queue.deliverResults();
            if (bandits.size() < 8) {
                auto* bandit = new TestUnit();
                bandit->setPosition(static_cast<float>(pick(18, 44)), static_cast<float>(pick(18, 44)));
                map.addObject(bandit);
                // Each bandit gets a path from its present tile to a random one; the hunts need
                // such paths to intersect.
                bandit->followPath(Path(Coordinate(bandit->getTileX(), bandit->getTileY()),
                                        Coordinate(pick(18, 44), pick(18, 44))));
                bandits.push_back(bandit);
            }
            if (houses.size() < 6) {
                if (Building* house = w.place(houseClass, pick(18, 42), pick(18, 42))) {
                    houses.push_back(house);
                }
            }
            const int id = nextId++;
            std::shared_ptr<PathFinderCallback> goal;
            if (pick(0, 1) == 0) {
                auto hunt = std::make_shared<FindBanditPathIntersection>(&map, bandits, PathFlags::Default);
                // Built on the game thread under the map mutex, where the bandits' paths cannot
                // change meanwhile. The call needs the concrete type, so it comes before the goal
                // is stored as a plain callback.
                hunt->build();
                goal = hunt;
            } else {
                // About one raid search in three starts with a house already chosen, if there is
                // one; the others get null and have to look for a raid themselves.
                Building* preset =
                    pick(0, 2) == 0 && !houses.empty()
                        ? houses[static_cast<size_t>(pick(0, static_cast<int>(houses.size()) - 1))]
                        : nullptr;
                goal = std::make_shared<FindRaid>(guard, preset, nullptr, PathFlags::Default);
            }
            live[id] = queue.submit(Coordinate(pick(18, 44), pick(18, 44)), goal,
                                    [&, id, goal](PathFinderResult result, const Path*) {
                                        ++completions;
                                        // Counts only a result that has both a path and a target,
                                        // because a target may have been forgotten when its bandit
                                        // or house went. The completion holds the goal, so reading
                                        // it here is possible even after the handle was dropped.
                                        found += result == PathFound && goal->target ? 1 : 0;
                                        live.erase(id);
                                    });
            if (pick(0, 2) == 0 && !live.empty()) {
                live.erase(live.begin());
            }
            // A bandit leaves: the live hunts forget it inside the removal.
            if (pick(0, 2) == 0 && !bandits.empty()) {
                const size_t index = static_cast<size_t>(pick(0, static_cast<int>(bandits.size()) - 1));
                Unit* bandit = bandits[index];
                // The same order as for the animals: out of the list, off the map, then released
                // for deletion at the end of the frame.
                bandits.erase(bandits.begin() + static_cast<long>(index));
                map.removeObject(bandit);
                map.releaseLater(bandit);
            }
            if (!houses.empty()) {
                const size_t index = static_cast<size_t>(pick(0, static_cast<int>(houses.size()) - 1));
                Building* house = houses[index];
                // A house drawn for the first time is set on raid; drawn again while the raid
                // lasts, it falls in half of the cases. Only raided houses are demolished, so a
                // live raid search can lose its target, and the loop above replaces them up to
                // six.
                if (!varnholt::RaidAction::findRaidAction(house)) {
                    auto* raid = new varnholt::RaidAction(varnholt::RaidAction::KindFire, house);
                    // The side is set before the action is added, so no search sees a raid without
                    // one.
                    raid->getAttackers().side = "bandits";
                    house->addAction(raid);
                } else if (pick(0, 1) == 0) {
                    houses.erase(houses.begin() + static_cast<long>(index));
                    house->demolish("stress");
                }
            }
            map.deleteReleased();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    {
        auto guardLock = map.lock();
        live.clear();
        // The guard gives up its job while the tower and its class still exist; both go before the
        // world does.
        guard->setJob(nullptr, nullptr);
    }
    EXPECT_GT(completions, 0);
    EXPECT_GT(found, 0);
    map.clear();
}
