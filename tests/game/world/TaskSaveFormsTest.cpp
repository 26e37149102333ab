/*
 * Checks that unit tasks and controllers survive being written to a chunk and read back, first one
 * at a time and then as part of a whole saved map. The fixture supplies a world with one workshop
 * and one unit, and its round trip writes a task, loads the copy and writes that again, so that a
 * comparison of bytes shows what was lost. Other tests build or alter chunks by hand to reach
 * older forms and broken references. The last test saves a running game at chosen moments, loads
 * it and lets the work finish, then compares stocks, production reports and reservations.
 * References to units and buildings are numbers given by the order of registration, so writer and
 * reader must register the same objects in the same order.
 */
#include "UnitFixtures.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameListeners.h"
#include "game/instance/ModifierSet.h"
#include "game/world/AssignToTask.h"
#include "game/world/ConsumingVisitTasks.h"
#include "game/world/PickUpTask.h"
#include "game/world/ProductionTask.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TransportManager.h"
#include "game/world/TypesList.h"
#include "game/world/VisitBuildingTask.h"
#include "game/world/VisitorSlot.h"
#include "game/world/WalkToTask.h"
#include "platform/chunks/DataChunk.h"

#include <gtest/gtest.h>

#include <functional>

using namespace unittest;
using game::DataChunk;
using game::eco::Resources;

namespace {

// Members are destroyed in reverse order, so the class declared before the world outlives the
// world and the building made from it. Keep that order: the types list gets the class in an
// unowned package and does not keep it alive.
struct SaveFixture : ::testing::Test {
    worldtest::TestClass workshopClass{"workshop", 2, 2};
    UnitWorld w;
    TestJob* job = new TestJob();
    Building* workshop = nullptr;
    Unit* unit = nullptr;

    // The class is filled before the building is created from it. The order of the calls fixes the
    // indices the tests use: resource slot 0 is the wood input, slot 1 the planks output, and
    // visitor slot 1 is the door. The job kept in the fixture comes second, behind another one, so
    // a form that lost its position and fell back to the first job would not go unnoticed.
    void SetUp() override
    {
        workshopClass.addResourceSlot(ResourceSlotInfo(10.0f, &Resources::wood, ResourceSlotInfo::Input));
        workshopClass.addResourceSlot(ResourceSlotInfo(10.0f, &Resources::planks, ResourceSlotInfo::Output));
        workshopClass.addVisitorSlot(new VisitorSlotInfo("bench"));
        workshopClass.addVisitorSlot(new VisitorSlotInfo("door"));
        workshopClass.addJob(new TestJob());
        workshopClass.addJob(job);
        w.world.game.getTypes()->addPackage("test",
                                            game::TypesList::makeUnownedPackage("test", {&workshopClass}));
        workshop = workshopClass.createBuilding(&w.world.game);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with the unit still null.
        ASSERT_TRUE(w.map.placeBuilding(20, 20, workshop));
        unit = w.addUnit(14, 16);
    }

    // Writes the task, reads it back for the unit and writes the copy: both forms are returned.
    std::pair<std::string, std::string> roundTrip(UnitTask& task, std::uint8_t version = Unit::ChunkVersion)
    {
        game::map::TileMapSerializingContext out(&w.world.game);
        // The order gives the numbers: the unit becomes 1 and the workshop 2. The reading context
        // below has to repeat it, or a stored 2 would lead to another object.
        out.addObject(unit);
        out.addObject(workshop);
        DataChunk first(0, 0, 6, version);
        task.write(first, out);
        game::map::TileMapDeSerializingContext in(&w.world.game, version);
        in.addObject(unit);
        in.addObject(workshop);
        // The copy belongs to this function and is never queued on the unit, so it is deleted on
        // return.
        std::unique_ptr<UnitTask> copy(UnitTask::loadTask(first, unit, in));
        if (!copy) {
            // A failed load becomes a text that differs from the written form, so the caller's
            // comparison fails with both values shown instead of the test crashing on a null copy.
            return {first.getData(), "no task"};
        }
        DataChunk second(0, 0, 6, version);
        // The same writing context serves both passes, so an object has the same number in both
        // forms and a difference can only come from the task.
        copy->write(second, out);
        return {first.getData(), second.getData()};
    }
};

// Builds the text one value at a time, so zero bytes are kept, where a plain C string would end at
// the first one. Only the low eight bits count: 0xFE becomes the single byte FE.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values) {
        text.push_back(static_cast<char>(value));
    }
    return text;
}

} // namespace

