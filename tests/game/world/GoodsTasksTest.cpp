/*
 * Plays through how goods move in the world: harvesters fetch them, producers turn them into
 * others, visitors consume them, and slots and path goals decide who may go where. Most tests
 * place buildings, give a unit a job and run frames until a stock, a state or a ticket shows the
 * result; others call a job, task or goal directly to pin one decision. Tickets in the ticket
 * center tell a real shortage from a source that is merely busy or closed. The remaining tests
 * cover parsing of jobs, creation of tasks by name and sounds from animation events.
 */
#include "UnitFixtures.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/SoundComponent.h"
#include "game/world/BasicJobs.h"
#include "game/world/BuildingAction.h"
#include "game/world/BuildingTickets.h"
#include "game/world/ConsumingVisitTasks.h"
#include "game/world/FindBuilding.h"
#include "game/world/PickUpTask.h"
#include "game/world/ProductionTask.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TicketEntryHolder.h"
#include "game/world/TransportManager.h"
#include "game/world/TypesList.h"
#include "game/world/VisitorSlot.h"

#include "framework/xml/XmlParserError.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <limits>
#include <set>

using namespace unittest;
using game::eco::Resources;

namespace {

// Both ends of the starting range get the same value, so the amount a slot begins with is fixed.
ResourceSlotInfo slotInfo(const game::eco::Resource& resource, float capacity, std::uint32_t flags,
                          float initial)
{
    ResourceSlotInfo info(capacity, &resource, flags);
    info.initialMin = initial;
    info.initialMax = initial;
    return info;
}

// Takes on any unit, so tests can employ a plain unit without meeting a job's conditions.
class Harvester : public BasicHarvesterUnit {
public:
    using BasicHarvesterUnit::BasicHarvesterUnit;
    bool accepts(Unit* unit) override { return true; }
};

// Notes which input slot a fetch was asked for instead of fetching. As the answer is null, a null
// from makeTask can mean either a requested fetch or nothing to do; the list tells them apart.
class Producer : public BasicProductionUnit {
public:
    using BasicProductionUnit::BasicProductionUnit;
    bool accepts(Unit* unit) override { return true; }
    UnitTask* makeFetchTask(Unit* unit, ResourceSlot* slot) override
    {
        fetched.push_back(slot);
        return nullptr;
    }
    std::vector<ResourceSlot*> fetched;
};

// A raid or a fire in miniature: while closed, the building lets no task visit.
class ClosedAction : public BuildingAction {
public:
    ClosedAction() : BuildingAction("closed") {}
    // The same flag drives this and admitsTask, so a test opens and closes the building without
    // removing the action.
    bool isActive() override { return closed; }
    std::string getIconName() override { return "alert_closed.png"; }
    bool admitsTask(UnitTask*) override { return !closed; }
    void start() override {}
    void attachToMap(TileMap*) override {}
    void stop() override {}
    bool update(float) override { return false; }
    void write(game::DataChunk&, TileMapSerializingContext&) override {}
    void read(game::DataChunk&, TileMapDeSerializingContext&) override {}

    // Starts closed: adding the action is enough to shut the building.
    bool closed = true;
};

// Classes outlive the map; every building is placed in the play area of a 40 x 40 map.
struct GoodsFixture : ::testing::Test {
    worldtest::TestClass forestClass{"forest", 1, 1};
    worldtest::TestClass hutClass{"hut", 2, 2};
    worldtest::TestClass mill{"mill", 2, 2};
    UnitWorld w;
    // One trip brings 2 wood.
    Harvester* woodcutter = new Harvester({&Resources::wood, 2.0f}, 1.0f);
    // Two wood make one plank; the tests' amounts build on this ratio.
    Producer* sawyer = new Producer(game::eco::ResourceList{{&Resources::wood, 2.0f}},
                                    game::eco::ResourceAmount{&Resources::planks, 1.0f});

