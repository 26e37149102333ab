/*
 * Checks how a unit changes state, runs its tasks and takes or loses a job. Most tests build a
 * small world, drive the unit with setState, addTask, assignTo or update(dt), and compare a list
 * of strings with the expected order of events. Listeners, scripted tasks and the test controller
 * write those strings, often into one shared log, so an entry's place in the list shows who acted
 * first. Logs are cleared just before the call of interest, which keeps set-up entries out of the
 * comparison. An object the world still points to must outlive it or be unregistered first.
 */
#include "game/world/Unit.h"
#include "game/eco/Resource.h"

#include <gtest/gtest.h>

using namespace game::map;
using game::eco::Resources;

namespace {

// Writes each callback as text, so one comparison covers both the calls and their order. A state
// equal to refuse is turned down after the question has been logged, which is why a refused change
// still leaves an "ask" entry.
struct UnitLog : UnitListener {
    bool canChangeState(Unit* unit, int oldState, int newState) override
    {
        log.push_back("ask " + std::to_string(oldState) + "->" + std::to_string(newState));
        return newState != refuse;
    }
    void onStateChanged(Unit* unit, int newState, int oldState) override
    {
        log.push_back("state " + std::to_string(oldState) + "->" + std::to_string(newState));
    }
    void onCarriedChanged(Unit* unit, const game::eco::ResourceAmount& oldCarried,
                          const game::eco::ResourceAmount& newCarried) override
    {
        log.push_back("carried " + std::to_string(newCarried.amount));
    }
    std::vector<std::string> log;
    // No state in these tests is -1, so a listener agrees to everything until a test sets this.
    int refuse = -1;
};

} // namespace

TEST(Unit, ListenersMayRefuseAStateAndHearCarriedGoods)
{
    // Declared before the unit, the listeners are destroyed after it, so the unit holds no pointer
    // to a dead listener.
    UnitLog first;
    UnitLog second;
    Unit unit;
    unit.addListener(&first);
    unit.addListener(&second);
    EXPECT_EQ(unit.getState(), Unit::StateIdle);
    // Asking for the state the unit already has succeeds without asking the listeners, hence the
    // empty log below.
    EXPECT_TRUE(unit.setState(Unit::StateIdle));
    EXPECT_TRUE(first.log.empty());

    // Listeners are asked in the order they were added. The first one says no to 6, so the second
    // is not asked and no "state" entry follows; the later change to 8 passes both and is then
    // announced.
    first.refuse = 6;
    EXPECT_FALSE(unit.setState(6));
    EXPECT_EQ(first.log, (std::vector<std::string>{"ask 2->6"}));
    EXPECT_TRUE(second.log.empty()) << "the first refusal ends the question";
    EXPECT_TRUE(unit.setState(Unit::StateVisibleWork));
    EXPECT_EQ(second.log, (std::vector<std::string>{"ask 2->8", "state 2->8"}));

    second.log.clear();
    // Three calls give two reports, because the second repeats the load already carried.
    // std::to_string prints a float with six decimals, so 2.0f is logged as "2.000000".
    unit.setCarried({&Resources::wood, 2.0f});
    unit.setCarried({&Resources::wood, 2.0f});
    unit.setCarried({&Resources::wood, 3.0f});
    EXPECT_EQ(second.log, (std::vector<std::string>{"carried 2.000000", "carried 3.000000"}));
}

// ---- The state table, tasks and jobs on a map ----

#include "UnitFixtures.h"

#include "game/instance/GameInstance.h"
#include "game/world/AssignToTask.h"
#include "game/world/FindBuilding.h"
#include "game/world/GroundType.h"
#include "game/world/TransportManager.h"

using namespace unittest;

