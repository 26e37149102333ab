// The guards: the urgent choice by the threat in the tower's range, the patrol, the raid task and
// its goal, the charge, and the guard tasks' saves.
#include "FrameRunner.h"
#include "GuardFixtures.h"

#include "content/townsfolk/GuardTasks.h"
#include "content/townsfolk/TownieRecoveryTask.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Tile.h"
#include "game/world/VisitBuildingTask.h"

using namespace guardtest;
using varnholt::GuardCatchBanditTask;
using varnholt::GuardRaidTask;
using varnholt::GuardUnit;

namespace {

// The body look tells whether a guard charges: "interceptor" during the charge, "soldier"
// otherwise. A missing attribute gives an empty string, so a comparison fails instead of throwing.
std::string bodyOf(Unit* unit)
{
    return unit->getAttributes().get("body").value_or(std::string());
}

} // namespace

// The threats build up on one map: nothing, a house to patrol, raids that don't concern the guard,
// a raid to join, and at last states of the guard itself that overrule the rest.
TEST_F(GuardFixture, TheUrgentChoiceFollowsTheThreatInTheTowersRange)
{
    Building* home = tower(8, 20);
    Unit* g = guard(home, 11, 23);
    GuardUnit& job = *statics.guardtowers[0].getJob();
    // The tower stands in its own range but is no patrol target, so the guard gets no task.
    EXPECT_EQ(job.makeUrgentTask(g), nullptr) << "nothing in range to patrol";

    Building* near = place(target, 14, 20);
    Building* far = place(target, 31, 20);
    // The caller owns the task returned, as it was never queued on the unit.
    std::unique_ptr<game::map::UnitTask> task(job.makeUrgentTask(g));
    auto* patrol = dynamic_cast<game::map::VisitBuildingTask*>(task.get());
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->getSerialTypeName(), "visit_building");
    EXPECT_EQ(patrol->getTargetBuilding(), near) << "the far house lies out of range";

    // Raids that a guard leaves alone: out of range, and one the town's side started.
    banditRaid(far);
    Building* townRaided = place(target, 14, 24);
    raidOn(townRaided, RaidAction::KindDemolish)
        ->join("townies", addUnit<varnholt::TownieController>(15, 25));
    // Two raids are on the map now, yet neither counts as a threat.
    EXPECT_EQ(GuardUnit::assessThreats(g), GuardUnit::NoThreat);
    EXPECT_FALSE(GuardUnit::canJoinRaid(g, far));
    EXPECT_FALSE(GuardUnit::canJoinRaid(g, townRaided));

    RaidAction* raid = banditRaid(near);
    EXPECT_TRUE(GuardUnit::canJoinRaid(g, near));
    task.reset(job.makeUrgentTask(g));
    auto* raidTask = dynamic_cast<GuardRaidTask*>(task.get());
    ASSERT_NE(raidTask, nullptr);
    // The urgent task names no building. It only knows that a raid is in range; which one is left
    // to the search along the way.
    EXPECT_EQ(raidTask->getPreset(), nullptr);
    EXPECT_EQ(raidTask->getKind(), 0);

    // The bandits' party holds the guard's side once the defenders are full.
    for (int i = 0; i < 4; ++i) {
        // Announced units take up places before they arrive: four on their way are enough to shut
        // the guard out.
        raid->announce("townies", addUnit<varnholt::TownieController>(16, 26));
    }
    EXPECT_FALSE(GuardUnit::canJoinRaid(g, near)) << "no place left for the guard";

    // A working guard gets no task at all, so the state has to be idle again before the recovery
    // counter can be tested.
    g->setState(Unit::StateVisibleWork);
    EXPECT_EQ(job.makeUrgentTask(g), nullptr) << "a working guard";
    g->setState(Unit::StateIdle);
    controllerOf<varnholt::TownieController>(g).setRecoveryCounter(45.0f);
    task.reset(job.makeUrgentTask(g));
    EXPECT_NE(dynamic_cast<varnholt::TownieRecoveryTask*>(task.get()), nullptr)
        << "a knocked-out guard recovers";
}

