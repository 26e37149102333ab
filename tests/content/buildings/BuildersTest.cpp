// The construction workers: their loads, the share of open needs between two builders, the visit
// that finishes a site, the state hook, and a site built from a store in a running game, also
// across a save and load.
#include "BuildingFixtures.h"

#include "content/townsfolk/ConstructionWorker.h"
#include "game/instance/ModifierSet.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/PickUpTask.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"
#include "tests/game/world/WorldFixtures.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace buildingtest;
using game::map::ResourceSlotInfo;
using game::map::Unit;
using varnholt::ConstructionWorker;
using varnholt::FinishConstructionSiteTask;

namespace {

// A controller that lets its unit work but never picks a task or acts by itself. What the unit
// does in these tests therefore comes from its job or from the test.
class QuietController : public game::map::UnitController {
public:
    QuietController() : UnitController("quiet") {}
    bool isInhabitant() override { return true; }
    bool canWork() override { return true; }
    game::map::UnitTask* chooseTask(Unit* unit) override { return nullptr; }
    void update(Unit* unit, float dt) override {}
};

struct BuildersTest : BuildingsFixture {
    worldtest::TestClass store{"store", 2, 2};
    // The cast gives null if the first job of the site class is of another type; the first test
    // checks for that.
    ConstructionWorker* builders =
        dynamic_cast<ConstructionWorker*>(statics.constructionSite.getJobs().front());

    BuildersTest()
    {
        // The order fixes the slot indices that later tests read from the store: 0 is wood, 1 is
        // stone and 2 is coins.
        for (const game::eco::Resource* resource : {&Resources::wood, &Resources::stone, &Resources::coins}) {
            store.addResourceSlot(ResourceSlotInfo(100000.0f, resource, ResourceSlotInfo::Output));
        }
    }
    // Adds a unit to the map and gives it the builders' job with the building as its workplace.
    // The building need not be a construction site, which one test makes use of.
    Unit* addBuilder(Building* site, float x, float y)
    {
        auto* unit = new Unit();
        unit->setController(new QuietController());
        unit->setPosition(x, y);
        map.addObject(unit);
        unit->setJob(builders, site);
        return unit;
    }
    // The unit takes its job's next task, as its task loop does.
    static game::map::UnitTask* startNextTask(Unit* unit)
    {
        // An update of zero seconds lets the unit take a task without any game time passing.
        unit->update(0.0f);
        return unit->getCurrentTask();
    }
    // Steps the game's map until the condition holds. Each round advances the game by dt seconds,
    // while the limit is 20 seconds of real time, so a stuck builder gives false instead of an
    // endless test.
    bool runUntil(const std::function<bool()>& condition, float dt)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            // The game's map: the one loaded in place of the first, too.
            TileMap& current = *world.game.getMap();
            // The lock covers both the delivery of found paths and the update. It is released
            // before the sleep, so that another thread waiting for the map gets its turn.
            auto lock = current.lock();
            if (game::map::PathFinderQueueThreaded* queue = current.peekPathFinderQueue()) {
                queue->deliverResults();
            }
            current.updateFrameList(dt);
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
};

} // namespace

TEST_F(BuildersTest, TheSiteClassOwnsTheBuildersWhoWorkInBothPlaces)
{
    ASSERT_NE(builders, nullptr);
    EXPECT_EQ(statics.constructionSite.getJobs().size(), 1u);
    // Each visitor slot of the site must admit the builders and no other unit class.
    for (const auto* slot : statics.constructionSite.getVisitorSlots()) {
        ASSERT_EQ(slot->unitClasses.size(), 1u);
        EXPECT_EQ(slot->unitClasses[0], builders);
    }
    EXPECT_EQ(builders->getAttributes().get("body").value_or(""), "townie");
    EXPECT_NE(statics.mineSite.getJobs().size(), 0u) << "the special sites have builders too";
}

