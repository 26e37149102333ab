// The carriers of the warehouses and the headquarters: which waiting goods they may fetch, in
// which order, how a failed search ends their trip, and a whole trip on the map.
#include "BuildingFixtures.h"

#include "content/townsfolk/FindTransportRequest.h"
#include "content/townsfolk/TransporterUnit.h"
#include "game/eco/GlobalStock.h"
#include "game/instance/ModifierSet.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/Tile.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace buildingtest;
using game::map::ResourceSlotInfo;
using game::map::TransportManager;
using game::map::Unit;
using varnholt::FindTransportRequest;
using varnholt::TransporterTask;
using varnholt::TransporterUnit;

namespace {

// Every test starts with a warehouse at (30, 30) and the first job of its class. Carriers made
// through the helper are remembered in `units`, so that their jobs can be taken away at the end.
struct CarrierTest : BuildingsFixture {
    CarrierTest()
    {
        // A constructor cannot use the ASSERT macros, so a failed placement leaves a null pointer
        // here and the tests check it first.
        warehouse = place(*statics.warehouses[0], 30, 30);
        carrierJob = statics.warehouses[0]->getJobs().front();
    }
    // Runs while the base fixture and its map still exist. It goes through plain pointers, so a
    // test must not let one of these units be deleted earlier.
    ~CarrierTest() override
    {
        for (Unit* unit : units) {
            unit->setJob(nullptr, nullptr);
        }
    }

    TransportManager& transports() { return *world.game.getTransportManager(); }

    // A sawmill whose planks wait to be fetched: `amount` of its 20.
    ResourceSlot* waitingPlanks(int x, int y, float amount)
    {
        Building* sawmill = place(*statics.sawmills[0], x, y);
        // An ASSERT is only possible in functions returning void, so a failed placement is merely
        // recorded here and the next line would still use the pointer.
        EXPECT_NE(sawmill, nullptr);
        ResourceSlot* planks = sawmill->findResourceSlot(&Resources::planks, ResourceSlotInfo::Output);
        // Filling the output slot is all it takes: the slot then appears among the manager's
        // pickup requests, without a call to announce it.
        planks->getStock()->setClamped(amount);
        return planks;
    }

    // The unit is put on the map before it gets its job, and it is also kept in `units` for the
    // destructor. The workplace may be null, which gives a carrier without a place to deliver to.
    Unit* carrier(float x, float y, Building* workplace)
    {
        auto* unit = new Unit();
        unit->setBaseSpeed(20.0f);
        unit->setPosition(x, y);
        map.addObject(unit);
        unit->setSpeed(20.0f);
        unit->setJob(carrierJob, workplace);
        units.push_back(unit);
        return unit;
    }

    // A new goal is prepared on each call, so the result reflects the requests and reservations of
    // that moment. The set is returned by value and stays valid after the goal is gone.
    std::set<const ResourceSlot*> candidatesOf(Unit* unit)
    {
        FindTransportRequest goal(unit, game::map::PathFlags::Default);
        goal.prepare();
        return goal.getCandidates();
    }