    void SetUp() override
    {
        forestClass.addResourceSlot(slotInfo(Resources::wood, 10.0f, ResourceSlotInfo::Harvest, 10.0f));
        hutClass.addResourceSlot(slotInfo(Resources::wood, 20.0f, ResourceSlotInfo::Output, 0.0f));
        hutClass.addJob(woodcutter);
        // Tests address slots by the order in which they are added: in the mill 0 is the wood
        // input and 1 the planks output.
        mill.addResourceSlot(slotInfo(Resources::wood, 10.0f, ResourceSlotInfo::Input, 5.0f));
        mill.addResourceSlot(slotInfo(Resources::planks, 10.0f, ResourceSlotInfo::Output, 0.0f));
        auto* bench = new VisitorSlotInfo("bench");
        bench->unitClasses.push_back(sawyer);
        mill.addVisitorSlot(bench);
        // Short, so that a whole run fits into a few simulated seconds.
        sawyer->setProductionTime(2.0f);
        mill.addJob(sawyer);
    }
    // Only harvest slots start with goods; the others get the definition's starting amount here.
    Building* place(BuildingClass& type, int x, int y)
    {
        Building* building = type.createBuilding(&w.world.game);
        EXPECT_TRUE(w.map.placeBuilding(x, y, building));
        for (ResourceSlot* slot : building->getResourceSlots()) {
            // initialMin and initialMax are equal in this file's slots, so either would do.
            slot->getStock()->setClamped(slot->getDefinition()->initialMin);
        }
        return building;
    }
    // The index follows the order of the addResourceSlot calls in the building's class.
    static float amountOf(Building* building, int slot)
    {
        return building->getResourceSlots()[static_cast<size_t>(slot)]->getStock()->getAmount();
    }
};

} // namespace

TEST_F(GoodsFixture, AHarvesterFetchesFromTheNearestHarvestSlotAndDeliversToItsWorkplace)
{
    Building* forest = place(forestClass, 24, 20);
    Building* hut = place(hutClass, 17, 18);
    TestController* controller = nullptr;
    Unit* unit = w.addUnit(17, 18, &controller);
    unit->setJob(woodcutter, hut);
    // The working state has passed by the time the wood arrives, so the states are collected on
    // the way, from inside the condition.
    std::set<int> states;
    ASSERT_TRUE(w.runUntil([&] {
        states.insert(unit->getState());
        return amountOf(hut, 0) >= 2.0f;
    }));
    // 10 in the forest less one load of 2.
    EXPECT_FLOAT_EQ(amountOf(forest, 0), 8.0f);
    EXPECT_TRUE(states.count(Unit::StateVisibleWork)) << "it worked at the source for its work time";
    // The claim on the forest's goods must not outlast the delivery, or they would stay blocked
    // for others.
    EXPECT_TRUE(w.world.game.getTransportManager()->getReservations().empty());
}

TEST_F(GoodsFixture, AHarvesterWithoutSourcePostsTheMissingTicketOnceAndEndsDone)
{
    // No forest is placed, so the search for wood can only fail.
    Building* hut = place(hutClass, 17, 18);
    std::vector<std::string> log;
    Unit* unit = w.addUnit(17, 18);
    unit->setJob(woodcutter, hut);
    // Adds one harvesting task by hand besides those the job makes, so that the same shortage can
    // come up more than once.
    auto* task = new HarvesterTask(unit, {&Resources::wood, 1.0f}, hut->getResourceSlots()[0], 1.0f, false);
    unit->addTask(task);
    game::TicketCenter* tickets = w.world.game.getTicketCenter();
    const auto ticket = BuildingRequiresResourceHarvestTicket::getInstance(&Resources::wood);
    ASSERT_TRUE(w.runUntil([&] { return tickets->hasTicket(hut, ticket); }, 0.25f));
    EXPECT_EQ(unit->getState(), Unit::StateComplaining);
    // The job goes on looking; the ticket stays single.
    for (int i = 0; i < 200; ++i) {
        w.frame(0.25f);
    }
    size_t entries = 0;
    // The entries are counted because hasTicket would answer the same for one entry and for two.
    for (const game::TicketEntry& entry : tickets->getEntries()) {
        entries += entry.ticket == ticket && entry.sender == hut;
    }
    EXPECT_EQ(entries, 1u);

    // A job change away from the hut withdraws the ticket only this worker answered for.
    unit->setJob(nullptr, nullptr);
    EXPECT_FALSE(tickets->hasTicket(hut, ticket));
}