TEST_F(BuildersTest, ALoadIsFiftyOrFiveThousandCoinsTimesTheModifierAndNeverMoreThanTheSlotTakes)
{
    struct Case {
        const game::eco::Resource* resource;
        float cost;
        float delivered;
        float modifier;
        float load;
    };
    // The load is the smaller of capacity and open need. Wood: 50 times 1.5 gives 75, well under
    // 200; with 180 of 200 delivered only 20 fit. Stone: a need of 4 caps the load at 4. Coins use
    // the capacity of 5000.
    const Case cases[] = {
        {&Resources::wood, 200.0f, 0.0f, 1.0f, 50.0f},      {&Resources::wood, 200.0f, 0.0f, 1.5f, 75.0f},
        {&Resources::coins, 20000.0f, 0.0f, 1.0f, 5000.0f}, {&Resources::wood, 200.0f, 180.0f, 1.0f, 20.0f},
        {&Resources::stone, 4.0f, 0.0f, 1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        // A fresh class for each row has a single cost, so the site's slot 0 is the one under
        // test.
        Workshop target(1, 2, 2);
        target.addConstructionCost(c.resource, c.cost);
        Building* site = placeSite(target, 20, 20);
        ASSERT_NE(site, nullptr);
        fill(site, c.resource, c.delivered);
        world.game.getModifiers()->add(game::Modifier("mod_transporter_capacity", "test", c.modifier));
        Unit* unit = addBuilder(site, 19.0f, 20.0f);
        // The task is only made, not started, so the unit never sets off.
        std::unique_ptr<game::map::UnitTask> task(builders->makeTask(unit));
        auto* pickUp = dynamic_cast<game::map::PickUpTask*>(task.get());
        ASSERT_NE(pickUp, nullptr) << c.resource->getId();
        EXPECT_EQ(pickUp->getSerialTypeName(), "pick_up");
        EXPECT_EQ(pickUp->getGoods().resource, c.resource);
        EXPECT_FLOAT_EQ(pickUp->getGoods().amount, c.load) << c.resource->getId() << " " << c.delivered;
        EXPECT_EQ(pickUp->getTarget(), site->getResourceSlots()[0]);
        // The modifier goes by its tag, or it would still count in the next row.
        world.game.getModifiers()->removeByTag("test");
        map.removeObject(unit);
        delete unit;
        // The site must be gone before the next row, which builds on the same tiles, and before
        // its target class ends with this pass of the loop.
        map.removeObject(site);
        delete site;
    }
}

TEST_F(BuildersTest, ASecondBuilderSkipsANeedCoveredInTransitButTakesAFullLoadForAnUncoveredRest)
{
    // 10 wood: the first load covers it all, so the second builder goes into the site.
    workshop.addConstructionCost(&Resources::wood, 10.0f);
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    Unit* first = addBuilder(site, 19.0f, 20.0f);
    Unit* second = addBuilder(site, 19.0f, 21.0f);
    // Starting the task, not just making it, is what puts the load in transit for the second
    // builder to see.
    auto* carrying = dynamic_cast<game::map::PickUpTask*>(startNextTask(first));
    ASSERT_NE(carrying, nullptr);
    EXPECT_FLOAT_EQ(carrying->getGoods().amount, 10.0f);
    EXPECT_FLOAT_EQ(ConstructionWorker::countMaterialInTransit(site->getResourceSlots()[0]), 10.0f);
    // 10 needed less 10 in transit leaves nothing to fetch, so the task is a visit to the site
    // instead.
    std::unique_ptr<game::map::UnitTask> next(builders->makeTask(second));
    EXPECT_NE(dynamic_cast<FinishConstructionSiteTask*>(next.get()), nullptr);

    // 60 stone: 50 in transit leave 10 open, and the next load is again 50.
    // The fixture's class: it outlives the site the map still holds when the test ends.
    bare.addConstructionCost(&Resources::stone, 60.0f);
    Building* other = placeSite(bare, 30, 30);
    Unit* third = addBuilder(other, 29.0f, 30.0f);
    Unit* fourth = addBuilder(other, 29.0f, 31.0f);
    ASSERT_NE(dynamic_cast<game::map::PickUpTask*>(startNextTask(third)), nullptr);
    std::unique_ptr<game::map::UnitTask> load(builders->makeTask(fourth));
    auto* pickUp = dynamic_cast<game::map::PickUpTask*>(load.get());
    ASSERT_NE(pickUp, nullptr);
    // What is in transit decides whether another load is needed, not how large it is: the 10 still
    // open call for a load, and the empty slot for 60 allows the full 50.
    EXPECT_FLOAT_EQ(pickUp->getGoods().amount, 50.0f);
}

TEST_F(BuildersTest, AWorkplaceThatIsNoSiteGivesNoTaskOnceItsMaterialsAreServed)
{
    // An ordinary building with a construction material slot but no site behind it.
    worldtest::TestClass yard{"yard", 2, 2};
    yard.addResourceSlot(ResourceSlotInfo(10.0f, &Resources::wood, ResourceSlotInfo::ConstructionMaterial));
    Building* building = place(yard, 20, 20);
    ASSERT_NE(building, nullptr);
    Unit* unit = addBuilder(building, 19.0f, 20.0f);
    std::unique_ptr<game::map::UnitTask> load(builders->makeTask(unit));
    EXPECT_NE(dynamic_cast<game::map::PickUpTask*>(load.get()), nullptr);
    building->getResourceSlots()[0]->getStock()->setClamped(10.0f);
    // With 10 of 10 in stock nothing is left to carry, and a workplace that is no site gets no
    // finishing visit either, so the result is null.
    EXPECT_EQ(builders->makeTask(unit), nullptr);
}

TEST_F(BuildersTest, AVisitLastsFiveSecondsInsideAndFinishesOnlyACompleteSite)
{
    workshop.addConstructionCost(&Resources::wood, 10.0f);
    workshop.addConstructionCost(&Resources::stone, 4.0f);
    Building* site = placeSite(workshop, 20, 20);
    ASSERT_NE(site, nullptr);
    // Only one of the two costs is met, so the first visit must not finish the site.
    fill(site, &Resources::wood, 10.0f);
    Unit* unit = addBuilder(site, 20.0f, 20.0f);
    FinishConstructionSiteTask early(unit, site);
    // The arrival is called directly, which skips the walk and the wait for a free path.
    early.onArrived(site, nullptr);
    EXPECT_EQ(unit->getState(), Unit::StateHiddenAction);
    EXPECT_FLOAT_EQ(unit->getStateTimer(), 5.0f);
    EXPECT_TRUE(buildingsOf(workshop).empty()) << "the stone is still missing";

    // The site was marked working; the builder coming out sets it back to idle.
    site->setState(Building::StateWorking);
    // Leaving the hidden action is the change of state that makes the job reset its workplace.
    unit->setState(Unit::StateIdle);
    EXPECT_EQ(site->getState(), Building::StateIdle);

    fill(site, &Resources::stone, 4.0f);
    // A new visit after the last material arrived. It replaces the site with the finished
    // workshop, so the site is not used after this.
    FinishConstructionSiteTask complete(unit, site);
    complete.onArrived(site, nullptr);
    EXPECT_EQ(buildingsOf(workshop).size(), 1u);
    EXPECT_EQ(log.events, std::vector<std::string>{"constructed building_workshop"});
}

TEST_F(BuildersTest, BuildersCarryTheMaterialsFromAStoreAndFinishTheSite)
{
    // 60 wood is more than one load of 50, so at least two trips are needed, while the 4 stone fit
    // into one.
    workshop.addConstructionCost(&Resources::wood, 60.0f);
    workshop.addConstructionCost(&Resources::stone, 4.0f);
    Building* storeBuilding = place(store, 24, 20);
    ASSERT_NE(storeBuilding, nullptr);
    for (game::map::ResourceSlot* slot : storeBuilding->getResourceSlots()) {
        slot->getStock()->setClamped(500.0f);
    }
    Building* site = placeSite(workshop, 18, 20);
    ASSERT_NE(site, nullptr);
    addBuilder(site, 17.0f, 22.0f);
    addBuilder(site, 18.0f, 22.0f);
    // The site is done when a building of the workshop class stands on the map.
    ASSERT_TRUE(runUntil([&] { return !buildingsOf(workshop).empty(); }, 0.25f));
    EXPECT_EQ(log.events, std::vector<std::string>{"constructed building_workshop"});
    // 60 wood: one load of 50 and, for the open 10, a second load of 50 when the other builder is
    // still on his way, or just 10 when the first load has arrived.
    const float wood = storeBuilding->getResourceSlots()[0]->getStock()->getAmount();
    // Of 500 wood, loads of 50 and 10 leave 440, and two loads of 50 leave 400. Which one happens
    // depends on the timing, so both are accepted.
    EXPECT_TRUE(wood == 440.0f || wood == 400.0f) << wood;
    EXPECT_FLOAT_EQ(storeBuilding->getResourceSlots()[1]->getStock()->getAmount(), 496.0f);
}

TEST_F(BuildersTest, ASiteSavedWhileABuilderCarriesItsCoinsIsPaidOnceAfterTheLoad)
{
    workshop.addConstructionCost(&Resources::wood, 12.0f);
    workshop.addConstructionCost(&Resources::coins, 175.0f);
    // The fixture registers only its workshops. The store and the site class are added so that the
    // loaded map finds these same class objects, which the searches below compare by address.
    world.game.getTypes()->addPackage(
        "builders", game::TypesList::makeUnownedPackage("builders", {&store, &statics.constructionSite}));
    Building* storeBuilding = place(store, 30, 20);
    ASSERT_NE(storeBuilding, nullptr);
    for (game::map::ResourceSlot* slot : storeBuilding->getResourceSlots()) {
        slot->getStock()->setClamped(500.0f);
    }
    Building* site = placeSite(workshop, 18, 20);
    ASSERT_NE(site, nullptr);
    const Unit* builders[] = {addBuilder(site, 17.0f, 22.0f), addBuilder(site, 18.0f, 22.0f)};
    // Saved while the coins are on their way from the store to the site.
    ASSERT_TRUE(runUntil(
        [&] {
            // Either builder may be the one who fetches the coins, so both are watched.
            for (const Unit* unit : builders) {
                const auto* pickUp = dynamic_cast<const game::map::PickUpTask*>(unit->getCurrentTask());
                if (pickUp && pickUp->getGoods().resource == &Resources::coins && pickUp->getPhase() == 8) {
                    return true;
                }
            }
            return false;
        },
        0.25f));
    const std::shared_ptr<game::DataChunk> saved = map.saveTileMap();
    // The first map is let go before the saved one is loaded. The site, the store building and the
    // units from before belong to it, so everything below is looked up anew in the loaded map.
    world.game.setMap(nullptr);
    world.game.setMap(TileMap::loadTileMap(&world.game, *saved));
    TileMap* loaded = world.game.getMap();
    ASSERT_NE(loaded, nullptr);

    // The fixture's own search looks at the first map, so the loaded one needs its own.
    auto built = [&] {
        return loaded->findBuildings([&](Building* b) { return b->getBuildingClass() == &workshop; });
    };
    EXPECT_TRUE(runUntil([&] { return !built().empty(); }, 0.25f));
    ASSERT_EQ(built().size(), 1u);
    const auto stores = loaded->findBuildings([&](Building* b) { return b->getBuildingClass() == &store; });
    ASSERT_EQ(stores.size(), 1u);
    // 500 less one payment of 175 leaves 325; a second payment after the load would leave 150.
    EXPECT_FLOAT_EQ(stores[0]->getResourceSlots()[2]->getStock()->getAmount(), 325.0f) << "coins";
    // The 12 wood fit into one load, so 500 less 12 leaves 488.
    EXPECT_FLOAT_EQ(stores[0]->getResourceSlots()[0]->getStock()->getAmount(), 488.0f) << "wood";
}