    // Drives the map by hand until the condition holds or 20 seconds of real time have passed.
    // Each pass hands over finished path searches and then advances the map by 0.1 seconds.
    bool runUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end && !condition()) {
            {
                // The inner block ends the lock before the sleep, so other threads can get at the
                // map between two passes.
                auto lock = map.lock();
                if (game::map::PathFinderQueueThreaded* queue = map.peekPathFinderQueue()) {
                    queue->deliverResults();
                }
                map.updateFrameList(0.1f);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Asked once more, so that a condition met in the very last pass still counts as success.
        return condition();
    }

    Building* warehouse = nullptr;
    game::map::UnitClass* carrierJob = nullptr;
    std::vector<Unit*> units;
};

TEST_F(CarrierTest, ACarrierTakesTheFullSourcesFirstAndSkipsReservedOnes)
{
    ASSERT_NE(warehouse, nullptr);
    Unit* unit = carrier(28.0f, 28.0f, warehouse);
    ResourceSlot* partial = waitingPlanks(20, 20, 4.0f);
    ResourceSlot* full = waitingPlanks(20, 40, 20.0f);
    // Both slots are listed in the order in which they were filled, which is the starting point
    // for the sorting checked below.
    ASSERT_EQ(transports().getPickupRequests(), (std::vector<ResourceSlot*>{partial, full}));

    // Alone in the urgent set; the manager's list is sorted in place.
    EXPECT_EQ(candidatesOf(unit), (std::set<const ResourceSlot*>{full}));
    EXPECT_EQ(transports().getPickupRequests(), (std::vector<ResourceSlot*>{full, partial}));

    // Someone is on the way to the full one: the other is the only choice left.
    Unit other;
    // Only 5 of the 20 planks are reserved, yet the whole source drops out of the choice.
    game::map::TransportReservation* reservation = transports().reserveOutgoing(5.0f, full, &other);
    EXPECT_EQ(candidatesOf(unit), (std::set<const ResourceSlot*>{partial}));
    {
        // A fifth full: it costs (1 - 0.2) x 150 more to reach.
        FindTransportRequest goal(unit, game::map::PathFlags::Default);
        goal.prepare();
        game::map::pathfinding::GoalArea area;
        // The sawmill's origin is (20, 20), and the tile 3 to the right and 2 down answers as its
        // goal. On success the area receives the source and its extra cost.
        ASSERT_TRUE(game::map::GoalAnswer::isGoal(goal.evaluate(map.getTile(20 + 3, 20 + 2), &area)));
        EXPECT_EQ(area.target, partial);
        EXPECT_FLOAT_EQ(area.extraCost, 120.0f);
    }
    // Releasing cancels the reservation with the manager but does not free the object, so the test
    // deletes it afterwards, in this order.
    transports().release(reservation);
    delete reservation;

    // Half full: between the two.
    ResourceSlot* half = waitingPlanks(40, 20, 10.0f);
    // 10 of 20 is not enough to join the full source. In the sorted list the shares are 1, 0.5 and
    // 0.2.
    EXPECT_EQ(candidatesOf(unit), (std::set<const ResourceSlot*>{full}));
    EXPECT_EQ(transports().getPickupRequests(), (std::vector<ResourceSlot*>{full, half, partial}));

    // The fuller of two found sources costs less.
    FindTransportRequest goal(unit, game::map::PathFlags::Default);
    goal.prepare();
    game::map::pathfinding::GoalArea area;
    const game::map::Tile* planksTile = map.getTile(20 + 3, 40 + 2);
    ASSERT_TRUE(game::map::GoalAnswer::isGoal(goal.evaluate(planksTile, &area)));
    EXPECT_EQ(area.target, full);
    // A full source adds (1 - 1) x 150, that is nothing.
    EXPECT_EQ(area.extraCost, 0.0f);
    EXPECT_EQ(goal.evaluate(map.getTile(20 + 3, 20 + 2), nullptr), game::map::GoalAnswer::NotGoal)
        << "not a candidate while a full source waits";
}

TEST_F(CarrierTest, NothingIsFetchedThatTheWorkplaceCannotTakeOrTheTownCannotStore)
{
    ASSERT_NE(warehouse, nullptr);
    // The source is full, so the empty results below cannot be explained by too few planks.
    ResourceSlot* planks = waitingPlanks(20, 20, 20.0f);
    // A carrier of a workplace without a planks input.
    Building* tannery = place(*statics.tanneries[0], 40, 20);
    ASSERT_NE(tannery, nullptr);
    EXPECT_TRUE(candidatesOf(carrier(38.0f, 18.0f, tannery)).empty());
    EXPECT_TRUE(candidatesOf(carrier(38.0f, 18.0f, nullptr)).empty());

    Unit* unit = carrier(28.0f, 28.0f, warehouse);
    // The counterpart to the refusals: the same planks are found as soon as the carrier's
    // workplace accepts them.
    EXPECT_EQ(candidatesOf(unit), (std::set<const ResourceSlot*>{planks}));
    // The town's stockyard is full: no carrier fetches until room is made.
    game::eco::GlobalStock& town = *world.game.getGlobalStock();
    // Stone alone uses up the room of the stockyard, and this stops the fetching of planks too,
    // because the resources share that room.
    town.getStock(&Resources::stone)->add(town.getStockyard()->getCapacity());
    EXPECT_TRUE(candidatesOf(unit).empty());
}

TEST_F(CarrierTest, TheJobMakesATransportOnlyWhileGoodsWait)
{
    ASSERT_NE(warehouse, nullptr);
    Unit* unit = carrier(28.0f, 28.0f, warehouse);
    EXPECT_EQ(carrierJob->makeTask(unit), nullptr);
    // 5 of 20 planks are enough for a task; the source need not be full.
    waitingPlanks(20, 20, 5.0f);
    // The caller owns the task that the job makes.
    std::unique_ptr<game::map::UnitTask> task(carrierJob->makeTask(unit));
    auto* transport = dynamic_cast<TransporterTask*>(task.get());
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->getSerialTypeName(), "transport");
    EXPECT_EQ(transport->getPriority(), 1.0f);
    // The source is chosen by the path search, which has not started yet.
    EXPECT_EQ(transport->getTarget(), nullptr);
    // Goods are waiting at this point, so the null result comes from the unit not being on a map.
    Unit offMap;
    EXPECT_EQ(carrierJob->makeTask(&offMap), nullptr);

