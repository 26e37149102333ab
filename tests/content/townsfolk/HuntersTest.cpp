/*
 * Tests a hunt from the job's choice of a task to the meat and skins in the cabin. A HunterTask
 * looks for prey, freezes it with a DeerRendezvousTask once the path is short enough, aims and
 * shoots an arrow; the kill becomes a corpse whose meat a HunterDeliveryTask carries home. Some
 * tests play this in frames with real path searches, others hand search results straight to the
 * task to reach a certain phase at once. Hunter, animal and arrow refer to one another, so several
 * tests break a hunt off midway and check that these ties are undone.
 */
#include "FrameRunner.h"
#include "TownsfolkFixtures.h"

#include "content/buildings/AnimalCorpse.h"
#include "content/buildings/Gatherers.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/HunterTasks.h"
#include "content/townsfolk/HunterUnit.h"
#include "game/world/Bullet.h"
#include "game/world/Path.h"
#include "game/world/ProductionTask.h"
#include "game/world/Tile.h"
#include "game/world/TileMapSerializing.h"
#include "platform/chunks/DataChunk.h"

using namespace townsfolktest;
using varnholt::DeerRendezvousTask;
using varnholt::HunterTask;

namespace {

struct HunterFixture : TownFixture {
    HunterFixture()
    {
        game.unlockKey("building_sawmill_constructed");
        cabin = place(cabinClass, 16, 16);
    }
    // The cabin on the map refers to cabinClass, a member that is destroyed before the base
    // fixture's map, so the map has to be emptied first.
    ~HunterFixture() override { map.clear(); }

    // The job is set before the tasks are cleared, so the hunter starts idle with an empty queue
    // and the task a test adds is the first to run.
    Unit* addHunter(float x, float y)
    {
        Unit* hunter = addUnit<varnholt::TownieController>(x, y);
        hunter->setJob(&job, cabin);
        hunter->setState(Unit::StateIdle);
        hunter->clearTasks();
        return hunter;
    }
    // Deer and bunny share the same controller and differ only in their look. The unit is complete
    // before it goes onto the map.
    Unit* addAnimal(const char* look, float x, float y)
    {
        auto* unit = new Unit();
        auto* controller = varnholt::createDeerController();
        controller->setAge(0.0f);
        unit->setController(controller);
        unit->setAppearance(look);
        unit->setPosition(x, y);
        map.addObject(unit);
        return unit;
    }
    game::eco::Stock* cabinStock(const game::eco::Resource& resource)
    {
        return cabin->findResourceSlot(&resource, game::map::ResourceSlotInfo::Output)->getStock();
    }
    // Compares pointers without reading the unit, so it can be asked about an animal that has
    // already left the map.
    bool onMap(Unit* unit)
    {
        return std::find(map.getUnits().begin(), map.getUnits().end(), unit) != map.getUnits().end();
    }
    // A path of n tiles along the row y.
    const game::map::Path* rowPtr(int n, int y)
    {
        // The tiles run from x = 10 to x = 10 + n - 1, wherever the hunter stands; the tests use
        // the path for its length. Each call overwrites the one member path, so an earlier pointer
        // shows the new tiles.
        path.clear();
        for (int i = 0; i < n; ++i) {
            path.append(static_cast<float>(10 + i), static_cast<float>(y));
        }
        return &path;
    }

    game::map::Path path;