namespace {

// One row of the state table: the unit starts in state with timer seconds left, gets a single
// update of dt seconds and must then be in expected.
struct StateCase {
    int state;
    float timer;
    float dt;
    int expected;
};

// Writes into the same vector as the scripted tasks, so the listener's notices and the task's own
// entries fall into one sequence. The pointer has no default and must be set before the listener
// is added to a unit.
struct TaskLog : UnitListener {
    void onTaskStarted(Unit* unit, UnitTask* task) override { log->push_back("started"); }
    void onTaskFinished(Unit* unit, UnitTask* task) override { log->push_back("finished notice"); }
    void onJobChanged(Unit* unit, UnitClass* oldJob, UnitClass* newJob) override { log->push_back("job"); }
    std::vector<std::string>* log;
};

// Hears assignments through the game instance, not through a single unit. The pairs tell the start
// of a change ("assigning", "leaving") from its completion ("assigned", "deassigned").
struct AssignLog : game::BuildingAssignListener {
    void onUnitAssigning(Unit* unit, Building* workplace, UnitClass* job) override
    {
        log.push_back("assigning");
    }
    void onUnitLeaving(Unit* unit, Building* workplace) override { log.push_back("leaving"); }
    void onUnitAssigned(Unit* unit, Building* workplace, UnitClass* job) override
    {
        log.push_back("assigned");
    }
    void onUnitDeassigned(Unit* unit, Building* workplace) override { log.push_back("deassigned"); }
    std::vector<std::string> log;
};

} // namespace

TEST(UnitStates, EachTimedStateCountsDownToItsNextState)
{
    // A timer that reaches exactly zero has run out: 2.5 - 2.5 = 0 sends state 3 to 2, while 0.5 -
    // 0.1 = 0.4 keeps state 0. Two rows break the pattern: state 16 stays after 9 seconds with an
    // empty timer, and state 18 goes back to 2 with 0.9 seconds still left.
    const std::vector<StateCase> cases = {
        {0, 0.5f, 0.6f, 2},   {0, 0.5f, 0.1f, 0},  {3, 2.5f, 2.5f, 2},  {4, 5.0f, 5.1f, 2},
        {5, 1.0f, 0.5f, 5},   {5, 1.0f, 1.0f, 2},  {8, 0.1f, 0.2f, 2},  {9, 0.1f, 0.2f, 2},
        {10, 0.1f, 0.2f, 2},  {11, 0.5f, 0.6f, 2}, {12, 0.1f, 0.2f, 2}, {13, 5.0f, 5.0f, 2},
        {13, 5.0f, 1.0f, 13}, {14, 5.0f, 5.5f, 2}, {15, 0.1f, 0.2f, 2}, {16, 0.0f, 9.0f, 16},
        {17, 0.1f, 0.2f, 2},  {18, 1.0f, 0.1f, 2},
    };
    for (const StateCase& c : cases) {
        // A new world for each row keeps one case from affecting the next.
        UnitWorld w;
        TestController* controller = nullptr;
        Unit* unit = w.addUnit(10, 10, &controller);
        unit->setState(c.state);
        // The timer is written after the state, so the row's value holds whatever the state change
        // did to it.
        unit->setStateTimer(c.timer);
        unit->update(c.dt);
        EXPECT_EQ(unit->getState(), c.expected)
            << "state " << c.state << " timer " << c.timer << " dt " << c.dt;
        EXPECT_EQ(controller->updates, 1) << "the controller's update runs in every state";
    }
}

TEST(UnitStates, NoPathOnUnwalkableGroundRelocatesToTheNearestWalkableTile)
{
    UnitWorld w;
    GroundType water('w', "water", 0, 1.0f, 1.0f);
    // Read from a corner outside the range 17 to 24 that is overwritten below, so it still names
    // the original ground when the two tiles are restored.
    const GroundType* grass = w.map.getVertex(0, 0)->ground;
    // Water corners around (20, 20); only the tiles (22, 21) and (21, 22) keep four walkable
    // corners. Both lie at |dx| + |dy| = 3; (22, 21) comes first in the search order (dx from +r
    // down) and keeps its place on the tie.
    for (int x = 17; x <= 24; ++x) {
        for (int y = 17; y <= 24; ++y) {
            w.map.getVertex(x, y)->ground = &water;
        }
    }
    for (auto [x, y] : {std::pair<int, int>{22, 21}, {21, 22}}) {
        for (TileVertex* corner : w.map.getTile(x, y)->corners) {
            corner->ground = grass;
        }
    }
    Unit* unit = w.addUnit(20, 20);
    // The five seconds are not waited out: an update of 0.01 is enough to move the unit on to the
    // relocation, which brings its own timer of 0.1.
    unit->changeState(Unit::StateNoPath, 5.0f);
    unit->update(0.01f);
    EXPECT_EQ(unit->getState(), Unit::StateRelocate);
    EXPECT_FLOAT_EQ(unit->getStateTimer(), 0.1f);
    // 0.2 is more than the 0.1 on the timer, so this one update completes the move.
    unit->update(0.2f);
    EXPECT_EQ(unit->getState(), Unit::StateRelocated);
    EXPECT_EQ(unit->getTileX(), 22);
    EXPECT_EQ(unit->getTileY(), 21);
    unit->update(0.0f);
    EXPECT_EQ(unit->getState(), Unit::StateIdle) << "the timer was not reset: state 0 ends at once";
}

