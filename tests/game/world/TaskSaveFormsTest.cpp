#include "UnitFixtures.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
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

struct SaveFixture : ::testing::Test {
    worldtest::TestClass workshopClass{"workshop", 2, 2};
    UnitWorld w;
    TestJob* job = new TestJob();
    Building* workshop = nullptr;
    Unit* unit = nullptr;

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
        ASSERT_TRUE(w.map.placeBuilding(20, 20, workshop));
        unit = w.addUnit(14, 16);
    }

    // Writes the task, reads it back for the unit and writes the copy: both forms are returned.
    std::pair<std::string, std::string> roundTrip(UnitTask& task, std::uint8_t version = 5)
    {
        game::map::TileMapSerializingContext out(&w.world.game);
        out.addObject(unit);
        out.addObject(workshop);
        DataChunk first(0, 0, 6, version);
        task.write(first, out);
        game::map::TileMapDeSerializingContext in(&w.world.game, version);
        in.addObject(unit);
        in.addObject(workshop);
        std::unique_ptr<UnitTask> copy(UnitTask::loadTask(first, unit, in));
        if (!copy) {
            return {first.getData(), "no task"};
        }
        DataChunk second(0, 0, 6, version);
        copy->write(second, out);
        return {first.getData(), second.getData()};
    }
};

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
    EXPECT_EQ(written, std::string("\x07\x00walk_to", 9) + bytes({3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(copy, written);
}

TEST_F(SaveFixture, EveryTaskFormReadsBackToTheSameBytes)
{
    VisitBuildingTask visit(unit, workshop, workshop->getVisitorSlots()[1]);
    visit.setNeed("market", 0.5f);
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
        EXPECT_GT(written.size(), 6u) << name;
    }
    // The visit names its slot by the building (2, the workshop) and the index 1.
    const auto [visitBytes, unused] = roundTrip(visit);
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
    chunk.writeString("visit_building");
    chunk.write32(-3.0f);
    chunk.write32(10.0f);
    chunk.write8(std::uint8_t(1));
    chunk.writeString("");
    chunk.write16(std::uint16_t(0));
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
    unit->update(0.0f);
    EXPECT_EQ(unit->getCurrentTask(), nullptr);

    // A pick-up in its delivery whose target slot is 0xFFFF ends as failed.
    PickUpTask pickUp(unit, {&Resources::wood, 3.0f}, nullptr, 0x2, 0.0f);
    game::map::TileMapSerializingContext out(&w.world.game);
    DataChunk saved(0, 0, 6, 5);
    pickUp.write(saved, out);
    std::string data = saved.getData();
    data[data.size() - 4] = 8; // phase 8
    DataChunk damaged(0, 0, 6, 5);
    damaged.getPayload().write(data.data(), static_cast<std::streamsize>(data.size()));
    std::unique_ptr<UnitTask> broken(UnitTask::loadTask(damaged, unit, in));
    ASSERT_TRUE(broken);
    EXPECT_EQ(static_cast<PickUpTask*>(broken.get())->getPhase(), 11);
}

TEST_F(SaveFixture, AControllerOfAnUnknownNameIsDroppedWithItsAttributes)
{
    DataChunk chunk(0, 0, 6, 5);
    chunk.writeString("no_such_controller");
    UnitAttributes("body", "smith").write(chunk);
    chunk.writeString("after");
    game::map::TileMapDeSerializingContext in(&w.world.game, 5);
    EXPECT_EQ(UnitController::loadController(unit, chunk, in), nullptr);
    EXPECT_EQ(chunk.readString(), "after") << "the rest of the chunk stays in step";

    UnitController::getFactoryRegistry()["test_controller"] = [] { return new TestController(); };
    TestController written;
    written.setAttributes(UnitAttributes("hat", "straw"));
    game::map::TileMapSerializingContext out(&w.world.game);
    for (std::uint8_t version : {4, 5}) {
        DataChunk saved(0, 0, 6, version);
        written.write(unit, saved, out);
        in.setVersion(version);
        std::unique_ptr<UnitController> read(UnitController::loadController(unit, saved, in));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getAttributes().get("hat").has_value(), version == 5) << int(version);
    }
    UnitController::getFactoryRegistry().erase("test_controller");
}

TEST_F(SaveFixture, AProductionRunLoadedMidwayDeliversItsFirstOutputWhenTheWaitEnds)
{
    unit->setJob(job, workshop);
    ProductionTask production(unit, game::eco::ResourceList{},
                              game::eco::ResourceList{{&Resources::planks, 3.0f}});
    game::map::TileMapSerializingContext out(&w.world.game);
    DataChunk saved(0, 0, 6, 5);
    production.write(saved, out);
    std::string data = saved.getData();
    data[data.size() - 2] = 1; // started, not finished
    DataChunk chunk(0, 0, 6, 5);
    chunk.getPayload().write(data.data(), static_cast<std::streamsize>(data.size()));
    game::map::TileMapDeSerializingContext in(&w.world.game, 5);
    UnitTask* loaded = UnitTask::loadTask(chunk, unit, in);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(unit->getReservation());
    EXPECT_FLOAT_EQ(unit->getReservation()->getAmount(), 3.0f);
    unit->setCarried({&Resources::planks, 3.0f});
    unit->addTask(loaded);
    unit->changeState(Unit::StateHiddenAction, 1.0f);
    unit->update(1.5f);
    EXPECT_FLOAT_EQ(workshop->getResourceSlots()[1]->getStock()->getAmount(), 3.0f);
    unit->setJob(nullptr, nullptr);
}