TEST_F(GoodsFixture, AHarvesterWaitsForASourceWhoseQueueIsFullAndCallsItMissingOnlyWhenItStaysFull)
{
    // A well-like source: unlimited goods drawn at a visitor slot that queues one unit.
    worldtest::TestClass springClass{"spring", 2, 2};
    auto* spout = new VisitorSlotInfo("spout");
    spout->anchors = {{0, 1}};
    // One place in the queue, so a single blocker is enough to fill it.
    spout->maxQueued = 1;
    spout->workTime = 1.0f;
    springClass.addVisitorSlot(spout);
    const float unlimited = std::numeric_limits<float>::infinity();
    ResourceSlotInfo water = slotInfo(Resources::wood, unlimited, ResourceSlotInfo::Harvest, unlimited);
    // Ties the goods to the spout: they can be drawn only through its queue, and a full queue
    // keeps a harvester out although the goods never run out.
    water.visitorSlot = spout;
    springClass.addResourceSlot(water);
    Building* spring = place(springClass, 24, 20);
    Building* hut = place(hutClass, 17, 18);
    VisitorSlot* queue = spring->getVisitorSlots()[0];
    // Never enters the map; it only takes up the place in the queue. It must leave the queue
    // before the test ends, as it is a local object.
    Unit blocker;
    queue->enqueue(&blocker);

    Unit* unit = w.addUnit(17, 18);
    unit->setJob(woodcutter, hut);
    game::TicketCenter* tickets = w.world.game.getTicketCenter();
    const auto missing = BuildingRequiresResourceHarvestTicket::getInstance(&Resources::wood);
    bool posted = false;
    // Latches: once seen, the ticket counts as posted even if it is withdrawn before the next
    // look.
    auto watch = [&] { posted = posted || tickets->hasTicket(hut, missing); };
    // Busy, not missing: the harvester waits in sight and looks again.
    ASSERT_TRUE(w.runUntil(
        [&] {
            watch();
            return posted || unit->getState() == Unit::StateVisibleWait;
        },
        0.25f));
    // Another 16 quarter seconds, 4 in all, in which the harvester may look again but must not
    // report a shortage.
    for (int i = 0; i < 16 && !posted; ++i) {
        w.frame(0.25f);
        watch();
    }
    EXPECT_FALSE(posted) << "a source whose queue is full is not a missing one";
    // With the place free the same harvester has to get through by itself; the test gives it no
    // new task.
    queue->removeFromQueue(&blocker);
    ASSERT_TRUE(w.runUntil(
        [&] {
            watch();
            return amountOf(hut, 0) >= 2.0f;
        },
        0.25f));
    EXPECT_FALSE(posted);

    // A queue that stays full past the harvester's few looks is a shortage the hut reports.
    queue->enqueue(&blocker);
    // Asks the ticket center directly, since the latch above only serves the phases in which no
    // ticket may appear.
    EXPECT_TRUE(w.runUntil([&] { return tickets->hasTicket(hut, missing); }, 0.25f));
    queue->removeFromQueue(&blocker);
}

TEST_F(GoodsFixture, AWorkerWaitsForItsOnlySourceWhileItIsClosedAndCallsItMissingOnlyWhenItStaysClosed)
{
    Building* forest = place(forestClass, 24, 20);
    Building* hut = place(hutClass, 17, 18);
    auto* raid = new ClosedAction();
    // The only forest on the map, so closing it leaves no other source to turn to.
    forest->addAction(raid);
    Unit* unit = w.addUnit(17, 18);
    unit->setJob(woodcutter, hut);
    game::TicketCenter* tickets = w.world.game.getTicketCenter();
    const auto missing = BuildingRequiresResourceHarvestTicket::getInstance(&Resources::wood);
    bool posted = false;
    auto watch = [&] { posted = posted || tickets->hasTicket(hut, missing); };
    // Closed, not missing: 45 game seconds (a raid's length) pass without the ticket. Game time
    // stands while a search is out, so that every look the unit takes is answered in it.
    for (int i = 0; i < 180; ++i) {
        // Runs frames of zero length until the path search has answered. Otherwise the number of
        // looks within the 45 seconds would depend on how fast the search runs.
        ASSERT_TRUE(w.runUntil([&] { return unit->getState() != Unit::StateWaitingForPath; }, 0.0f));
        w.frame(0.25f);
        watch();
    }
    EXPECT_FALSE(posted) << "goods behind a raid are not missing goods";
    // Only the flag changes; the worker has to notice the open forest on one of its own looks.
    raid->closed = false;
    ASSERT_TRUE(w.runUntil(
        [&] {
            watch();
            return amountOf(hut, 0) >= 2.0f;
        },
        0.25f));
    EXPECT_FALSE(posted);

    // A source that stays closed past the worker's looks is a shortage the hut reports.
    raid->closed = true;
    // The first load is delivered by now, so this is a later trip of the same worker meeting the
    // closed forest.
    EXPECT_TRUE(w.runUntil([&] { return tickets->hasTicket(hut, missing); }, 0.25f));
}