    // Has to stay declared ahead of job, which is bound to the first job of this class while the
    // members are set up in order.
    varnholt::HuntersHome cabinClass{1};
    // The cabin's own job (4 meat a kill), which its "hunter" slot admits.
    varnholt::HunterUnit& job = *dynamic_cast<varnholt::HunterUnit*>(cabinClass.getJobs().at(0));
    // Asks for 12 meat a kill, more than the 8 a corpse holds.
    varnholt::HunterUnit greedy{{&game::eco::Resources::meat, 12.0f}};
    Building* cabin = nullptr;
};

TEST_F(HunterFixture, AFullMeatOrSkinsSlotOrWorkStopsTheHunting)
{
    Unit* hunter = addHunter(20, 20);
    std::unique_ptr<game::map::UnitTask> task(job.makeTask(hunter));
    EXPECT_NE(dynamic_cast<HunterTask*>(task.get()), nullptr);
    for (const game::eco::Resource* full : {&game::eco::Resources::meat, &game::eco::Resources::skins}) {
        // The amount is clamped to the slot's capacity, so 1000 simply fills it. The slot is
        // emptied again before the next round, so each resource is shown to stop the hunting
        // alone.
        cabinStock(*full)->setClamped(1000.0f);
        EXPECT_EQ(job.makeTask(hunter), nullptr) << full->getId();
        cabinStock(*full)->setClamped(0.0f);
    }
    for (int state : {Unit::StateVisibleWork, Unit::StateHiddenWork, Unit::StateHiddenAction}) {
        hunter->setState(state);
        EXPECT_EQ(job.makeTask(hunter), nullptr) << state;
    }
    // The outputs list skins as well as meat, in the same amount.
    const game::eco::ResourceList outputs = job.getOutputs();
    EXPECT_EQ(outputs.getAmount(&game::eco::Resources::meat), 4.0f);
    EXPECT_EQ(outputs.getAmount(&game::eco::Resources::skins), 4.0f);
}

TEST_F(HunterFixture, AHunterShootsADeerCarriesTheMeatHomeAndMakesAsManySkins)
{
    Unit* hunter = addHunter(20, 20);
    Unit* deer = addAnimal("deer", 23, 20);
    hunter->addTask(new HunterTask(hunter));
    // The shot deer leaves the map and a corpse building takes its place, with the whole 4 meat in
    // its first slot.
    ASSERT_TRUE(runFramesUntil(map, [&] { return !onMap(deer); }));
    Building* corpse = nullptr;
    for (Building* building : map.getBuildings()) {
        if (building->getBuildingClass() == &varnholt::AnimalCorpse::deer()) {
            corpse = building;
        }
    }
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->getResourceSlots()[0]->getStock()->getAmount(), 4.0f);
    // The skins' production (4 asked) is scaled by the town's productivity like any production.
    ASSERT_TRUE(
        runFramesUntil(map, [&] { return cabinStock(game::eco::Resources::skins)->getAmount() > 0.0f; }));
    // Skins are made from meat that was brought home, so once the first appear the delivery is
    // over and the full 4 meat can be checked.
    EXPECT_EQ(cabinStock(game::eco::Resources::meat)->getAmount(), 4.0f);
}

TEST_F(HunterFixture, WithoutPreyTheHunterGoesHomeWaitsAndTheCabinShowsTheNotice)
{
    Unit* hunter = addHunter(20, 20);
    auto* task = new HunterTask(hunter);
    hunter->addTask(task);
    const auto ticket = HunterNoPreyTicket::getInstance();
    ASSERT_TRUE(runFramesUntil(map, [&] { return hasTicket(cabin, ticket); }));
    EXPECT_EQ(hunter->getState(), Unit::StateComplaining);
    // The hunter waits for 5 s. The tolerance of 0.2 allows for two frames of 0.1 s before the
    // timer is read.
    EXPECT_NEAR(hunter->getStateTimer(), 5.0f, 0.2f);
    EXPECT_EQ(ticket->getKey(), "hunter_no_prey");
    EXPECT_TRUE(job.handlesTicket(game::TicketEntry{nullptr, ticket, cabin}));

    // A hunt with a candidate withdraws the notice at once.
    addAnimal("bunny", 25, 25);
    hunter->clearTasks();
    hunter->setState(Unit::StateIdle);
    // This task isn't queued; a single update is enough, since the notice goes as soon as a
    // candidate is found and before any path result.
    HunterTask next(hunter);
    next.update(0.1f);
    EXPECT_FALSE(hasTicket(cabin, ticket));
}