    EXPECT_EQ(carrierJob->getAttributes().get("body").value_or(""), "townie");
    EXPECT_EQ(carrierJob->getName(), "carrier");
    // The headquarters employs carriers too.
    const auto& castleJobs = statics.headquarters[0]->getJobs();
    ASSERT_EQ(castleJobs.size(), 1u);
    EXPECT_NE(dynamic_cast<TransporterUnit*>(castleJobs[0]), nullptr);
    EXPECT_EQ(statics.headquarters[0]->getMaxWorkers(), 4);
}

TEST_F(CarrierTest, FailedSearchesEndTheTripEachInItsOwnWay)
{
    ASSERT_NE(warehouse, nullptr);
    waitingPlanks(20, 20, 5.0f);
    // The results are reported one after another to the same task, and the other fields describe
    // unit and task after the last one. A time of 0 means that the timer is not compared.
    struct Case {
        std::vector<game::map::PathFinderResult> results;
        int state;
        float seconds;
        int phase;
        int answer;
    };
    // One missing path keeps the task in phase 1 with a wait of 5 seconds. The third one in a row
    // moves it to phase 11, though it is still running. A missing goal or a refused search fails
    // at once with a pause of 10 seconds, and a cancelled search fails without changing the unit's
    // state.
    const Case cases[] = {
        {{game::map::PathNone}, Unit::StateNoPath, 5.0f, 1, TransporterTask::Running},
        {{game::map::PathNone, game::map::PathNone, game::map::PathNone},
         Unit::StateNoPath,
         5.0f,
         11,
         TransporterTask::Running},
        {{game::map::PathNoGoal}, Unit::StatePause, 10.0f, 11, TransporterTask::Failed},
        {{game::map::PathRefused}, Unit::StatePause, 10.0f, 11, TransporterTask::Failed},
        {{game::map::PathCancelled}, Unit::StateWaitingForPath, 0.0f, 11, TransporterTask::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.results.size()) + " x " + std::to_string(c.results.front()));
        // A new carrier for every case, so no timer or state carries over from the one before.
        Unit* unit = carrier(28.0f, 28.0f, warehouse);
        // The task is not added to the unit, and the map is not updated here, so the test alone
        // decides which results arrive.
        TransporterTask task(unit);
        task.update(0.0f); // starts the search
        ASSERT_EQ(task.getPhase(), 1);
        int answer = -1;
        for (game::map::PathFinderResult result : c.results) {
            answer = task.onPathNotFound(result);
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(task.getPhase(), c.phase);
        EXPECT_EQ(unit->getState(), c.state);
        if (c.seconds > 0.0f) {
            EXPECT_EQ(unit->getStateTimer(), c.seconds);
        }
        // Only missing paths are counted: three of them give 3, while the other results leave the
        // counter at 0.
        EXPECT_EQ(task.getSearchFailures(),
                  c.results.front() == game::map::PathNone ? static_cast<int>(c.results.size()) : 0);
    }
}

TEST_F(CarrierTest, ACarrierBringsTwentyTimesTheModifierIntoTheTownsStock)
{
    ASSERT_NE(warehouse, nullptr);
    world.game.addModifier(1.5f, "mod_transporter_capacity", "test");
    // The added modifier is recomputed here, before the carrier is made and picks up its load.
    world.game.getModifiers()->recompute();
    Building* sawmill = place(*statics.sawmills[2], 20, 20);
    ASSERT_NE(sawmill, nullptr);
    ResourceSlot* planks = sawmill->findResourceSlot(&Resources::planks, ResourceSlotInfo::Output);
    // More than one load is waiting, so the amount carried is limited by the carrier and not by
    // the source.
    planks->getStock()->setClamped(100.0f);
    game::eco::Stock* town = world.game.getGlobalStock()->getStock(&Resources::planks);
    const float before = town->getAmount();

    Unit* unit = carrier(29.0f, 33.0f, warehouse);
    auto* task = new TransporterTask(unit);
    unit->addTask(task);
    ASSERT_TRUE(runUntil([&] { return town->getAmount() > before; }));
    // The loop stops at the first pass in which the stock has grown, so an exact 30 (20 x 1.5)
    // also shows that the load is delivered in one go.
    EXPECT_EQ(town->getAmount() - before, 30.0f);
    EXPECT_EQ(planks->getStock()->getAmount(), 70.0f);
}

} // namespace