TEST_F(SaveFixture, TheWalkFormIsTheNameTheTargetAndTwoFlags)
{
    WalkToTask walk("walk_to", unit, 3, -2);
    const auto [written, copy] = roundTrip(walk);
    // The explicit length 9 is needed because the literal holds a zero byte: two bytes of length,
    // low byte first, then the seven letters. The numbers follow as 32-bit values, low byte first,
    // so 3 gives 03 00 00 00 and -2 gives FE FF FF FF. The two last zeros are the flags.
    EXPECT_EQ(written, std::string("\x07\x00walk_to", 9) + bytes({3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(copy, written);
}

TEST_F(SaveFixture, EveryTaskFormReadsBackToTheSameBytes)
{
    // Slot 1 is used instead of slot 0 so that a lost index would show. The needs and amounts set
    // on the tasks below serve the same end: a value that the read skipped would come back as its
    // default and change the second form.
    VisitBuildingTask visit(unit, workshop, workshop->getVisitorSlots()[1]);
    visit.setNeed("market", 0.5f);
    // This visit names a class and no building, which takes the other way of storing a target.
    VisitBuildingTask byClass(unit, &workshopClass);
    VisitBuildingAndConsumeTask consume(unit, {&Resources::bread, 2.0f});
    consume.setVisitNeed("market", 1.0f);
    consume.setGoodsNeed("food", 0.75f);
    VisitBuildingAndConsumeMultibleThingsTask tavern(
        unit, {{&Resources::bread, 1.0f, "food"}, {&Resources::wood, 2.0f, "warmth"}});
    tavern.setExtraNeed("tavern", 0.25f);
    AssignToTask assign(unit, job, workshop);
    PickUpTask pickUp(unit, {&Resources::wood, 3.0f}, workshop->getResourceSlots()[0], 0x12, 1.5f);
    pickUp.setTargetWork(2.0f, true);
    ProductionTask production(unit, game::eco::ResourceList{{&Resources::wood, 2.0f}},
                              game::eco::ResourceList{{&Resources::planks, 1.0f}, {&Resources::stone, 1.0f}});
    production.setProductionTime(4.0f);

    const std::vector<std::pair<const char*, UnitTask*>> tasks = {
        {"visit", &visit},   {"class visit", &byClass}, {"consume", &consume},       {"tavern", &tavern},
        {"assign", &assign}, {"pick-up", &pickUp},      {"production", &production},
    };
    for (const auto& [name, task] : tasks) {
        const auto [written, copy] = roundTrip(*task);
        EXPECT_EQ(copy, written) << name;
        // Two nearly empty forms would also be equal, so the size makes sure that something beyond
        // a few bytes was written.
        EXPECT_GT(written.size(), 6u) << name;
    }
    // The visit names its slot by the building (2, the workshop) and the index 1.
    const auto [visitBytes, unused] = roundTrip(visit);
    // The offset skips the name's length (2), the 14 letters of visit_building, two 32-bit values
    // (4 + 4), one byte (1) and the length of an empty string (2), 27 bytes in all. A field added
    // before the references moves them and has to be counted here. The six bytes taken are three
    // 16-bit numbers, low byte first, and the last two are the slot's building and index.
    const std::string tail = visitBytes.substr(2 + 14 + 4 + 4 + 1 + 2, 6);
    EXPECT_EQ(tail, bytes({2, 0, 2, 0, 1, 0}));
    unit->clearTasks();
    unit->removeAssignTasks();
}

TEST_F(SaveFixture, SlotIndicesThatTheBuildingDoesNotListReadAsNoSlot)
{
    // A visit of slot 7 of a building with two: the read keeps the building and drops the slot,
    // and the visit fails at its first update.
    DataChunk chunk(0, 0, 6, 5);
    // The fields are written in the order in which the task reads them, since the chunk carries no
    // field names: one value too many or too few would shift all that follow.
    chunk.writeString("visit_building");
    chunk.write32(-3.0f);
    chunk.write32(10.0f);
    chunk.write8(std::uint8_t(1));
    chunk.writeString("");
    chunk.write16(std::uint16_t(0));
    // The slot reference is a pair of building number and index. Number 2 is the workshop only
    // because it is added second to the reading context below.
    chunk.write16(std::uint16_t(2));
    chunk.write16(std::uint16_t(7));
    chunk.writeString("");
    chunk.write32(0.0f);
    game::map::TileMapDeSerializingContext in(&w.world.game, 5);
    in.addObject(unit);
    in.addObject(workshop);
    UnitTask* loaded = UnitTask::loadTask(chunk, unit, in);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(static_cast<VisitBuildingTask*>(loaded)->getTargetSlot(), nullptr);
    unit->addTask(loaded);
    // An update of zero seconds is enough, since the visit fails for want of a slot and not
    // because time runs out.
    unit->update(0.0f);
    EXPECT_EQ(unit->getCurrentTask(), nullptr);

    // A pick-up in its delivery whose target slot is 0xFFFF ends as failed.
    PickUpTask pickUp(unit, {&Resources::wood, 3.0f}, nullptr, 0x2, 0.0f);
    game::map::TileMapSerializingContext out(&w.world.game);
    DataChunk saved(0, 0, 6, 5);
    pickUp.write(saved, out);
    std::string data = saved.getData();
    // Counted from the end: one byte for the mark and four for the amount make five, and the phase
    // takes the four before them. Its low byte comes first, at size - 9, and the other three stay
    // as written.
    data[data.size() - 9] = 8; // phase 8, before the reservation's amount and mark
    DataChunk damaged(0, 0, 6, Unit::ChunkVersion);
    // The bytes go straight into the payload, because writeString would put a length in front and
    // the task's name would no longer be found at the start.
    damaged.getPayload().write(data.data(), static_cast<std::streamsize>(data.size()));
    // The altered bytes include the reservation's amount and mark, which the version 5 form does
    // not have, so the context must be moved on from 5 before the read.
    in.setVersion(Unit::ChunkVersion);
    std::unique_ptr<UnitTask> broken(UnitTask::loadTask(damaged, unit, in));
    ASSERT_TRUE(broken);
    // The load itself puts the task into phase 11, the failed end, without an update of the unit.
    EXPECT_EQ(static_cast<PickUpTask*>(broken.get())->getPhase(), 11);
}

TEST_F(SaveFixture, AControllerOfAnUnknownNameIsDroppedWithItsAttributes)
{
    DataChunk chunk(0, 0, 6, 5);
    chunk.writeString("no_such_controller");
    // The attributes follow the name directly. The loader has to read them even when it knows no
    // controller of that name, or the next readString would start in the middle of them.
    UnitAttributes("body", "smith").write(chunk);
    chunk.writeString("after");
    game::map::TileMapDeSerializingContext in(&w.world.game, 5);
    EXPECT_EQ(UnitController::loadController(unit, chunk, in), nullptr);
    EXPECT_EQ(chunk.readString(), "after") << "the rest of the chunk stays in step";

    // The registry is shared by the whole process, so the entry is taken out again at the end of
    // the test to keep it from other tests.
    UnitController::getFactoryRegistry()["test_controller"] = [] { return new TestController(); };
    TestController written;
    written.setAttributes(UnitAttributes("hat", "straw"));
    game::map::TileMapSerializingContext out(&w.world.game);
    for (std::uint8_t version : {4, 5}) {
        DataChunk saved(0, 0, 6, version);
        written.write(unit, saved, out);
        // One reading context serves both rounds, so its version has to be set to that of the
        // chunk each time.
        in.setVersion(version);
        std::unique_ptr<UnitController> read(UnitController::loadController(unit, saved, in));
        ASSERT_TRUE(read);
        // Version 4 gives a controller without its attributes, version 5 brings the hat back. The
        // cast to int makes the message show a number, as an eight-bit value would print as a
        // character.
        EXPECT_EQ(read->getAttributes().get("hat").has_value(), version == 5) << int(version);
    }
    UnitController::getFactoryRegistry().erase("test_controller");
}

TEST_F(SaveFixture, AProductionRunLoadedMidwayDeliversItsFirstOutputWhenTheWaitEnds)
{
    // The job comes before the load because the reservation needs the workplace's output slot. The
    // reading context gets no objects in this test, so the workshop can only be found through the
    // unit.
    unit->setJob(job, workshop);
    ProductionTask production(unit, game::eco::ResourceList{},
                              game::eco::ResourceList{{&Resources::planks, 3.0f}});
    game::map::TileMapSerializingContext out(&w.world.game);
    DataChunk saved(0, 0, 6, 5);
    production.write(saved, out);
    std::string data = saved.getData();
    // The byte removed is the count of output slots, which is zero here and therefore has no
    // entries behind it. After that the last two bytes are the flags, and size - 2 is the first of
    // them.
    data.pop_back();           // the older form ends with the two flags, without output slots
    data[data.size() - 2] = 1; // started, not finished
    DataChunk chunk(0, 0, 6, 5);
    chunk.getPayload().write(data.data(), static_cast<std::streamsize>(data.size()));
    game::map::TileMapDeSerializingContext in(&w.world.game, 5);
    UnitTask* loaded = UnitTask::loadTask(chunk, unit, in);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(unit->getReservation());
    // The load has already reserved room for the 3 planks of the output, before the task is
    // queued.
    EXPECT_FLOAT_EQ(unit->getReservation()->getAmount(), 3.0f);
    // Only the task was read from the chunk, so the carried goods and the timed state of a unit at
    // work are set by hand.
    unit->setCarried({&Resources::planks, 3.0f});
    unit->addTask(loaded);
    unit->changeState(Unit::StateHiddenAction, 1.0f);
    // The step of 1.5 goes past the wait of 1.0, so one update ends the wait and delivers the 3
    // planks into the slot, which was empty.
    unit->update(1.5f);
    EXPECT_FLOAT_EQ(workshop->getResourceSlots()[1]->getStock()->getAmount(), 3.0f);
    unit->setJob(nullptr, nullptr);
}

TEST_F(SaveFixture, AHarvestSavedWithoutItsReservationReservesWhatTheTransportWould)
{
    // A harvest on its way to the forest in the older form, which keeps no reservation: the load
    // reserves the goods as production, and the first update works the amount out again once the
    // bonus, which a game reads after its map, is there: 2 x 2 wood, limited to the 3 the
    // workshop has room for.
    worldtest::TestClass forestClass{"forest", 1, 1};
    forestClass.addResourceSlot(ResourceSlotInfo(100.0f, &Resources::wood, ResourceSlotInfo::Harvest));
    Building* forest = forestClass.createBuilding(&w.world.game);
    ASSERT_TRUE(w.map.placeBuilding(26, 20, forest));
    forest->getResourceSlots()[0]->getStock()->setClamped(100.0f);
    // The slot holds 10, so 7 leaves room for 3. That is less than the 4 the bonus gives, and the
    // limit therefore shows in the result.
    workshop->getResourceSlots()[0]->getStock()->setClamped(7.0f);
    unit->setJob(job, workshop);

    DataChunk chunk(0, 0, 6, 5);
    chunk.writeString("pick_up");
    chunk.write32(1.0f);
    chunk.write32(std::uint32_t(PickUpTask::HarvestFlag));
    chunk.write8(std::uint8_t(Resources::wood.getIndex()));
    chunk.write32(2.0f);
    chunk.write16(std::uint16_t(3)); // the forest
    chunk.write16(std::uint16_t(0));
    chunk.write16(std::uint16_t(2)); // the workshop
    chunk.write16(std::uint16_t(0));
    chunk.write32(1.0f);
    chunk.write8(std::uint8_t(0));
    chunk.write32(0.0f);
    chunk.write8(std::uint8_t(0));
    chunk.write8(std::uint8_t(1));
    // Phase 3 is the walk to the source, so no goods have been taken yet and the amount may still
    // change.
    chunk.write32(std::int32_t(3));
    game::map::TileMapDeSerializingContext in(&w.world.game, 5);
    // Unit, workshop, forest: this order makes them 1, 2 and 3, the numbers written into the chunk
    // above.
    in.addObject(unit);
    in.addObject(workshop);
    in.addObject(forest);
    UnitTask* loaded = UnitTask::loadTask(chunk, unit, in);
    ASSERT_TRUE(loaded);
    TransportReservation* reservation = unit->getReservation();
    ASSERT_TRUE(reservation);
    EXPECT_EQ(reservation->getSource(), forest->getResourceSlots()[0]);
    // No bonus is set yet, so the reservation starts with the plain 2 of the form.
    EXPECT_FLOAT_EQ(reservation->getAmount(), 2.0f);
    EXPECT_TRUE(reservation->countsAsProduction());

    w.world.game.getModifiers()->add(game::Modifier("mod_production_workshop", "test", 2.0f));
    unit->addTask(loaded);
    unit->startNextTask();
    // The first update has to change the reservation in place. If it were replaced, the pointer
    // held here would be stale, so the test stops before using it.
    ASSERT_EQ(unit->getReservation(), reservation);
    EXPECT_FLOAT_EQ(reservation->getAmount(), 3.0f);
    unit->clearTasks();
    unit->setJob(nullptr, nullptr);
}

// Goods under way when the game is saved move once after the load, whatever the carrier was doing:
// walking to the store or the forest, taking the goods there, carrying them or unloading them; and
// a production run saved midway delivers its output, also into the slot it was sent to in place of
// its workplace's output slot, as a geologist's run refills the deposit. The map is saved and read whole, so
// that the units and buildings are off their map while they are read, and the production bonuses come back
// after the map, as in a loaded game. A harvest and a run are reported as produced once, with
// their bonus.
TEST(TransportAcrossALoad, GoodsUnderWayAtTheSaveMoveOnceAfterTheMapIsLoaded)
{
    // The classes are shared by the worlds of all cases and declared outside the loop, so they
    // outlive each world that refers to them.
    worldtest::TestClass storeClass{"store", 2, 2};
    worldtest::TestClass workshopClass{"workshop", 2, 2};
    worldtest::TestClass forestClass{"forest", 1, 1};
    worldtest::TestClass hutClass{"hut", 2, 2};
    auto* job = new TestJob();
    auto* woodcutter = new TestJob();
    storeClass.addResourceSlot(ResourceSlotInfo(100.0f, &Resources::wood, ResourceSlotInfo::Output));
    workshopClass.addResourceSlot(ResourceSlotInfo(10.0f, &Resources::wood, ResourceSlotInfo::Input));
    workshopClass.addResourceSlot(ResourceSlotInfo(10.0f, &Resources::planks, ResourceSlotInfo::Output));
    auto* bench = new VisitorSlotInfo("bench");
    bench->unitClasses.push_back(job);
    workshopClass.addVisitorSlot(bench);
    workshopClass.addJob(job);
    forestClass.addResourceSlot(ResourceSlotInfo(100.0f, &Resources::wood, ResourceSlotInfo::Harvest));
    hutClass.addResourceSlot(ResourceSlotInfo(20.0f, &Resources::wood, ResourceSlotInfo::Output));
    hutClass.addJob(woodcutter);

    // The buildings of one case. The table of cases is built once, while each case creates its own
    // buildings, so the functions that make tasks get them as an argument.
    struct Places {
        Building* workshop;
        Building* hut;
    };
    auto pickUp = [](Unit* unit, const Places& at) -> UnitTask* {
        auto* task = new PickUpTask(unit, {&Resources::wood, 4.0f}, at.workshop->getResourceSlots()[0],
                                    ResourceSlotInfo::Output, 0.0f);
        task->setTargetWork(2.0f, true);
        return task;
    };
    auto production = [](Unit* unit, const Places&) -> UnitTask* {
        auto* task = new ProductionTask(unit, game::eco::ResourceList{{&Resources::wood, 2.0f}},
                                        game::eco::ResourceList{{&Resources::planks, 1.0f}});
        task->setProductionTime(4.0f);
        return task;
    };
    // The run's output is wood, for which the workshop has no output slot. It is sent to the input
    // slot, so this choice has to be saved with the task for the goods to arrive.
    auto intoAnotherSlot = [](Unit* unit, const Places& at) -> UnitTask* {
        auto* task = new ProductionTask(unit, game::eco::ResourceList{},
                                        game::eco::ResourceList{{&Resources::wood, 1.0f}});
        task->setProductionTime(4.0f);
        task->setOutputSlot(&Resources::wood, at.workshop->getResourceSlots()[0]);
        return task;
    };
    auto harvest = [](Unit* unit, const Places& at) -> UnitTask* {
        return new HarvesterTask(unit, {&Resources::wood, 2.0f}, at.hut->getResourceSlots()[0], 1.0f, false);
    };
    // Makes a check for one phase. A harvest passes the cast too, as its task is also a pick-up. A
    // null task gives null from the cast and so false, which lets the check run while the unit has
    // no current task.
    auto phase = [](int wanted) {
        return [wanted](UnitTask* task) {
            auto* carrying = dynamic_cast<PickUpTask*>(task);
            return carrying && carrying->getPhase() == wanted;
        };
    };
    auto producing = [](UnitTask* task) {
        auto* run = dynamic_cast<ProductionTask*>(task);
        return run && run->isStarted();
    };
    // Keeps one entry for each report, in order. Goods reported twice give two entries and fail
    // the comparison, even if the stocks are right.
    struct ProductionLog : game::ProductionListener {
        void onResourceProduced(Unit*, const game::eco::Resource* resource, float amount) override
        {
            produced.push_back({resource, amount});
        }
        std::vector<game::eco::ResourceAmount> produced;
    };
    // One moment of saving with the state expected at the end. Cases that use the same task expect
    // the same numbers, as the moment of the save must not change the outcome.
    struct Case {
        const char* moment;
        std::function<UnitTask*(Unit*, const Places&)> make;
        bool atHut;
        std::function<bool(UnitTask*)> saveWhen;
        // The store's wood, the workshop's wood and planks, the forest's and the hut's wood once
        // the task is over, and the goods reported as produced.
        float store;
        float wood;
        float planks;
        float forest;
        float hut;
        std::vector<game::eco::ResourceAmount> produced;
    };
    const std::vector<game::eco::ResourceAmount> none;
    const std::vector<game::eco::ResourceAmount> twoPlanks{{&Resources::planks, 2.0f}};
    const std::vector<game::eco::ResourceAmount> fourWood{{&Resources::wood, 4.0f}};
    const std::vector<game::eco::ResourceAmount> twoWood{{&Resources::wood, 2.0f}};
    // Stocks start at 100 wood in the store, 5 in the workshop and 100 in the forest. The
    // transport moves 4 without a bonus: 96 and 9. The run uses 2 wood and makes 1 x 2 planks: 3
    // and 2. The run into the other slot adds 1 x 2 wood: 7. The harvest takes 2 x 2 from the
    // forest: 96, with 4 in the hut.
    const Case cases[] = {
        {"walking to the store", pickUp, false, phase(3), 96.0f, 9.0f, 0.0f, 100.0f, 0.0f, none},
        {"taking the goods at the store", pickUp, false, phase(5), 96.0f, 9.0f, 0.0f, 100.0f, 0.0f, none},
        {"carrying the goods", pickUp, false, phase(8), 96.0f, 9.0f, 0.0f, 100.0f, 0.0f, none},
        {"unloading at the workshop", pickUp, false, phase(9), 96.0f, 9.0f, 0.0f, 100.0f, 0.0f, none},
        {"producing", production, false, producing, 100.0f, 3.0f, 2.0f, 100.0f, 0.0f, twoPlanks},
        {"producing into another slot", intoAnotherSlot, false, producing, 100.0f, 7.0f, 0.0f, 100.0f, 0.0f,
         twoWood},
        {"walking to the forest", harvest, true, phase(3), 100.0f, 5.0f, 0.0f, 96.0f, 4.0f, fourWood},
        {"harvesting", harvest, true, phase(5), 100.0f, 5.0f, 0.0f, 96.0f, 4.0f, fourWood},
        {"carrying the harvest", harvest, true, phase(8), 100.0f, 5.0f, 0.0f, 96.0f, 4.0f, fourWood},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        ProductionLog log; // outlives the game that tells it
        UnitWorld w;
        game::GameInstance& game = w.world.game;
        game.addListener(static_cast<game::ProductionListener*>(&log));
        // Old entries are removed by their tag first, so switching on again replaces the bonuses
        // and does not stack them. The modifiers' names end in the class names of the two
        // workplaces, which ties them to the worker's job.
        auto bonuses = [&game](bool on) {
            game.getModifiers()->removeByTag("test");
            if (on) {
                game.getModifiers()->add(game::Modifier("mod_production_workshop", "test", 2.0f));
                game.getModifiers()->add(game::Modifier("mod_production_hut", "test", 2.0f));
            }
        };
        bonuses(true);
        game.getTypes()->addPackage("test",
                                    game::TypesList::makeUnownedPackage(
                                        "test", {&storeClass, &workshopClass, &forestClass, &hutClass}));
        Building* store = storeClass.createBuilding(&game);
        ASSERT_TRUE(w.map.placeBuilding(30, 20, store));
        store->getResourceSlots()[0]->getStock()->setClamped(100.0f);
        Building* workshop = workshopClass.createBuilding(&game);
        ASSERT_TRUE(w.map.placeBuilding(14, 20, workshop));
        workshop->getResourceSlots()[0]->getStock()->setClamped(5.0f);
        Building* forest = forestClass.createBuilding(&game);
        ASSERT_TRUE(w.map.placeBuilding(24, 12, forest));
        forest->getResourceSlots()[0]->getStock()->setClamped(100.0f);
        Building* hut = hutClass.createBuilding(&game);
        ASSERT_TRUE(w.map.placeBuilding(18, 26, hut));
        Unit* unit = w.addUnit(22.0f, 22.0f);
        unit->setJob(c.atHut ? woodcutter : job, c.atHut ? hut : workshop);
        unit->addTask(c.make(unit, {workshop, hut}));
        // The game runs until the wanted moment is reached. The current task is asked for again at
        // each check, because the task can change while the game runs.
        ASSERT_TRUE(w.runUntil([&] { return c.saveWhen(unit->getCurrentTask()); }));

        const std::shared_ptr<DataChunk> saved = w.map.saveTileMap();
        // The pointers to the buildings and the unit belong to the map that is given up here and
        // must not be used below. The checks at the end look everything up in the loaded map.
        game.setMap(nullptr);
        // The transport manager belongs to the game and stays when the map goes. A reservation
        // left in it would be mixed with those made by the load.
        ASSERT_TRUE(game.getTransportManager()->getReservations().empty());
        bonuses(false);
        game.setMap(TileMap::loadTileMap(&game, *saved));
        bonuses(true);
        TileMap* map = game.getMap();
        ASSERT_TRUE(map);
        ASSERT_EQ(map->getUnits().size(), 1u);
        Unit* loaded = map->getUnits()[0];
        // A run that does not end is recorded without stopping the test, so the stocks below still
        // show how far it got.
        EXPECT_TRUE(
            w.runUntil([&] { return !loaded->getCurrentTask() && loaded->getState() == Unit::StateIdle; }));
        // Finds the building by its class, since the load made new ones. Taking the first match
        // needs at least one, and each class has been placed once.
        auto amountAt = [map](const BuildingClass& type, std::size_t slot) {
            const Building* building =
                map->findBuildings([&](Building* b) { return b->getBuildingClass() == &type; })[0];
            return building->getResourceSlots()[slot]->getStock()->getAmount();
        };
        EXPECT_FLOAT_EQ(amountAt(storeClass, 0), c.store);
        EXPECT_FLOAT_EQ(amountAt(workshopClass, 0), c.wood);
        EXPECT_FLOAT_EQ(amountAt(workshopClass, 1), c.planks);
        EXPECT_FLOAT_EQ(amountAt(forestClass, 0), c.forest);
        EXPECT_FLOAT_EQ(amountAt(hutClass, 0), c.hut);
        EXPECT_EQ(log.produced, c.produced);
        // Goods still in the unit's hands would be missing from the stocks, and a reservation
        // still open would mean that a transfer was never closed.
        EXPECT_EQ(loaded->getCarried().amount, 0.0f);
        EXPECT_TRUE(game.getTransportManager()->getReservations().empty());
    }
}