TEST_F(GoodsFixture, APickUpReleasedTargetEndsAsFailedAndFreesTheReservation)
{
    Building* forest = place(forestClass, 24, 20);
    Building* hut = place(hutClass, 17, 18);
    Unit* unit = w.addUnit(17, 18);
    unit->setJob(woodcutter, hut);
    // Stops as soon as the wood is claimed, while it still lies in the forest.
    ASSERT_TRUE(w.runUntil([&] { return unit->getReservation() != nullptr; }));
    {
        // The map is locked for both steps, and the inner block gives the lock back before the
        // checks.
        auto lock = w.map.lock();
        w.map.removeObject(hut);
        w.map.releaseLater(hut);
    }
    EXPECT_EQ(unit->getReservation(), nullptr);
    // All 10 can be claimed again: the reservation went together with the destination, and nothing
    // had been taken yet.
    EXPECT_FLOAT_EQ(forest->getResourceSlots()[0]->getUnreservedAmount(), 10.0f);
    // A job is bound to its workplace and ends with it.
    EXPECT_EQ(unit->getJob(), nullptr);
}

TEST_F(GoodsFixture, AProducerTakesItsInputsWorksHiddenAndDeliversItsOutput)
{
    Building* workshop = place(mill, 20, 20);
    Unit* unit = w.addUnit(14, 16);
    unit->setJob(sawyer, workshop);
    std::set<int> states;
    // The planks slot begins empty, so one plank there proves a finished run.
    ASSERT_TRUE(w.runUntil([&] {
        states.insert(unit->getState());
        return amountOf(workshop, 1) >= 1.0f;
    }));
    // Two wood per plank; the next run may have taken its inputs already.
    const float wood = amountOf(workshop, 0);
    // 5 less 2 leaves 3. A second run takes 2 more and leaves 1, which is accepted only while the
    // unit carries an amount of 1.
    EXPECT_TRUE(wood == 3.0f || (wood == 1.0f && unit->getCarried().amount == 1.0f)) << wood;
    EXPECT_TRUE(states.count(Unit::StateHiddenAction));
}

TEST_F(GoodsFixture, ProductionChoosesTheRunAFetchOrNothing)
{
    Building* workshop = place(mill, 20, 20);
    Unit* unit = w.addUnit(20, 20);
    unit->setJob(sawyer, workshop);
    // The 5 wood in stock cover the 2 needed and the output has room, so the job starts a run. The
    // task is not given to the unit, so the test owns it.
    std::unique_ptr<UnitTask> run(sawyer->makeTask(unit));
    EXPECT_TRUE(dynamic_cast<ProductionTask*>(run.get()));

    // One wood is less than the two needed: the job asks for a fetch of that slot, and null is
    // what this file's producer answers.
    workshop->getResourceSlots()[0]->getStock()->setClamped(1.0f);
    EXPECT_EQ(sawyer->makeTask(unit), nullptr);
    EXPECT_EQ(sawyer->fetched, std::vector<ResourceSlot*>{workshop->getResourceSlots()[0]});

    // Fills the output to its capacity of 10 while the wood is still short. The output must be
    // looked at first, or the job would fetch inputs for planks it cannot store.
    workshop->getResourceSlots()[1]->getStock()->setClamped(10.0f);
    sawyer->fetched.clear();
    EXPECT_EQ(sawyer->makeTask(unit), nullptr);
    EXPECT_TRUE(sawyer->fetched.empty()) << "a full output slot gives no task even with inputs missing";
    unit->setJob(nullptr, nullptr);
}

