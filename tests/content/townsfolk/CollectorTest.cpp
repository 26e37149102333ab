/*
 * Checks how a tax collector finds a residence, works there and waits when there is none to visit.
 * The search goal is first evaluated tile by tile, without a walking unit. Most of the other tests
 * give a unit a visit task and run frames until it reaches a certain state, changing the treasury
 * or the residence on the way to steer the outcome. The treasury's fill level is the main switch:
 * a full one makes the goal refuse the residence, an emptied one makes it acceptable again.
 */
#include "FrameRunner.h"
#include "TownsfolkFixtures.h"

#include "content/buildings/Residence.h"
#include "content/townsfolk/CollectorTasks.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/world/Tile.h"

using namespace townsfolktest;

namespace {

// Places one residence at (18, 18) and keeps its treasury slot at hand. As the fixture adds no
// second one, filling this treasury leaves a collector without a destination.
struct CollectorFixture : TownFixture {
    CollectorFixture()
    {
        residence = place(residenceClass, 18, 18);
        treasury = varnholt::findTreasury(residence);
    }
    // The residence class goes before the fixture's map.
    ~CollectorFixture() override { map.clear(); }

    game::eco::Stock* treasuryStock() { return treasury->getStock(); }
    float capacity() { return treasuryStock()->getStockyard()->getCapacity(); }

    bool runUntil(const std::function<bool()>& condition) { return runFramesUntil(map, condition); }
    // The area is an optional output that the goal fills in on a match; calls that check only the
    // returned value leave it null.
    int evaluateAt(TaxCollectorFindBuilding& goal, int x, int y,
                   game::map::pathfinding::GoalArea* area = nullptr)
    {
        return goal.evaluate(map.getTile(x, y), area);
    }