TEST(UnitStates, LeavingTheWaitForAPathCancelsTheRequestAndNoPathPostsItsTicket)
{
    UnitWorld w;
    Unit* unit = w.addUnit(5, 5);
    // With the worker held the request cannot be answered in between, so the unit is sure to be
    // still waiting when the checks run.
    w.map.getPathFinderQueue()->holdWorker(true);
    auto goal = std::make_shared<FindBuilding>(std::vector<Building*>{}, PathFlags::Default);
    PathFinderRequestHandle handle = unit->requestPath(goal);
    EXPECT_EQ(unit->getState(), Unit::StateWaitingForPath);
    ASSERT_TRUE(handle.getRequest());
    // The state change itself cancels the request; nothing else asks for it. The unit drops its
    // own handle, and the copy kept by the test is what still shows the Cancelled state.
    unit->setState(Unit::StateVisibleWait);
    EXPECT_EQ(handle.getRequest()->state.load(), PathFinderRequest::Cancelled);
    EXPECT_TRUE(unit->getPathRequest().empty());
    w.map.getPathFinderQueue()->holdWorker(false);

    game::TicketCenter* tickets = w.world.game.getTicketCenter();
    // Entering the state posts the ticket at once, without an update.
    unit->changeState(Unit::StateNoPath, 5.0f);
    ASSERT_EQ(tickets->getEntries().size(), 1u);
    EXPECT_EQ(tickets->getEntries()[0].ticket->getKey(), "unit_no_path");
    unit->followPath(Path());
    EXPECT_EQ(unit->getState(), Unit::StateIdle);
    EXPECT_TRUE(tickets->getEntries().empty()) << "even an empty path withdraws the ticket";
}

// Offers tasks from several sources at the same time and checks which one is taken. The job's
// offer comes last, so it is tested first, while the queue is empty and the controller has nothing
// to give.
TEST(UnitTasks, QueueFirstThenControllerThenJobAndTheFirstUpdateRunsAtOnce)
{
    std::vector<std::string> log;
    TestJob job;
    UnitWorld w;
    TestController* controller = nullptr;
    Unit* unit = w.addUnit(5, 5, &controller);
    unit->setUnitClass(&job);
    job.make = [&](Unit*) { return new ScriptedTask(&log, "job"); };

    unit->update(0.1f);
    // The controller was asked once before the job's task was taken.
    EXPECT_EQ(controller->choices, 1);
    // Started in the idle step with update(0), then updated again as the current task.
    EXPECT_EQ(log, (std::vector<std::string>{"job start", "job update", "job update"}));
    ASSERT_TRUE(unit->getCurrentTask());
    EXPECT_FALSE(unit->startNextTask()) << "a unit with a current task starts nothing";

    log.clear();
    // The job's task has to go first, since startNextTask refuses while there is a current task.
    unit->clearTasks();
    controller->choose = [&](Unit*) { return new ScriptedTask(&log, "controller"); };
    unit->addTask(new ScriptedTask(&log, "queued"));
    EXPECT_TRUE(unit->startNextTask());
    // A started task is updated at once, so the log ends with "start" and "update"; the entry
    // before the last names the task that was chosen.
    EXPECT_EQ(log[log.size() - 2], "queued start");
    // Drops the queued task that has just started. Controller and job can both offer one now, and
    // the controller wins.
    unit->clearTasks();
    EXPECT_TRUE(unit->startNextTask());
    EXPECT_EQ(log[log.size() - 2], "controller start");
}