TEST_F(HunterFixture, NinePathTilesFreezeTheAnimalTenOnlyWalkALeg)
{
    Unit* hunter = addHunter(20, 20);
    Unit* deer = addAnimal("deer", 30, 30);
    HunterTask task(hunter);
    // Ten tiles are too far: the deer is left alone, and the hunter walks only 8 of them before
    // looking again.
    task.onSearchResult(game::map::PathFound, rowPtr(10, 20), deer);
    EXPECT_EQ(task.getPrey(), nullptr);
    EXPECT_TRUE(deer->getTaskQueue().empty());
    EXPECT_EQ(hunter->getPath().size(), 8);

    // One tile fewer makes the deer the prey. The rendezvous that holds it is queued, not yet
    // started, and knows its hunter.
    task.onSearchResult(game::map::PathFound, rowPtr(9, 20), deer);
    EXPECT_EQ(task.getPrey(), deer);
    ASSERT_EQ(deer->getTaskQueue().size(), 1u);
    auto* rendezvous = dynamic_cast<DeerRendezvousTask*>(deer->getTaskQueue()[0]);
    ASSERT_NE(rendezvous, nullptr);
    EXPECT_EQ(rendezvous->getHunter(), hunter);

    // Next to the prey the hunter takes aim, facing it.
    task.onSearchResult(game::map::PathFound, rowPtr(1, 20), deer);
    EXPECT_EQ(task.getPhase(), HunterTask::Aiming);
    EXPECT_EQ(hunter->getState(), Unit::StateVisibleWork);
    // The hunter faces the deer's real place, (30, 30) seen from (20, 20), and not the end of the
    // path it was given.
    EXPECT_EQ(hunter->getDirection(), 4);

    // A failed search waits; the fourth failure gives up.
    HunterTask failing(hunter);
    // Failures 1 to 3 leave the task searching, the fourth finishes it; the hunter shows
    // StateNoPath after each. The path and the target are null in a failed result.
    for (int i = 1; i <= 4; ++i) {
        failing.onSearchResult(game::map::PathNoGoal, nullptr, nullptr);
        EXPECT_EQ(hunter->getState(), Unit::StateNoPath);
        EXPECT_EQ(failing.getPhase(), i > 3 ? HunterTask::Finished : HunterTask::Searching) << i;
    }
}

TEST_F(HunterFixture, AFrozenAnimalIsNoCandidateAndAStoppedHuntReleasesIt)
{
    Unit* first = addHunter(20, 20);
    Unit* second = addHunter(21, 20);
    Unit* deer = addAnimal("deer", 24, 24);
    auto* hunt = new HunterTask(first);
    first->addTask(hunt);
    first->startNextTask();
    // Five tiles are within the freezing distance. The deer must then start its next task itself,
    // as the rendezvous is only queued by the hunt.
    hunt->onSearchResult(game::map::PathFound, rowPtr(5, 20), deer);
    deer->startNextTask();
    ASSERT_NE(dynamic_cast<DeerRendezvousTask*>(deer->getCurrentTask()), nullptr);

    HunterTask other(second);
    // The only animal on the map is held by the first hunt, so the second hunter finds nothing
    // until that hunt is aborted.
    EXPECT_TRUE(other.findCandidates().empty());
    first->clearTasks();
    EXPECT_EQ(deer->getCurrentTask(), nullptr) << "the abort dropped the rendezvous";
    EXPECT_EQ(other.findCandidates(), std::vector<Unit*>{deer});
}

TEST_F(HunterFixture, AHuntThatEndsWhileTheArrowFliesLeavesTheArrowAlone)
{
    Unit* hunter = addHunter(20, 20);
    Unit* deer = addAnimal("deer", 24, 20);
    auto* hunt = new HunterTask(hunter);
    hunter->addTask(hunt);
    hunter->startNextTask();
    // A path of one tile takes the hunt straight to aiming, and an update of one second is long
    // enough to shoot.
    hunt->onSearchResult(game::map::PathFound, rowPtr(1, 20), deer);
    hunt->update(1.0f);
    game::map::Bullet* arrow = hunt->getArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->hasListener(hunt));
    // The prey leaves the map mid-flight: the hunt stops and deletes itself.
    map.removeObject(deer);
    map.releaseLater(deer);
    // The hunt is gone, so its pointer is only compared. The arrow must have lost its listener by
    // now, or it would report its hit to a deleted task.
    EXPECT_NE(hunter->getCurrentTask(), hunt);
    EXPECT_TRUE(arrow->getListeners().empty());
    // Two seconds of game time let the arrow finish its flight with neither prey nor hunt left.
    for (int i = 0; i < 20; ++i) {
        runFrame(map, 0.1f);
    }
}

TEST_F(HunterFixture, AKillAboveTheCorpsesCapacityLeavesEightMeat)
{
    Unit* hunter = addHunter(20, 20);
    hunter->setJob(&greedy, cabin);
    Unit* deer = addAnimal("deer", 21, 20);
    auto* hunt = new HunterTask(hunter);
    hunter->addTask(hunt);
    hunter->startNextTask();
    hunt->onSearchResult(game::map::PathFound, rowPtr(1, 20), deer);
    // Short frames of 1/30 s let the test look soon after the kill, while the corpse is still full
    // and the delivery has just begun.
    ASSERT_TRUE(runFramesUntil(
        map, [&] { return !onMap(deer); }, 1.0f / 30.0f));
    Building* corpse = map.getTile(21, 20)->building;
    ASSERT_NE(corpse, nullptr);
    // Of the 12 meat the job asks for, the corpse takes 8, its capacity; the rest is lost.
    EXPECT_EQ(corpse->getResourceSlots()[0]->getStock()->getAmount(), 8.0f);
    EXPECT_NE(dynamic_cast<varnholt::HunterDeliveryTask*>(hunter->getCurrentTask()), nullptr);
}