    varnholt::Residence residenceClass{1};
    Building* residence = nullptr;
    game::map::ResourceSlot* treasury = nullptr;
};

TEST_F(CollectorFixture, TheGoalTakesOnlyTheSlotTileOfAResidenceWithRoomInItsTreasury)
{
    ASSERT_NE(treasury, nullptr);
    treasuryStock()->setClamped(0.0f);
    TaxCollectorFindBuilding goal(game::map::PathFlags::Default);
    game::map::pathfinding::GoalArea area;
    // The slot's anchor is the tile (0, 1) of the footprint.
    EXPECT_EQ(evaluateAt(goal, 18, 19, &area), 7);
    EXPECT_EQ(area.target, residence->chooseVisitorSlot(std::string("tax_collector")));
    EXPECT_EQ(area.x, 18);
    EXPECT_EQ(area.y, 18);
    EXPECT_EQ(area.w, 2);
    EXPECT_EQ(area.h, 2);
    EXPECT_EQ(evaluateAt(goal, 19, 18), 1) << "not an anchor tile";
    EXPECT_EQ(evaluateAt(goal, 15, 15), 1) << "no building";

    treasuryStock()->setClamped(capacity());
    EXPECT_EQ(evaluateAt(goal, 18, 19), 1) << "a full treasury";

    // Makes room again, so that the next refusal can only come from the unit waiting in the slot's
    // queue.
    treasuryStock()->setClamped(0.0f);
    Unit* waiting = addUnit<varnholt::TownieController>(20, 20);
    residence->chooseVisitorSlot(std::string("tax_collector"))->enqueue(waiting);
    EXPECT_EQ(evaluateAt(goal, 18, 19), 1) << "someone waits at the slot";

    Building* other = place(workshop, 22, 18);
    EXPECT_EQ(evaluateAt(goal, 22, 18), 1) << "not a residence";
    (void)other;
}

TEST_F(CollectorFixture, ACollectorFillsTheTreasuryAfterTenSecondsOfWorkInView)
{
    treasuryStock()->setClamped(1.0f);
    Unit* collector = addUnit<varnholt::TownieController>(14, 20);
    auto* task = new varnholt::VisitCollectorTask(collector);
    collector->addTask(task);
    ASSERT_TRUE(runUntil([&] { return collector->getState() == Unit::StateVisibleWork; }));
    EXPECT_EQ(collector->getDirection(), 1);
    EXPECT_EQ(collector->getTileX(), 18);
    EXPECT_EQ(collector->getTileY(), 19);
    // The tolerance allows for the frames that may pass between the timer's start and this check.
    EXPECT_NEAR(collector->getStateTimer(), 10.0f, 0.2f);
    // A tax pay-out empties the treasury while the collector works: it ends full all the same.
    treasuryStock()->setClamped(0.0f);
    // The finished task may already be deleted, so its pointer is only compared and never
    // followed.
    ASSERT_TRUE(runUntil([&] { return collector->getCurrentTask() != task; }));
    EXPECT_FLOAT_EQ(treasuryStock()->getAmount(), capacity());
}

TEST_F(CollectorFixture, WithoutAResidenceToVisitTheCollectorWaitsAndSearchesAgain)
{
    // With its treasury full the residence is refused, so the search fails. The task then pauses
    // the unit for ten seconds but stays current, which lets the same task search again.
    treasuryStock()->setClamped(capacity());
    Unit* collector = addUnit<varnholt::TownieController>(14, 20);
    auto* task = new varnholt::VisitCollectorTask(collector);
    collector->addTask(task);
    ASSERT_TRUE(runUntil([&] { return collector->getState() == Unit::StatePause; }));
    EXPECT_NEAR(collector->getStateTimer(), 10.0f, 0.2f);
    EXPECT_EQ(collector->getCurrentTask(), task);
    // Once the treasury has room again the next search finds it.
    treasuryStock()->setClamped(0.0f);
    ASSERT_TRUE(runUntil([&] { return collector->getState() == Unit::StateVisibleWork; }));
    EXPECT_EQ(collector->getCurrentTask(), task);
}

TEST_F(CollectorFixture, ACollectorWhoseResidenceCanNoLongerBeVisitedLeavesItAndWaits)
{
    treasuryStock()->setClamped(0.0f);
    // Starts further away than in the tests above, so the unit is still walking when the residence
    // changes.
    Unit* collector = addUnit<varnholt::TownieController>(10, 24);
    auto* task = new varnholt::VisitCollectorTask(collector);
    collector->addTask(task);
    // The target has to be chosen first; ruining the residence earlier would test a failed search
    // instead of a lost destination.
    ASSERT_TRUE(runUntil([&] { return task->getTargetSlot() != nullptr; }));
    // On the way the residence falls into ruin: the search for its slot is refused.
    residenceClass.setDecayRate(0.001f);
    residence->setDurability(0.0f);
    ASSERT_TRUE(runUntil([&] { return collector->getState() == Unit::StatePause; }));
    EXPECT_EQ(task->getTargetSlot(), nullptr);
    EXPECT_EQ(collector->getVisitorSlot(), nullptr);
    EXPECT_EQ(collector->getCurrentTask(), task) << "it searches again after its wait";
    residenceClass.setDecayRate(0.0f);
}

TEST_F(CollectorFixture, AWorkingCollectorIsOfferedNoRound)
{
    varnholt::CollectorUnit job;
    Unit* collector = addUnit<varnholt::TownieController>(14, 20);
    // In these three states no new task may be offered, as the unit is still busy with a visit.
    // Setting the state directly avoids playing one out.
    for (int state : {Unit::StateVisibleWork, Unit::StateHiddenWork, Unit::StateHiddenAction}) {
        collector->setState(state);
        EXPECT_EQ(job.makeTask(collector), nullptr) << state;
    }
    collector->setState(Unit::StateIdle);
    std::unique_ptr<game::map::UnitTask> task(job.makeTask(collector));
    ASSERT_NE(dynamic_cast<varnholt::VisitCollectorTask*>(task.get()), nullptr);
    EXPECT_EQ(task->getPriority(), 1.0f);
    EXPECT_EQ(job.getAnimationPrefix(), "taxman");
}

} // namespace