// Three updates give three questions: an answer of "nothing to do" is not remembered, and the unit
// stays in the idle state where the next frame asks again.
TEST(UnitTasks, AUnitWithoutWorkStaysIdleAndAsksEveryFrame)
{
    UnitWorld w;
    TestController* controller = nullptr;
    Unit* unit = w.addUnit(5, 5, &controller);
    for (int i = 0; i < 3; ++i) {
        unit->update(0.1f);
    }
    EXPECT_EQ(controller->choices, 3);
    EXPECT_EQ(unit->getState(), Unit::StateIdle);
}

TEST(UnitTasks, FinishResultsAbortNotifyOrOnlyDelete)
{
    // 1 aborts the task, 2 finishes it and tells the listeners, 3 just deletes it. The deletion
    // comes last in each case, so listeners hear of a finished task while it still exists.
    for (int result : {1, 2, 3}) {
        std::vector<std::string> log;
        UnitWorld w;
        TaskLog listener;
        listener.log = &log;
        Unit* unit = w.addUnit(5, 5);
        unit->addListener(&listener);
        auto* task = new ScriptedTask(&log);
        unit->addTask(task);
        unit->startNextTask();
        log.clear();
        unit->finishTask(task, result);
        const std::vector<std::string> expected =
            result == 1   ? std::vector<std::string>{"task abort", "task deleted"}
            : result == 2 ? std::vector<std::string>{"task finished", "finished notice", "task deleted"}
                          : std::vector<std::string>{"task deleted"};
        EXPECT_EQ(log, expected) << "result " << result;
        EXPECT_EQ(unit->getCurrentTask(), nullptr);
        // The listener is declared after the world and so destroyed before it; it has to be taken
        // off while the unit still lives.
        unit->removeListener(&listener);
    }
}

// The queue is emptied from the back: "b" goes, "fixed" refuses and the clearing stops there. "a"
// lies in front of it and survives too, which leaves two queued tasks.
TEST(UnitTasks, ClearTasksStopsAtATaskThatRefusesToBeAborted)
{
    std::vector<std::string> log;
    UnitWorld w;
    Unit* unit = w.addUnit(5, 5);
    auto* current = new ScriptedTask(&log, "current");
    unit->addTask(current);
    unit->startNextTask();
    unit->addTask(new ScriptedTask(&log, "a"));
    unit->addTask(new ScriptedTask(&log, "fixed", false));
    unit->addTask(new ScriptedTask(&log, "b"));
    log.clear();
    unit->clearTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"b abort", "b deleted"}));
    EXPECT_EQ(unit->getTaskQueue().size(), 2u);
    EXPECT_EQ(unit->getCurrentTask(), current) << "the current task stays while the queue is not empty";
}

// Sets up a 2x2 workshop at (20, 20) offering one job, and a unit at (14, 16), far enough away
// that a job requiring presence means walking. The class is declared before the world, so it
// outlives the buildings made from it.
struct JobFixture : ::testing::Test {
    std::vector<std::string> log;
    worldtest::TestClass workshopClass{"workshop", 2, 2};
    UnitWorld w;
    TestJob* job = new TestJob();
    Building* workshop = nullptr;
    AssignLog assignLog;
    TestController* controller = nullptr;
    Unit* unit = nullptr;

    void SetUp() override
    {
        workshopClass.addJob(job);
        workshop = workshopClass.createBuilding(&w.world.game);
        ASSERT_TRUE(w.map.placeBuilding(20, 20, workshop));
        w.world.game.addListener(static_cast<game::BuildingAssignListener*>(&assignLog));
        unit = w.addUnit(14, 16, &controller);
    }
    void TearDown() override
    {
        // The log is a later member than the world and is destroyed first, so the game must let go
        // of it here.
        w.world.game.removeListener(static_cast<game::BuildingAssignListener*>(&assignLog));
    }
};