// The house is the only building that qualifies, so the choice has one possible result. The camp
// and the church show what is left out.
TEST_F(GuardFixture, APatrolVisitsOnlyBuildingsBanditsCouldAttackOtherThanWhereTheGuardStands)
{
    Building* home = tower(8, 20);
    Building* house = place(target, 14, 20);
    place(church, 14, 24); // no update category: no bandit target
    place(statics.banditcamps[0], 16, 14);
    Unit* g = guard(home, 14.0f, 20.0f);
    EXPECT_EQ(GuardUnit::choosePatrol(g), nullptr) << "the guard stands on the only target";
    // Away from the house at (14, 20), the same guard may now visit it.
    g->setPosition(11.0f, 23.0f);
    std::unique_ptr<game::map::UnitTask> patrol(GuardUnit::choosePatrol(g));
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(static_cast<game::map::VisitBuildingTask*>(patrol.get())->getTargetBuilding(), house);

    // The range belongs to the workplace: without one there is neither a patrol nor a threat.
    Unit* jobless = addUnit<varnholt::TownieController>(11, 23);
    EXPECT_EQ(GuardUnit::choosePatrol(jobless), nullptr);
    EXPECT_EQ(GuardUnit::assessThreats(jobless), GuardUnit::NoThreat);
}

// Runs from the goal's answers through the charge and the walk to the end of the raid. The
// modifier is added before the task starts, since the charge speed is checked right after the
// start.
TEST_F(GuardFixture, TheRaidTaskWalksToTheRaidJoinsTheTownsSideAndChargesUntilItEnds)
{
    Building* home = tower(8, 20);
    Building* house = place(target, 14, 20);
    Building* other = place(target, 14, 24);
    RaidAction* raid = banditRaid(house);
    Unit* g = guard(home, 11, 23);
    game.getModifiers()->add(game::Modifier("mod_guards_charge_speed", "test", 2.0f));

    // The goal: the raided building, a preset elsewhere refuses, a tile without raid is no goal.
    FindRaid goal(g, nullptr, nullptr, game::map::PathFlags::Default);
    game::map::pathfinding::GoalArea area;
    // (15, 21) is the far corner of the 2 x 2 house at (14, 20), so each tile of the footprint
    // leads to the raid, and the area is 2 wide.
    EXPECT_EQ(goal.evaluate(map.getTile(15, 21), &area), game::map::GoalAnswer::Goal);
    EXPECT_EQ(area.target, house);
    EXPECT_EQ(area.w, 2);
    EXPECT_EQ(goal.evaluate(map.getTile(14, 24), nullptr), game::map::GoalAnswer::NotGoal);
    EXPECT_EQ(goal.evaluate(map.getTile(5, 5), nullptr), game::map::GoalAnswer::NotGoal);
    FindRaid elsewhere(g, other, nullptr, game::map::PathFlags::Default);
    // Refused and NotGoal differ: the first is a tile with a raid that this guard may not take,
    // the second a tile with no raid at all.
    EXPECT_EQ(elsewhere.evaluate(map.getTile(15, 21), nullptr), game::map::GoalAnswer::Refused);
    EXPECT_EQ(elsewhere.evaluate(map.getTile(14, 24), nullptr), game::map::GoalAnswer::NotGoal);
    varnholt::GuardJoinRaidTask onlyOther(g, other);
    FindRaid refusing(g, nullptr, &onlyOther, game::map::PathFlags::Default);
    EXPECT_EQ(refusing.evaluate(map.getTile(15, 21), nullptr), game::map::GoalAnswer::Refused)
        << "the task may not visit the raided building";

    auto* task = new GuardRaidTask(g, nullptr);
    g->addTask(task);
    g->startNextTask();
    // 3.5 is the charge speed with the modifier worked in. Base speed and current speed both
    // change at the start of the task.
    EXPECT_FLOAT_EQ(g->getBaseSpeed(), 3.5f);
    EXPECT_FLOAT_EQ(g->getSpeed(), 3.5f);
    EXPECT_EQ(bodyOf(g), "interceptor");
    EXPECT_TRUE(task->canVisit(house));
    EXPECT_FALSE(task->canVisit(other));
    EXPECT_FALSE(task->canStartRaid(other));
    // This leaves a second raid action on the other building, which the search below must pass
    // over.
    EXPECT_FALSE(task->accepts(house, raidOn(other, RaidAction::KindNone))) << "a raid of no kind";

    // From here the path is really searched and walked, so frames run until the guard has arrived
    // and counts as a present defender.
    ASSERT_TRUE(runFramesUntil(map, [&] { return task->getRaidPhase() == varnholt::RaidTask::Joined; }));
    EXPECT_EQ(task->getTargetBuilding(), house);
    EXPECT_EQ(task->getRaid(), raid);
    EXPECT_EQ(raid->getDefenders().present.count(g), 1u);
    EXPECT_EQ(raid->getDefenders().side, "townies");

    // The defeat is reported by hand so that it doesn't depend on how a fight goes. The raid
    // itself goes on, so the guard is also taken out of its defenders by hand before the next
    // frame.
    task->onRaidResult(raid, varnholt::RaidTask::Lost);
    EXPECT_GT(controllerOf<varnholt::TownieController>(g).getRecoveryCounter(), 0.0f) << "knocked out";
    raid->getDefenders().present.erase(g);
    runFrame(map, 0.1f);
    EXPECT_NE(g->getCurrentTask(), task);
    // The end of the task undoes the charge: normal speed and the soldier's look are back.
    EXPECT_FLOAT_EQ(g->getBaseSpeed(), 1.0f);
    EXPECT_EQ(bodyOf(g), "soldier");
}