// Goods under way when the game is saved move once after the load, whatever the carrier was doing:
// walking to the store, taking the goods there, carrying them or unloading them; and a production
// run saved midway delivers its output. The map is saved and read whole, so that the units and
// buildings are off their map while they are read, as in a loaded game.
TEST(TransportAcrossALoad, GoodsUnderWayAtTheSaveMoveOnceAfterTheMapIsLoaded)
{
    worldtest::TestClass storeClass{"store", 2, 2};
    worldtest::TestClass workshopClass{"workshop", 2, 2};
    auto* job = new TestJob();
    storeClass.addResourceSlot(ResourceSlotInfo(100.0f, &Resources::wood, ResourceSlotInfo::Output));
    workshopClass.addResourceSlot(ResourceSlotInfo(10.0f, &Resources::wood, ResourceSlotInfo::Input));
    workshopClass.addResourceSlot(ResourceSlotInfo(10.0f, &Resources::planks, ResourceSlotInfo::Output));
    auto* bench = new VisitorSlotInfo("bench");
    bench->unitClasses.push_back(job);
    workshopClass.addVisitorSlot(bench);
    workshopClass.addJob(job);

    auto pickUp = [](Unit* unit, Building* workshop) -> UnitTask* {
        auto* task = new PickUpTask(unit, {&Resources::wood, 4.0f}, workshop->getResourceSlots()[0],
                                    ResourceSlotInfo::Output, 0.0f);
        task->setTargetWork(2.0f, true);
        return task;
    };
    auto production = [](Unit* unit, Building*) -> UnitTask* {
        auto* task = new ProductionTask(unit, game::eco::ResourceList{{&Resources::wood, 2.0f}},
                                        game::eco::ResourceList{{&Resources::planks, 1.0f}});
        task->setProductionTime(4.0f);
        return task;
    };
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
    struct Case {
        const char* moment;
        std::function<UnitTask*(Unit*, Building*)> make;
        std::function<bool(UnitTask*)> saveWhen;
        // The store's wood, the workshop's wood and planks once the task is over.
        float store;
        float wood;
        float planks;
    };
    const Case cases[] = {
        {"walking to the store", pickUp, phase(3), 96.0f, 9.0f, 0.0f},
        {"taking the goods at the store", pickUp, phase(5), 96.0f, 9.0f, 0.0f},
        {"carrying the goods", pickUp, phase(8), 96.0f, 9.0f, 0.0f},
        {"unloading at the workshop", pickUp, phase(9), 96.0f, 9.0f, 0.0f},
        {"producing", production, producing, 100.0f, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        UnitWorld w;
        game::GameInstance& game = w.world.game;
        game.getTypes()->addPackage(
            "test", game::TypesList::makeUnownedPackage("test", {&storeClass, &workshopClass}));
        Building* store = storeClass.createBuilding(&game);
        ASSERT_TRUE(w.map.placeBuilding(30, 20, store));
        store->getResourceSlots()[0]->getStock()->setClamped(100.0f);
        Building* workshop = workshopClass.createBuilding(&game);
        ASSERT_TRUE(w.map.placeBuilding(14, 20, workshop));
        workshop->getResourceSlots()[0]->getStock()->setClamped(5.0f);
        Unit* unit = w.addUnit(22.0f, 22.0f);
        unit->setJob(job, workshop);
        unit->addTask(c.make(unit, workshop));
        ASSERT_TRUE(w.runUntil([&] { return c.saveWhen(unit->getCurrentTask()); }));

        const std::shared_ptr<DataChunk> saved = w.map.saveTileMap();
        game.setMap(nullptr);
        ASSERT_TRUE(game.getTransportManager()->getReservations().empty());
        game.setMap(TileMap::loadTileMap(&game, *saved));
        TileMap* map = game.getMap();
        ASSERT_TRUE(map);
        ASSERT_EQ(map->getUnits().size(), 1u);
        Unit* loaded = map->getUnits()[0];
        EXPECT_TRUE(
            w.runUntil([&] { return !loaded->getCurrentTask() && loaded->getState() == Unit::StateIdle; }));
        const Building* storeAgain =
            map->findBuildings([&](Building* b) { return b->getBuildingClass() == &storeClass; })[0];
        const Building* workshopAgain =
            map->findBuildings([&](Building* b) { return b->getBuildingClass() == &workshopClass; })[0];
        EXPECT_FLOAT_EQ(storeAgain->getResourceSlots()[0]->getStock()->getAmount(), c.store);
        EXPECT_FLOAT_EQ(workshopAgain->getResourceSlots()[0]->getStock()->getAmount(), c.wood);
        EXPECT_FLOAT_EQ(workshopAgain->getResourceSlots()[1]->getStock()->getAmount(), c.planks);
        EXPECT_EQ(loaded->getCarried().amount, 0.0f);
        EXPECT_TRUE(game.getTransportManager()->getReservations().empty());
    }
}