// Assignment has two steps. The unit counts as a worker and has a pending job at once; job and
// workplace become its own when the queued task runs in the next update.
TEST_F(JobFixture, AssignmentJoinsTheWorkersAtOnceAndAJobAlreadyWornIsTakenWithoutWalking)
{
    EXPECT_TRUE(workshop->tryAssignWorker(unit));
    EXPECT_EQ(workshop->getWorkers(), std::vector<Unit*>{unit});
    EXPECT_EQ(assignLog.log, std::vector<std::string>{"assigning"});
    EXPECT_EQ(unit->getPendingJob(), job);
    EXPECT_EQ(unit->getJob(), nullptr);
    EXPECT_FALSE(workshop->tryAssignWorker(w.addUnit(6, 6))) << "one worker at most";

    // A second task for the same job and workplace would make the unit take the job twice, so the
    // queue length must not change.
    const size_t queued = unit->getTaskQueue().size();
    unit->assignTo(job, workshop);
    EXPECT_EQ(unit->getTaskQueue().size(), queued) << "the same assignment changes nothing";

    // The job has no attributes, which every unit wears: applied at once.
    unit->update(0.1f);
    EXPECT_EQ(unit->getJob(), job);
    EXPECT_EQ(unit->getWorkplace(), workshop);
    EXPECT_EQ(assignLog.log, (std::vector<std::string>{"assigning", "assigned"}));
    EXPECT_EQ(controller->log, std::vector<std::string>{"workplace"});
    EXPECT_FALSE(w.world.game.getTransportManager()->setIdle(unit, false)) << "a unit with a job is not idle";
}

TEST_F(JobFixture, AnAssignmentWithNewClothesWalksToTheWorkplaceAndPauses)
{
    // The unit does not wear these attributes yet, so unlike in the test above it has to go to the
    // workplace to put them on.
    job->setAttributes(UnitAttributes("body", "smith"));
    unit->assignTo(job, workshop);
    ASSERT_TRUE(w.runUntil([&] { return unit->getJob() == job; }));
    // The workshop is two tiles wide from x = 20, so 20 and 21 are its columns.
    EXPECT_GE(unit->getTileX(), 20);
    EXPECT_LE(unit->getTileX(), 21);
    EXPECT_EQ(unit->getAttributes().get("body"), std::optional<std::string>("smith"));
    EXPECT_EQ(unit->getState(), Unit::StateHiddenWait)
        << "no appearance change without a skin, so no job pause";
    EXPECT_FLOAT_EQ(unit->getStateTimer(), 2.5f);
}

TEST_F(JobFixture, ReleasingTheWorkplaceClearsTheJobAndTellsTheController)
{
    // Gives the job directly, without the pending step and the walk.
    unit->setJob(job, workshop);
    auto* task = new ScriptedTask(&log);
    // This is the task's answer when an object is removed. Failing here ends the task, which shows
    // up as "task abort" in the log.
    task->removedAnswer = UnitTask::Failed;
    unit->addTask(task);
    unit->startNextTask();
    assignLog.log.clear();
    {
        // Held for the removal and the release together and given back at the end of the block,
        // before the checks.
        auto lock = w.map.lock();
        w.map.removeObject(workshop);
        w.map.releaseLater(workshop);
    }
    EXPECT_EQ(unit->getJob(), nullptr);
    EXPECT_EQ(unit->getWorkplace(), nullptr);
    EXPECT_EQ(unit->getCurrentTask(), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "task abort"), log.end());
    EXPECT_NE(std::find(controller->log.begin(), controller->log.end(), "released"), controller->log.end());
}

TEST_F(JobFixture, SetJobWithoutAJobLeavesTheWorkplace)
{
    unit->setJob(job, workshop);
    assignLog.log.clear();
    // Clearing the job is enough to leave the workers' list; the log shows "deassigned" alone,
    // without a "leaving" before it.
    unit->setJob(nullptr, nullptr);
    EXPECT_TRUE(workshop->getWorkers().empty());
    EXPECT_EQ(assignLog.log, std::vector<std::string>{"deassigned"});
    EXPECT_TRUE(w.world.game.getTransportManager()->setIdle(unit, true));
}