TEST_F(GuardFixture, TheJoinTaskAndAnAbortedHuntEndTheChargeToo)
{
    Building* home = tower(8, 20);
    Building* house = place(target, 14, 20);
    Unit* g = guard(home, 11, 23);
    g->addTask(new varnholt::GuardJoinRaidTask(g, house));
    g->startNextTask();
    EXPECT_EQ(bodyOf(g), "interceptor");
    // Clearing the queue aborts the running task, and this way out has to undo the charge just as
    // a regular end does.
    g->clearTasks();
    EXPECT_EQ(bodyOf(g), "soldier");
    EXPECT_FLOAT_EQ(g->getSpeed(), 1.0f);

    auto* hunt = new GuardCatchBanditTask(g);
    g->addTask(hunt);
    g->startNextTask();
    EXPECT_FLOAT_EQ(g->getBaseSpeed(), GuardUnit::ChargeSpeed);
    // The removal is only reported; both buildings stay on the map. The hunt depends on the
    // guard's workplace and not on any other building.
    EXPECT_EQ(hunt->onObjectRemoved(home), game::map::UnitTask::Failed) << "the tower went";
    EXPECT_EQ(hunt->onObjectRemoved(house), game::map::UnitTask::Running);
    g->clearTasks();
    EXPECT_FLOAT_EQ(g->getBaseSpeed(), 1.0f);
    EXPECT_EQ(bodyOf(g), "soldier");
}

TEST_F(GuardFixture, ARaidTaskStopsWhenItsPresetBuildingOrItsTowerGoes)
{
    Building* home = tower(8, 20);
    Building* house = place(target, 14, 20);
    Building* other = place(target, 14, 24);
    Unit* g = guard(home, 11, 23);
    // The task is asked directly and never queued, so nothing but its answers is tested.
    GuardRaidTask task(g, house);
    EXPECT_EQ(task.onObjectRemoved(other), game::map::UnitTask::Running);
    EXPECT_EQ(task.onObjectRemoved(house), game::map::UnitTask::Failed);
    // The preset is dropped with the failure, so no pointer to the removed building stays in the
    // task.
    EXPECT_EQ(task.getPreset(), nullptr);
    GuardRaidTask free(g, nullptr);
    EXPECT_EQ(free.onObjectRemoved(home), game::map::UnitTask::Failed) << "the guard's tower";
}

TEST_F(GuardFixture, GuardTasksRoundTripByteExactAndAGuardRaidLosesItsPreset)
{
    Building* home = tower(8, 20);
    Building* house = place(target, 14, 20);
    Unit* g = guard(home, 11, 23);
    Unit* b = bandit(20, 20);

    GuardRaidTask raidTask(g, house);
    std::string bytes;
    auto loaded = roundTrip(raidTask, g, bytes);
    auto* copy = dynamic_cast<GuardRaidTask*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    // The preset isn't kept in a save. As it is written as 0 in any case, the copy without a
    // preset still writes the same bytes.
    EXPECT_EQ(copy->getPreset(), nullptr);
    EXPECT_EQ(bytesOf(*copy), bytes);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0')) << "the preset is written as 0";

    GuardCatchBanditTask hunt(g);
    hunt.setTarget(b);
    // Assigning here deletes the earlier copy, so the pointer to it can't be used from now on.
    loaded = roundTrip(hunt, g, bytes);
    auto* hunted = dynamic_cast<GuardCatchBanditTask*>(loaded.get());
    ASSERT_NE(hunted, nullptr);
    // The loading context was given the map's own objects, so the target comes back as the very
    // same unit.
    EXPECT_EQ(hunted->getTarget(), b);
    EXPECT_FLOAT_EQ(hunted->getPriority(), 1.0f);
    EXPECT_EQ(bytesOf(*hunted), bytes);
    // A hunt without a target has to survive the save too, with null read back as null.
    GuardCatchBanditTask empty(g);
    loaded = roundTrip(empty, g, bytes);
    EXPECT_EQ(static_cast<GuardCatchBanditTask*>(loaded.get())->getTarget(), nullptr);
    EXPECT_EQ(bytesOf(*loaded), bytes);
}
