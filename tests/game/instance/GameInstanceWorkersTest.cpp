// The first workers of a new game and the trimming of surplus workers at every start.
#include "tests/game/world/UnitFixtures.h"

#include "game/world/RandomSource.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace unittest;

// The hook is a plain function without parameters, so a test passes its wanted value through this
// variable. It keeps its value between tests, so a test that depends on the step must set it
// first.
std::uint32_t rawStepResult = 0;

std::uint32_t scriptedRawStep()
{
    return rawStepResult;
}

// A job whose units change their clothes: applying it leaves them in state 3 for a while.
class DressingJob : public TestJob {
public:
    DressingJob() { setAttributes(UnitAttributes("body", "smith")); }
};

struct WorkersFixture : ::testing::Test {
    worldtest::TestClass workshopClass{"workshop", 2, 2};
    worldtest::TestClass fenceClass{"fence", 1, 1};
    // Declared after the two classes and so destroyed before them: the classes outlive the world
    // holding buildings made from them.
    UnitWorld w;
    DressingJob* job = new DressingJob();
    Building* workshop = nullptr;
    Building* fence = nullptr;

    void SetUp() override
    {
        game::map::setRandomRawStep(&scriptedRawStep);
        workshopClass.addJob(job);
        // Two places, so that the tests can tell the single initial worker from a full building,
        // and the surplus from the allowed number.
        workshopClass.setMaxWorkers(2);
        fence = fenceClass.createBuilding(&w.world.game);
        ASSERT_TRUE(w.map.placeBuilding(14, 20, fence));
        workshop = workshopClass.createBuilding(&w.world.game);
        ASSERT_TRUE(w.map.placeBuilding(20, 20, workshop));
    }
    // The hook is not tied to the fixture; left in place, it would keep feeding the scripted value
    // to later tests.
    void TearDown() override { game::map::setRandomRawStep(nullptr); }
};

TEST_F(WorkersFixture, ANewGameGivesEachWorkplaceOneFreeUnitAndMovesItBesideOnAnOddStep)
{
    rawStepResult = 7;
    Unit* unit = w.addUnit(17, 17);
    Unit* second = w.addUnit(18, 17);
    w.world.game.start(true);

    EXPECT_EQ(workshop->getWorkers(), std::vector<Unit*>{unit}) << "one initial worker per building";
    EXPECT_EQ(unit->getJob(), job);
    // DressingJob would normally leave the unit in state 3 after the change, so an idle unit
    // proves the pause was cut short.
    EXPECT_EQ(unit->getState(), Unit::StateIdle) << "the job change pause is skipped";
    EXPECT_EQ(second->getJob(), nullptr);
    EXPECT_TRUE(fence->getWorkers().empty()) << "a class without workers gets none";
    // The expected place is asked from the building rather than written down, so the test does not
    // depend on the order in which tiles are searched.
    Coordinate spawn;
    ASSERT_TRUE(workshop->findSpawnTile(spawn));
    EXPECT_EQ(unit->getX(), static_cast<float>(spawn.x));
    EXPECT_EQ(unit->getY(), static_cast<float>(spawn.y));
}

TEST_F(WorkersFixture, AnEvenStepLeavesTheWorkerWhereItStood)
{
    rawStepResult = 8;
    Unit* unit = w.addUnit(17, 17);
    w.world.game.start(true);
    // The step decides only about the move: with the even 8 the unit still gets the job but stays
    // on its tile.
    EXPECT_EQ(unit->getJob(), job);
    EXPECT_EQ(unit->getX(), 17.0f);
    EXPECT_EQ(unit->getY(), 17.0f);
}

TEST_F(WorkersFixture, ALoadedGameAssignsNobodyButReleasesTheWorkersBeyondTheCount)
{
    Unit* free = w.addUnit(16, 17);
    Unit* first = w.addUnit(17, 17);
    Unit* leaving = w.addUnit(18, 17);
    Unit* second = w.addUnit(19, 17);
    Unit* third = w.addUnit(20, 17);
    // setJob() puts all four on the workshop although it allows two, which sets up the surplus
    // that start() has to trim.
    for (Unit* worker : {first, leaving, second, third}) {
        worker->setJob(job, workshop);
    }
    // On its way to another job: it does not count against this building.
    DressingJob elsewhere;
    leaving->assignTo(&elsewhere, workshop);
    w.world.game.start(false);

    EXPECT_EQ(free->getJob(), nullptr) << "a loaded game assigns no initial workers";
    // A pending job equal to the current one means the worker stays; a worker being released has a
    // null pending job.
    EXPECT_EQ(first->getPendingJob(), job);
    EXPECT_EQ(second->getPendingJob(), job);
    EXPECT_EQ(leaving->getPendingJob(), &elsewhere);
    EXPECT_EQ(third->getPendingJob(), nullptr) << "the third counted worker goes";
    // Counting in list order gives first 1, second 2 and third 3, one too many. The list still
    // holds three units because leaving is skipped in the count but not removed.
    EXPECT_EQ(workshop->getWorkers(), (std::vector<Unit*>{first, leaving, second}));
}

TEST(BuildingSpawnTile, SkipsAccessTilesThatABuildingTakes)
{
    worldtest::TestClass houseClass{"house", 2, 2};
    worldtest::TestClass postClass{"post", 1, 1};
    UnitWorld w;
    Building* house = houseClass.createBuilding(&w.world.game);
    ASSERT_TRUE(w.map.placeBuilding(20, 20, house));
    Coordinate first;
    ASSERT_TRUE(house->findAccessTile(first));
    Coordinate spawn;
    ASSERT_TRUE(house->findSpawnTile(spawn));
    // With nothing in the way, the spawn tile is simply the first access tile.
    EXPECT_EQ(spawn, first);

    // The post is one tile in size and covers exactly the tile found above, so the search has to
    // move on to another one.
    ASSERT_TRUE(w.map.placeBuilding(first.x, first.y, postClass.createBuilding(&w.world.game)));
    ASSERT_TRUE(house->findSpawnTile(spawn));
    EXPECT_NE(spawn, first);
    EXPECT_EQ(w.map.getTile(spawn.x, spawn.y)->building, nullptr);
}

} // namespace