TEST(UnitTasks, ATaskEndingInItsFirstUpdateStartsTheNextOneInTheNextFrame)
{
    std::vector<std::string> log;
    TestJob job;
    UnitWorld w;
    Unit* unit = w.addUnit(5, 5);
    unit->setUnitClass(&job);
    int made = 0;
    job.make = [&](Unit*) {
        ++made;
        auto* task = new ScriptedTask(&log);
        // The task fails in the update that follows its start, so it is already gone when
        // startNextTask returns true.
        task->answer = UnitTask::Failed;
        return task;
    };
    // Without the pause a job whose tasks all fail at once would start tasks without end.
    EXPECT_TRUE(unit->startNextTask());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(unit->getCurrentTask(), nullptr);
    unit->update(0.1f);
    EXPECT_EQ(made, 2);
}

namespace {

// Answers with fixed values in place of computed ones. The fields are public so that a test can
// change a unit's ranking between two searches.
class RankedController : public TestController {
public:
    RankedController(float ranking, bool unavailable) : ranking(ranking), unavailable(unavailable) {}
    float getRankingValue() override { return ranking; }
    bool isUnavailable(Unit* unit) override { return unavailable; }
    float ranking;
    bool unavailable;
};

} // namespace

TEST(UnitCounting, FreeWorkersPreferTheDressedThenTheAvailableThenTheUnavailable)
{
    TestJob job;
    job.setAttributes(UnitAttributes("body", "smith"));
    UnitWorld w;
    // Every unit gets the same position, so distance cannot decide between them; only ranking,
    // availability and clothes differ.
    auto add = [&](float ranking, bool unavailable, bool dressed) {
        auto* unit = new Unit();
        unit->setController(new RankedController(ranking, unavailable));
        if (dressed) {
            unit->getAttributes().set("body", "smith");
        }
        unit->setPosition(20, 20);
        w.map.addObject(unit);
        return unit;
    };
    EXPECT_EQ(w.map.findFreeWorker(&job), nullptr);
    // Though unavailable, this unit is found as long as there is no one better. The next one is
    // undressed but available and already goes before it.
    Unit* away = add(0.0f, true, true);
    EXPECT_EQ(w.map.findFreeWorker(&job), away);
    Unit* plain = add(0.0f, false, false);
    EXPECT_EQ(w.map.findFreeWorker(&job), plain);
    Unit* smith = add(1.0f, false, true);
    EXPECT_EQ(w.map.findFreeWorker(&job), smith)
        << "the dressed unit unless the other's ranking reaches its own + 0.5";
    Unit* betterSmith = add(0.2f, false, true);
    EXPECT_EQ(w.map.findFreeWorker(&job), betterSmith);
    auto* plainRanking = static_cast<RankedController*>(plain->getController());
    // The dressed unit ranks 0.2, so the plain one has to reach 0.2 + 0.5 = 0.7. 0.65 falls short
    // and 0.75 is enough; both keep clear of the limit, where float rounding could decide.
    for (const auto& [ranking, chosen] : {std::pair<float, Unit*>{0.65f, betterSmith}, {0.75f, plain}}) {
        plainRanking->ranking = ranking;
        EXPECT_EQ(w.map.findFreeWorker(&job), chosen) << "the plain unit at " << ranking << " against 0.2";
    }
    plainRanking->ranking = 0.0f;
    betterSmith->setUnitClass(&job);
    EXPECT_NE(w.map.findFreeWorker(&job), betterSmith) << "a unit with a job is not free";
    // All four units count here, the unavailable one included. The jobless count leaves out the
    // one that has just been given a job: 4 - 1 = 3.
    EXPECT_EQ(w.map.countInhabitants(), 4);
    EXPECT_EQ(w.map.countWorkers(), 4);
    EXPECT_EQ(w.map.countJoblessUnits("test_controller"), 3);
    EXPECT_EQ(w.map.countJoblessTownies(), 0);
    betterSmith->setUnitClass(nullptr);
}