TEST_F(GoodsFixture, TwoMissingInputsAreFetchedInTurnOverTime)
{
    auto* baker = new Producer(game::eco::ResourceList{{&Resources::wood, 1.0f}, {&Resources::stone, 1.0f}},
                               game::eco::ResourceAmount{&Resources::planks, 1.0f});
    // Added before the building is created, which then has a third slot at index 2 for the stone.
    mill.addResourceSlot(slotInfo(Resources::stone, 10.0f, ResourceSlotInfo::Input, 0.0f));
    mill.addJob(baker);
    Building* workshop = place(mill, 20, 20);
    // The fixture starts this slot with 5 wood; emptying it leaves both inputs missing.
    workshop->getResourceSlots()[0]->getStock()->setClamped(0.0f);
    Unit* unit = w.addUnit(20, 20);
    unit->setJob(baker, workshop);
    // A single call asks for one input only. The order is not fixed here; over 40 calls both slots
    // must come up, so that neither input is neglected.
    for (int i = 0; i < 40; ++i) {
        baker->makeTask(unit);
    }
    const std::set<ResourceSlot*> asked(baker->fetched.begin(), baker->fetched.end());
    EXPECT_EQ(asked.size(), 2u);
    unit->setJob(nullptr, nullptr);
}

TEST(BasicJobsXml, WorkTimesAndHarvesterChildrenAreRead)
{
    tinyxml2::XMLDocument document;
    document.Parse("<harvester-unit><produces-resource type='wood' amount='2'/>"
                   "<worktime minutes='1.5' seconds='10'/>"
                   "<unit-skin><attribute key='body' value='woodcutter'/><attribute key='hat'/></unit-skin>"
                   "</harvester-unit>");
    Harvester job;
    job.parse(document.RootElement(), nullptr);
    // 1.5 minutes are 90 seconds, plus 10; the attributes add up and may be fractions.
    EXPECT_FLOAT_EQ(job.getWorkTime(), 100.0f);
    EXPECT_EQ(job.getProduced().resource, &Resources::wood);
    EXPECT_EQ(job.getAttributes().getValues().size(), 1u) << "an attribute without a value is skipped";

    // The last two documents also lack a produced resource, yet each reports its own error. So
    // children are judged as they are read, and the missing product only after them.
    const std::vector<std::pair<std::string, std::string>> errors = {
        {"<harvester-unit><worktime seconds='1'/></harvester-unit>",
         "HarvesterUnit: no resource to produce found"},
        {"<harvester-unit><flies/></harvester-unit>", "Unexpected XML tag 'flies' for harvester-unit"},
        {"<harvester-unit><deliver-to-resource-slot name='x'/></harvester-unit>",
         "Unable to find resource slot for harvester unit"},
    };
    for (const auto& [xml, message] : errors) {
        tinyxml2::XMLDocument bad;
        bad.Parse(xml.c_str());
        Harvester other;
        try {
            other.parse(bad.RootElement(), nullptr);
            // Reached only when parse accepts the document, which is a failure for each of these.
            ADD_FAILURE() << xml;
        } catch (const glimmerix::XmlParserError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    Producer producer;
    tinyxml2::XMLDocument production;
    production.Parse("<production-unit><worktime hours='1'/></production-unit>");
    // Only the type of the error is checked here, not its text.
    EXPECT_THROW(producer.parse(production.RootElement(), nullptr), glimmerix::XmlParserError);
}

namespace {

// Writes each need and value down as text, with the six decimals of std::to_string, instead of
// changing the unit.
class RecordedVisit : public VisitBuildingAndConsumeTask {
public:
    using VisitBuildingAndConsumeTask::VisitBuildingAndConsumeTask;
    void consume(Building* building, const std::string& need, float value) override
    {
        records.push_back(need + " " + std::to_string(value));
    }
    std::vector<std::string> records;
};

} // namespace

TEST(ConsumingVisits, HalfTheGoodsGiveHalfTheGoodsValueAndOneNeedAveragesBothHalves)
{
    worldtest::TestClass market("building_market", 2, 2);
    market.addResourceSlot(slotInfo(Resources::bread, 10.0f, ResourceSlotInfo::Consumable, 1.0f));
    UnitWorld w;
    // The market is a local object, so the package lists it without owning it. It is declared
    // before the world and outlives the building made from it.
    w.world.game.getTypes()->addPackage("test", game::TypesList::makeUnownedPackage("test", {&market}));
    Building* building = market.createBuilding(&w.world.game);
    ASSERT_TRUE(w.map.placeBuilding(20, 20, building));
    // One bread in stock against the two each visit asks for, so half the wish is met.
    building->getResourceSlots()[0]->getStock()->setClamped(1.0f);
    Unit* unit = w.addUnit(20, 20);

    RecordedVisit visit(unit, {&Resources::bread, 2.0f});
    visit.setVisitNeed("market", 1.0f);
    visit.setGoodsNeed("food", 0.8f);
    visit.onArrived(building, nullptr);
    // The visit itself counts in full, 1.0. The goods count by the share received: 0.8 * 1 / 2 is
    // 0.4.
    EXPECT_EQ(visit.records, (std::vector<std::string>{"market 1.000000", "food 0.400000"}));

    // Refilled, so the second visit again gets exactly half.
    building->getResourceSlots()[0]->getStock()->setClamped(1.0f);
    RecordedVisit same(unit, {&Resources::bread, 2.0f});
    same.setVisitNeed("food", 0.6f);
    same.setGoodsNeed("food", 0.8f);
    same.onArrived(building, nullptr);
    // Visit and goods serve the same need here, so there is one record with their mean: (0.6 + 0.8
    // * 0.5) / 2 is 0.5.
    EXPECT_EQ(same.records, std::vector<std::string>{"food 0.500000"});

    // The market of the game is the visit's target.
    unit->addTask(new RecordedVisit(unit, game::eco::ResourceAmount{&Resources::bread, 1.0f}));
    unit->update(0.0f);
    // The unit already stands on the market's tile, so a single update without any time passing
    // brings it into the building.
    EXPECT_EQ(unit->getState(), Unit::StateHiddenWait);
}

TEST(TicketHelpers, HolderWithdrawsItsEntryAndBooleansAreExact)
{
    UnitWorld w;
    game::TicketCenter* tickets = w.world.game.getTicketCenter();
    Unit* unit = w.addUnit(20, 20);
    {
        TicketEntryHolder holder;
        holder.assign(tickets->postTicket(unit, UnitNoPathTicket::getInstance()));
        // The old entry is withdrawn before the new one is taken, even when both are the same. The
        // holder must therefore be given a fresh entry each time.
        holder.assign(*holder.get());
        EXPECT_TRUE(tickets->getEntries().empty()) << "assigning the same entry withdraws it first";
        holder.assign(tickets->postTicket(unit, UnitHomelessTicket::getInstance()));
        EXPECT_EQ(tickets->getEntries().size(), 1u);
    }
    // Leaving the block destroyed the holder, and that alone withdrew the homeless ticket.
    EXPECT_TRUE(tickets->getEntries().empty());
    EXPECT_TRUE(parseBool("true"));
    // The comparison is exact: other spellings, numbers and the empty text all count as false.
    for (const char* text : {"True", "1", "false", ""}) {
        EXPECT_FALSE(parseBool(text)) << text;
    }
}

TEST(TaskRegistry, TheGameRegistersTheSevenTasksOfTheWorldModel)
{
    UnitWorld w;
    Unit* unit = w.addUnit(20, 20);
    for (const char* name : {"visit_building", "assign_to", "pick_up", "visit_building_consume",
                             "visit_building_consume_more", "production", "walk_to"}) {
        // Each task is made from nothing but its name and the unit. The name it then reports must
        // lead back to the same type.
        std::unique_ptr<UnitTask> task(UnitTask::create(name, unit));
        ASSERT_TRUE(task) << name;
        EXPECT_EQ(task->getSerialTypeName(), name);
        EXPECT_EQ(task->getUnit(), unit);
    }
    // An unknown name gives null rather than an error, so callers have to check.
    EXPECT_EQ(UnitTask::create("no_such_task", unit), nullptr);
}

TEST(SlotGoals, VisitorSlotGoalsAcceptOnlyAnchorTilesAndResourceGoalsFollowTheirFilter)
{
    worldtest::TestClass shop("shop", 3, 3);
    auto* counter = new VisitorSlotInfo("counter");
    // Anchors are offsets from the building's origin. With the shop at (20, 20) they are the tiles
    // (20, 22) and (21, 22), which the condition in the loop spells out.
    counter->anchors = {{0, 2}, {1, 2}};
    shop.addVisitorSlot(counter);
    ResourceSlotInfo goods(10.0f, &Resources::wood, ResourceSlotInfo::Output);
    shop.addResourceSlot(goods);
    UnitWorld w;
    Building* building = shop.createBuilding(&w.world.game);
    ASSERT_TRUE(w.map.placeBuilding(20, 20, building));
    VisitorSlot* slot = building->getVisitorSlots()[0];

    // One goal names the slot objects, the other a building class and a slot name; both must
    // accept the same tiles.
    FindBuildingSlot bySlot({slot}, PathFlags::Default);
    FindBuildingSlotClass byClass(&shop, "counter", nullptr, PathFlags::Default);
    for (int x = 20; x < 23; ++x) {
        for (int y = 20; y < 23; ++y) {
            const bool anchor = y == 22 && x < 22;
            pathfinding::GoalArea area;
            EXPECT_EQ(bySlot.evaluate(w.map.getTile(x, y), &area),
                      anchor ? GoalAnswer::Goal : GoalAnswer::NotGoal)
                << x << "," << y;
            // The area is optional: null asks only whether the tile is a goal.
            EXPECT_EQ(byClass.evaluate(w.map.getTile(x, y), nullptr),
                      anchor ? GoalAnswer::Goal : GoalAnswer::NotGoal);
            if (anchor) {
                EXPECT_EQ(area.target, slot);
                // Each anchor is a goal area of its own, one tile wide, not the whole footprint.
                EXPECT_EQ(area.w, 1);
            }
        }
    }

    FindResourceSlot give(&Resources::wood, ResourceSlotInfo::Output, PathFlags::Default);
    FindResourceSlot take(&Resources::wood, ResourceSlotInfo::Input, PathFlags::Default);
    // The middle tile of the shop and no anchor. Resource goals accept it because these goods are
    // not tied to a visitor slot.
    const Tile* tile = w.map.getTile(21, 21);
    EXPECT_EQ(give.evaluate(tile, nullptr), GoalAnswer::NotGoal) << "nothing to give yet";
    EXPECT_EQ(take.evaluate(tile, nullptr), GoalAnswer::NotGoal) << "no input slot";
    // Output goods become a goal as soon as there is something to take.
    building->getResourceSlots()[0]->getStock()->setClamped(4.0f);
    pathfinding::GoalArea area;
    EXPECT_EQ(give.evaluate(tile, &area), GoalAnswer::Goal);
    EXPECT_EQ(area.target, building->getResourceSlots()[0]);
    EXPECT_EQ(area.w, 3) << "without a visitor slot the area is the footprint";
}

namespace {

// A task that works at one visitor slot.
class WorkingAt : public UnitTask {
public:
    explicit WorkingAt(const VisitorSlot* slot) : UnitTask("working_at"), slot(slot) {}
    int update(float) override { return Running; }
    bool isWorkingAt(const VisitorSlot* other) const override { return other == slot; }
    const VisitorSlot* slot;
};

} // namespace

TEST(SlotGoals, QueuedUnitsAddTwentyEachToTheAreaUnlessTheTaskWorksAtTheSlot)
{
    worldtest::TestClass shop("shop", 3, 3);
    auto* counter = new VisitorSlotInfo("counter");
    counter->anchors = {{0, 2}};
    // Limits the queue but leaves room for the three units added below. The other slot gets no
    // such setting, which is the difference the cases are about.
    counter->maxQueued = 5;
    shop.addVisitorSlot(counter);
    auto* open = new VisitorSlotInfo("open");
    open->anchors = {{2, 0}};
    shop.addVisitorSlot(open);
    ResourceSlotInfo goods(10.0f, &Resources::wood, ResourceSlotInfo::Output);
    goods.visitorSlot = counter;
    shop.addResourceSlot(goods);
    UnitWorld w;
    Building* building = shop.createBuilding(&w.world.game);
    ASSERT_TRUE(w.map.placeBuilding(20, 20, building));
    building->getResourceSlots()[0]->getStock()->setClamped(4.0f);
    VisitorSlot* limited = building->getVisitorSlots()[0];
    VisitorSlot* unlimited = building->getVisitorSlots()[1];
    // Three units at 20 each give the 60 in the table.
    Unit queued[3];
    for (Unit& unit : queued) {
        limited->enqueue(&unit);
        unlimited->enqueue(&unit);
    }
    // Works at the limited slot only, so it is spared the queue cost there and pays like a
    // stranger at the other one.
    WorkingAt worker(limited);
    WorkingAt stranger(nullptr);
    const Tile* counterTile = w.map.getTile(20, 22);
    const Tile* openTile = w.map.getTile(22, 20);

    // The costs are what the queue adds, without the amount already in the area.
    struct Case {
        const char* goal;
        std::shared_ptr<PathFinderCallback> callback;
        const Tile* tile;
        float strangerCost;
        float workerCost;
    } cases[] = {
        // A slot goal counts the queue only where the slot limits it.
        {"slot, limited",
         std::make_shared<FindBuildingSlot>(std::vector<VisitorSlot*>{limited}, PathFlags::Default),
         counterTile, 60.0f, 0.0f},
        {"slot, unlimited",
         std::make_shared<FindBuildingSlot>(std::vector<VisitorSlot*>{unlimited}, PathFlags::Default),
         openTile, 0.0f, 0.0f},
        // A slot-class goal counts every queue.
        {"class, limited",
         std::make_shared<FindBuildingSlotClass>(&shop, "counter", nullptr, PathFlags::Default), counterTile,
         60.0f, 0.0f},
        {"class, unlimited",
         std::make_shared<FindBuildingSlotClass>(&shop, "open", nullptr, PathFlags::Default), openTile, 60.0f,
         60.0f},
        // A resource goal at its slot's visitor slot.
        {"resource",
         std::make_shared<FindResourceSlot>(&Resources::wood, ResourceSlotInfo::Output, PathFlags::Default),
         counterTile, 60.0f, 0.0f},
    };
    for (Case& c : cases) {
        for (WorkingAt* task : {&stranger, &worker}) {
            // The goal asks this task whether it works at the slot, so it must be set before
            // evaluating.
            c.callback->task = task;
            pathfinding::GoalArea area;
            // A value other than zero shows that the queue cost is added to the cost already there
            // and does not replace it.
            area.extraCost = 1.0f;
            ASSERT_EQ(c.callback->evaluate(c.tile, &area), GoalAnswer::Goal) << c.goal;
            EXPECT_FLOAT_EQ(area.extraCost, 1.0f + (task == &worker ? c.workerCost : c.strangerCost))
                << c.goal << (task == &worker ? ", worker" : ", stranger");
            // Holds for the resource goal too: goods tied to a visitor slot are reached at its
            // anchor, not anywhere in the footprint.
            EXPECT_EQ(area.w, 1) << c.goal;
        }
    }
    // The units are declared after the world and die before it, so the slots must let go of them
    // first.
    for (Unit& unit : queued) {
        limited->removeFromQueue(&unit);
        unlimited->removeFromQueue(&unit);
    }
}

namespace {

// Stands in for real sound output and keeps the names in the order they were played.
struct SoundLog : game::SoundComponent {
    void playSound(const std::string& name, MapObject* object) override { played.push_back(name); }
    std::vector<std::string> played;
};

// Hands out its own log as the sound component, which is how the event handler's sounds reach the
// test.
class SoundGame : public gametest::TestGameInstance {
public:
    game::SoundComponent* getSoundComponent() override { return &sounds; }
    SoundLog sounds;
};

} // namespace

TEST(AnimationEvents, PlaysoundPlaysTheSoundOfItsFirstLine)
{
    SoundGame game;
    // The map shares the game's mutex and is prepared before the game takes it over.
    auto owned = std::make_unique<TileMap>(40, 40, game.getMutex());
    owned->resetGroundArea(40, 40);
    game.setMap(std::move(owned));
    auto* unit = new Unit();
    unit->setPosition(20, 20);
    // The unit goes onto this game's map first, since the handler is given only the unit and has
    // to find the game's sounds from there.
    game.getMap()->addObject(unit);
    // The text is cut at the first line break, so only sfx_hammer is a sound name.
    onAnimationEvent(unit, "playsound", "sfx_hammer\nsecond line\nthird");
    // Another event name plays nothing, even when its text looks like a sound.
    onAnimationEvent(unit, "footstep", "sfx_step");
    EXPECT_EQ(game.sounds.played, std::vector<std::string>{"sfx_hammer"});
}