TEST_F(HunterFixture, AnAimingHunterIsSavedAsAHitAndTheReferencesUseFFFFForNone)
{
    Unit* hunter = addHunter(20, 20);
    Unit* deer = addAnimal("deer", 21, 20);
    HunterTask aiming(hunter);
    aiming.onSearchResult(game::map::PathFound, rowPtr(1, 20), deer);
    HunterTask idle(hunter);
    DeerRendezvousTask alone(deer, nullptr);

    game::map::TileMapSerializingContext saving(&game, map.getObjects());
    game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
    // Three records go into one chunk one after the other, so they have to be read back in the
    // same order below.
    aiming.write(chunk, saving);
    idle.write(chunk, saving);
    alone.write(chunk, saving);

    game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
    for (game::map::MapObject* object : map.getObjects()) {
        loading.addObject(object);
    }
    std::unique_ptr<game::map::UnitTask> first(game::map::UnitTask::loadTask(chunk, hunter, loading));
    auto* hit = dynamic_cast<HunterTask*>(first.get());
    ASSERT_NE(hit, nullptr);
    // The aiming phase isn't kept: the loaded hunt goes on as if the arrow had already hit, with
    // the same prey.
    EXPECT_EQ(hit->getPhase(), HunterTask::Hit);
    EXPECT_EQ(hit->getPrey(), deer);
    std::unique_ptr<game::map::UnitTask> second(game::map::UnitTask::loadTask(chunk, hunter, loading));
    EXPECT_EQ(static_cast<HunterTask*>(second.get())->getPrey(), nullptr);
    // The rendezvous belongs to the animal, so it is loaded for the deer and not for the hunter.
    std::unique_ptr<game::map::UnitTask> third(game::map::UnitTask::loadTask(chunk, deer, loading));
    ASSERT_NE(dynamic_cast<DeerRendezvousTask*>(third.get()), nullptr);
    EXPECT_EQ(static_cast<DeerRendezvousTask*>(third.get())->getHunter(), nullptr);
    // The last four bytes: the idle hunt's prey 0xFFFF, then the rendezvous record's hunter.
    const std::string& bytes = chunk.getData();
    // The rendezvous was written last, so the chunk ends with its missing hunter. The length of 2
    // is given explicitly for these raw bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\xff\xff", 2));
}

TEST_F(HunterFixture, ThePreyGoalIsReachedWithinFiveTilesAndLosesAnimalsThatLeave)
{
    Unit* deer = addAnimal("deer", 24, 20);
    Unit* bunny = addAnimal("bunny", 10, 10);
    FindPrey goal(&map, {deer, bunny}, game::map::PathFlags::Default);
    game::map::pathfinding::GoalArea area;
    ASSERT_EQ(goal.evaluate(map.getTile(24, 20), &area), 7);
    EXPECT_EQ(area.target, deer);
    EXPECT_EQ(goal.evaluate(map.getTile(23, 20), nullptr), 1);
    // The squared distance decides: 16 and 18 are close enough, while 25, exactly five tiles, is
    // already too far.
    EXPECT_TRUE(goal.isGoalReached(area, {20, 20})) << "4 tiles away";
    EXPECT_TRUE(goal.isGoalReached(area, {21, 23})) << "3 x 3 + 3 x 3 = 18";
    EXPECT_FALSE(goal.isGoalReached(area, {19, 20})) << "5 tiles away";
    EXPECT_FALSE(goal.isGoalReached(area, {21, 24})) << "3 x 3 + 4 x 4 = 25";

    // The goal drops the bunny by itself when it leaves the map, so its old tile is answered like
    // an empty one. The unit is deleted only after the last question to the goal.
    map.removeObject(bunny);
    map.releaseLater(bunny);
    EXPECT_EQ(goal.getAnimals().size(), 1u);
    EXPECT_EQ(goal.evaluate(map.getTile(10, 10), nullptr), 1);
    map.deleteReleased();
}

} // namespace
