// The bandits: their controller's choices and states, the raid, loot and flight tasks, and their
// save records.
#include "RaidFixtures.h"

#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/RaidTickets.h"
#include "game/world/TransportManager.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace raidtest;
using varnholt::BanditController;
using varnholt::BanditFleeTask;
using varnholt::BanditLootBuildingTask;
using varnholt::BanditRaidTask;
using varnholt::RaidTask;

namespace {

// Finds a resource by its string id. Tests compare the returned pointer with the resource a unit
// carries, so the lookup has to yield the same object for the same id.
const game::eco::Resource* resource(const char* id)
{
    return game::eco::Resource::findByName(id);
}

// Builds on RaidFixture by giving the workshop goods to steal and by adding helpers that make
// bandits, stock a workshop, save and load single tasks or controllers, and put a loot task
// straight into a raid. The tests either call controller and task methods directly, without game
// updates, or let runGameUntil drive the game until something happens.
struct BanditFixture : RaidFixture {
    BanditFixture()
    {
        // A fixed seed makes every choice drawn through std::rand repeat from one run to the next.
        std::srand(7);
        varnholt::setRaidBuildingClasses({nullptr, &camp, nullptr});
        for (BuildingClass* type : {&tavern, &church, &workshop}) {
            type->setDecayRate(0.001f);
        }
        // The order of these two calls matters: wood becomes slot 0 and planks slot 1, and store()
        // and the tests reach the slots by those indexes.
        workshop.addResourceSlot(
            game::map::ResourceSlotInfo(100.0f, resource("wood"), game::map::ResourceSlotInfo::Output));
        workshop.addResourceSlot(
            game::map::ResourceSlotInfo(100.0f, resource("planks"), game::map::ResourceSlotInfo::Output));
    }
    // The hook is global and outlives a test. The one installed below captures a local vector by
    // reference, so it has to be gone before another test can trigger it.
    ~BanditFixture() override { varnholt::setLootShownHook(nullptr); }

    // With the default intention the controller still has to draw one in chooseTask; tests that
    // depend on fire or loot pass it here so that no draw decides.
    Unit* bandit(float x, float y, int intention = BanditController::IntentionNone)
    {
        Unit* unit = addUnit<BanditController>(x, y);
        bandits(unit).setIntention(intention);
        return unit;
    }
    BanditController& bandits(Unit* unit) { return controllerOf<BanditController>(unit); }
    // A workshop whose wood and planks slots hold the amounts.
    Building* store(int x, int y, float wood, float planks)
    {
        Building* building = place(workshop, x, y);
        building->getResourceSlots()[0]->getStock()->setClamped(wood);
        building->getResourceSlots()[1]->getStock()->setClamped(planks);
        return building;
    }

    // Writes the task alone into an empty chunk and returns the payload. The context is given the
    // map's objects, so a building the task refers to must be on the map by then.
    std::string saveTask(game::map::UnitTask& task)
    {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        game::map::TileMapSerializingContext saving(&game, map.getObjects());
        task.write(chunk, saving);
        return chunk.getData();
    }
    // Reverses saveTask: the bytes go into a chunk with the same tag and version, and the map's
    // objects are registered before loading so that saved references can be resolved. The result
    // belongs to the caller and is not added to the unit's task list.
    std::unique_ptr<game::map::UnitTask> loadTask(const std::string& bytes, Unit* unit)
    {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        chunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        return std::unique_ptr<game::map::UnitTask>(game::map::UnitTask::loadTask(chunk, unit, loading));
    }
    std::string saveController(Unit* unit)
    {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        game::map::TileMapSerializingContext saving(&game, map.getObjects());
        unit->getController()->write(unit, chunk, saving);
        return chunk.getData();
    }
    // Returns the loaded controller without attaching it to the unit. The caller has to own it or
    // pass it to setController.
    game::map::UnitController* loadController(const std::string& bytes, Unit* unit)
    {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        chunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        return game::map::UnitController::loadController(unit, chunk, loading);
    }
    // A loot task of the unit that has joined the raid on the building, its only target.
    BanditLootBuildingTask* joinLoot(Unit* unit, Building* building)
    {
        // The unit takes the task over through addTask, so tests use the returned pointer but
        // never delete it.
        auto* task = new BanditLootBuildingTask(unit);
        unit->addTask(task);
        EXPECT_TRUE(task->chooseTargetBuilding());
        EXPECT_EQ(task->getTargetBuilding(), building);
        // Calling the arrival directly skips the walk: the unit joins the raid and tries to
        // reserve its loot within this call, without a game update.
        task->onArrived(building, nullptr);
        return task;
    }
    // Game updates of dt until the condition holds, for at most 20 s of real time.
    bool runGameUntil(const std::function<bool()>& condition, float dt)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) {
                return true;
            }
            game.update(dt, dt);
            // Sleeping gives up the processor for a moment between updates, so work on other
            // threads can get on.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return condition();
    }
};

} // namespace

TEST_F(BanditFixture, TheIntentionDrawTakesLootTenTimesAsOftenAsFire)
{
    // r = u x 2^-32 x 11: fire while r is at most 1.
    const struct {
        double p;
        int intention;
    } cases[] = {{0.0, 1}, {1.0 / 11.0 - 1e-6, 1}, {1.0 / 11.0 + 1e-6, 2}, {0.5, 2}, {1.0 - 1e-9, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(BanditController::drawIntention(Draws::of(c.p)), c.intention) << c.p;
    }
    Unit* unit = bandit(5, 5);
    // 0.05 x 11 = 0.55, which is at most 1, so the controller must settle on fire.
    script({Draws::of(0.05)});
    // Only the side effect on the intention matters here. chooseTask may return null when there is
    // no target, and deleting null does nothing.
    delete unit->getController()->chooseTask(unit);
    EXPECT_EQ(bandits(unit).getIntention(), BanditController::IntentionFire) << "drawn once, when none";
}

// The flags are 64, and 32 is added to make 96 only when both conditions hold: the state is not 0
// and there is no home camp. State 0 without a camp and state 1 with one each fail a single
// condition and stay at 64.
TEST_F(BanditFixture, ABanditWithoutCampLeavesThePlayAreaOnlyOnceItNoLongerSneaks)
{
    Building* camp = place(this->camp, 20, 24);
    Unit* unit = bandit(5, 5);
    const struct {
        std::uint8_t state;
        bool camp;
        int flags;
    } cases[] = {{0, false, 64}, {0, true, 64}, {1, true, 64}, {1, false, 96}, {3, false, 96}};
    for (const auto& c : cases) {
        bandits(unit).setBanditState(nullptr, c.state);
        bandits(unit).setHomeCamp(c.camp ? camp : nullptr);
        EXPECT_EQ(unit->getPathFlags(), c.flags) << int(c.state) << " " << c.camp;
    }
    bandits(unit).setHomeCamp(camp);
    bandits(unit).setBanditState(unit, BanditController::Idle);
    // Demolition takes three steps: off the map, into the release queue, then destroyed. After the
    // last one the controller must not hold the old pointer, and since the flags depend on the
    // camp they change to 96 as well.
    map.removeObject(camp);
    map.releaseLater(camp);
    map.deleteReleased();
    EXPECT_EQ(bandits(unit).getHomeCamp(), nullptr) << "the demolished camp is forgotten";
    EXPECT_EQ(unit->getPathFlags(), 96);
}

// Both bandits get the notice, so that knocking out the first also shows that the withdrawal is
// tied to one unit. The second then leaves the sneak by winning, which removes its notice too but
// must not daze it.
TEST_F(BanditFixture, LeavingTheSneakWithdrawsTheDiscoveredNoticeAndAKnockOutDazes)
{
    Unit* unit = bandit(5, 5);
    Unit* other = bandit(6, 5);
    for (Unit* one : {unit, other}) {
        game.getTicketCenter()->postTicket(one, varnholt::BanditDiscoveredTicket::getInstance());
    }
    bandits(unit).onRaidHook(unit);
    EXPECT_EQ(bandits(unit).getBanditState(), BanditController::KnockedOut);
    EXPECT_FALSE(hasTicket(unit, varnholt::BanditDiscoveredTicket::getInstance()));
    EXPECT_TRUE(presentation.hasIcon(unit, varnholt::IconDazed));
    EXPECT_TRUE(hasTicket(other, varnholt::BanditDiscoveredTicket::getInstance())) << "its own notice only";
    bandits(other).setBanditState(other, BanditController::RaidWon);
    EXPECT_FALSE(hasTicket(other, varnholt::BanditDiscoveredTicket::getInstance()));
    EXPECT_FALSE(presentation.hasIcon(other, varnholt::IconDazed));

    // Clearing the icons imitates a presentation that has just been created for a loaded game. The
    // controller still knows its state, and onGameResumed has to rebuild the icon from it.
    presentation.icons.clear();
    unit->onGameResumed();
    EXPECT_TRUE(presentation.hasIcon(unit, varnholt::IconDazed))
        << "a loaded knocked-out bandit is dazed again";
}

// The church is a possible target as well, and it stands nearer to the bandit than the tavern
// does. Only the filter can keep it out of the choice.
TEST_F(BanditFixture, TheTargetFilterLimitsTheChoiceAndNothingToRaidMakesTheBanditFlee)
{
    place(church, 14, 14);
    Building* inn = place(tavern, 22, 14);
    Unit* unit = bandit(5, 5, BanditController::IntentionFire);
    bandits(unit).setTargetFilter("building_tavern");
    bandits(unit).setFleeTile(2, 3);
    // Five rounds make it unlikely that a filter without effect would pass by a lucky choice. Each
    // task is owned by the local pointer and never added to the unit, so the rounds do not build
    // on one another.
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<game::map::UnitTask> task(unit->getController()->chooseTask(unit));
        auto* raid = dynamic_cast<BanditRaidTask*>(task.get());
        ASSERT_NE(raid, nullptr);
        EXPECT_EQ(raid->getTargetBuilding(), inn);
        EXPECT_EQ(raid->getKind(), BanditController::IntentionFire);
    }
    // No building matches this filter, and giving up takes two calls: the first returns no task
    // but moves the bandit to Idle, and the second, made in that state, returns the flight to the
    // tile set above.
    bandits(unit).setTargetFilter("building_market");
    EXPECT_EQ(unit->getController()->chooseTask(unit), nullptr);
    EXPECT_EQ(bandits(unit).getBanditState(), BanditController::Idle);
    std::unique_ptr<game::map::UnitTask> flight(unit->getController()->chooseTask(unit));
    auto* flee = dynamic_cast<BanditFleeTask*>(flight.get());
    ASSERT_NE(flee, nullptr);
    EXPECT_EQ(flee->getTargetX(), 2);
    EXPECT_EQ(flee->getTargetY(), 3);
}

// The limit of ten applies to each slot, not to their sum: 9 + 9.9 = 18.9 is still too poor, while
// 9 and 10 is enough because the planks slot reaches exactly 10.
TEST_F(BanditFixture, OnlyBuildingsWithTenGoodsInALootableSlotAreLooted)
{
    Building* poor = store(14, 18, 9.0f, 9.9f);
    Unit* unit = bandit(5, 5, BanditController::IntentionLoot);
    EXPECT_FALSE(BanditLootBuildingTask::hasLoot(poor));
    EXPECT_EQ(unit->getController()->chooseTask(unit), nullptr);
    // The failed choice above has already made the bandit give up, so it has to be put back into
    // the sneak. Otherwise the next call would plan a flight instead of looking at the new
    // workshop.
    bandits(unit).setBanditState(nullptr, BanditController::Sneaking);
    Building* rich = store(22, 18, 9.0f, 10.0f);
    std::unique_ptr<game::map::UnitTask> task(unit->getController()->chooseTask(unit));
    auto* loot = dynamic_cast<BanditLootBuildingTask*>(task.get());
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->getTargetBuilding(), rich);
    EXPECT_EQ(loot->getKind(), BanditController::IntentionLoot);
    auto* fire = new varnholt::FireAction(rich);
    rich->addAction(fire);
    EXPECT_TRUE(loot->canStartRaid(rich)) << "a burning building can still be robbed";
}

TEST_F(BanditFixture, LootIsTheDrawnOrPresetAmountAtMostWhatNobodyElseReserved)
{
    game::map::TransportManager* transport = game.getTransportManager();
    Building* building = store(14, 18, 40.0f, 0.0f);
    game::map::ResourceSlot* wood = building->getResourceSlots()[0];

    // Drawn: 10 + floor(r x 50). The new raid may draw its gate first.
    Unit* drawn = bandit(4, 4);
    // Both draws are equal, so it does not matter whether the gate uses one up first. The loot is
    // 10 + floor(0.5 x 50) = 35, which leaves 40 - 35 = 5 unreserved.
    script({Draws::of(0.5), Draws::of(0.5)});
    BanditLootBuildingTask* task = joinLoot(drawn, building);
    // Drops a draw that may be left over, so that it cannot feed a later random choice.
    Draws::queue().clear();
    ASSERT_NE(task->getLoot(), nullptr);
    EXPECT_FLOAT_EQ(task->getLoot()->getAmount(), 35.0f);
    EXPECT_EQ(drawn->getReservation(), task->getLoot());
    EXPECT_FLOAT_EQ(wood->getUnreservedAmount(), 5.0f);
    // A reservation only sets goods aside; the stock itself still holds 40. After the release all
    // 40 are unreserved again for the next case.
    drawn->releaseReservation();

    // Preset: no more than the unreserved 25 either.
    Unit* carrier = bandit(3, 3);
    // Another unit sets 15 aside, leaving 40 - 15 = 25. The preset 30 is therefore cut to 25,
    // after which nothing is left unreserved for the third bandit.
    transport->reserveOutgoing(15.0f, wood, carrier);
    Unit* preset = bandit(5, 5);
    bandits(preset).setLootAmount(30);
    task = joinLoot(preset, building);
    ASSERT_NE(task->getLoot(), nullptr);
    EXPECT_FLOAT_EQ(task->getLoot()->getAmount(), 25.0f);

    // Nothing unreserved: no reservation, but the raid goes on.
    Unit* late = bandit(6, 6);
    bandits(late).setLootAmount(5);
    // joinLoot also expects the building to be chosen as a target, and it still is with every unit
    // of wood reserved, because the 40 have not left the stock. The lack of goods shows only on
    // arrival, as a null loot.
    task = joinLoot(late, building);
    EXPECT_EQ(task->getLoot(), nullptr);
    EXPECT_EQ(task->getRaidPhase(), RaidTask::Joined);
}

// Wood lies in the first slot and would be enough, so taking planks proves that the preference
// counts. The win moves 12 from the stock to the unit, 30 - 12 = 18, and reports them once through
// the hook.
TEST_F(BanditFixture, TheWinnerCarriesThePreferredGoodsOffAndTheLoserLetsThemGo)
{
    Building* building = store(14, 18, 20.0f, 30.0f);
    std::vector<std::pair<const game::eco::Resource*, float>> shown;
    varnholt::setLootShownHook([&shown](Building*, const game::eco::Resource* resource, float amount) {
        shown.emplace_back(resource, amount);
    });
    Unit* winner = bandit(4, 4);
    bandits(winner).setPreferredLoot(resource("planks"));
    bandits(winner).setLootAmount(12);
    BanditLootBuildingTask* task = joinLoot(winner, building);
    ASSERT_NE(task->getLoot(), nullptr);
    // The result is delivered by hand, so no fight has to be played out and no draw can decide it.
    task->onRaidResult(task->getRaid(), RaidTask::Won);
    EXPECT_EQ(bandits(winner).getBanditState(), BanditController::RaidWon);
    EXPECT_EQ(winner->getCarried().resource, resource("planks"));
    EXPECT_FLOAT_EQ(winner->getCarried().amount, 12.0f);
    EXPECT_FLOAT_EQ(building->getResourceSlots()[1]->getStock()->getAmount(), 18.0f);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0].second, 12.0f);
    EXPECT_EQ(task->getLoot(), nullptr);

    Unit* loser = bandit(5, 5);
    bandits(loser).setLootAmount(12);
    task = joinLoot(loser, building);
    ASSERT_NE(task->getLoot(), nullptr);
    task->onRaidResult(task->getRaid(), RaidTask::Lost);
    EXPECT_EQ(bandits(loser).getBanditState(), BanditController::KnockedOut);
    EXPECT_EQ(loser->getReservation(), nullptr);
    // The loser has no preferred goods and may have reserved either kind, so the slots are added
    // up: 20 wood and the 18 planks the winner left make 38, with nothing held back.
    EXPECT_FLOAT_EQ(building->getResourceSlots()[0]->getUnreservedAmount() +
                        building->getResourceSlots()[1]->getUnreservedAmount(),
                    38.0f);
    EXPECT_EQ(loser->getCarried().resource, nullptr);
}

// Saving, loading and saving again must give identical bytes, which shows any field that is read
// differently from how it was written. A field that is missing from the record would pass
// unnoticed, so some values are also compared through their getters.
TEST_F(BanditFixture, ControllerAndTasksRoundTripByteForByte)
{
    // The qualifier is needed because the new local hides the building class of the same name,
    // even within its own initializer.
    Building* camp = place(this->camp, 20, 24);
    Building* building = store(14, 18, 40.0f, 0.0f);
    Unit* unit = bandit(4, 4, BanditController::IntentionLoot);
    bandits(unit).setHomeCamp(camp);
    bandits(unit).setFleeTile(21, 25);
    bandits(unit).setTargetFilter("workshop");
    bandits(unit).setBanditState(unit, BanditController::Idle);
    const std::string controllerBytes = saveController(unit);
    Unit* copy = bandit(6, 6);
    std::unique_ptr<game::map::UnitController> loaded(loadController(controllerBytes, copy));
    // From here on this local hides the fixture's bandit() helper, so units have to be made before
    // it.
    auto* bandit = dynamic_cast<BanditController*>(loaded.get());
    ASSERT_NE(bandit, nullptr);
    EXPECT_EQ(bandit->getHomeCamp(), camp);
    EXPECT_EQ(bandit->getTargetFilter(), "workshop");
    EXPECT_EQ(bandit->getBanditState(), BanditController::Idle);
    // Ownership passes from the smart pointer to the unit. The copy then has to save the same
    // bytes, although it is a different unit on a different tile.
    copy->setController(loaded.release());
    EXPECT_EQ(saveController(copy), controllerBytes);

    // The tasks live on the stack and never join the unit's task list, since only their records
    // are of interest.
    BanditRaidTask walking(unit, BanditController::IntentionFire, building, nullptr);
    const std::string walkingBytes = saveTask(walking);
    auto loadedWalk = loadTask(walkingBytes, unit);
    ASSERT_NE(dynamic_cast<BanditRaidTask*>(loadedWalk.get()), nullptr);
    EXPECT_EQ(saveTask(*loadedWalk), walkingBytes);
    EXPECT_EQ(static_cast<BanditRaidTask*>(loadedWalk.get())->getTargetBuilding(), building);

    BanditFleeTask flight(unit, 21, 25);
    const std::string flightBytes = saveTask(flight);
    auto loadedFlight = loadTask(flightBytes, unit);
    ASSERT_NE(dynamic_cast<BanditFleeTask*>(loadedFlight.get()), nullptr);
    EXPECT_EQ(saveTask(*loadedFlight), flightBytes);
}

TEST_F(BanditFixture, ALootTaskLoadedInTheRaidMakesItsReservationAgainOnlyWhenEverythingResolves)
{
    Building* building = store(14, 18, 40.0f, 0.0f);
    Unit* unit = bandit(4, 4);
    bandits(unit).setLootAmount(20);
    BanditLootBuildingTask* task = joinLoot(unit, building);
    ASSERT_NE(task->getLoot(), nullptr);
    const std::string bytes = saveTask(*task);
    // The record was taken while 20 were reserved. They are given back before loading, so that the
    // unreserved amount goes from 40 to 20 only if the loaded task makes the reservation itself.
    unit->releaseReservation();
    game::map::ResourceSlot* wood = building->getResourceSlots()[0];
    ASSERT_FLOAT_EQ(wood->getUnreservedAmount(), 40.0f);

    auto loaded = loadTask(bytes, unit);
    auto* copy = dynamic_cast<BanditLootBuildingTask*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRaid(), task->getRaid()) << "re-linked to the raid that lists the unit";
    ASSERT_NE(copy->getLoot(), nullptr);
    EXPECT_EQ(unit->getReservation(), copy->getLoot());
    EXPECT_FLOAT_EQ(wood->getUnreservedAmount(), 20.0f);
    EXPECT_EQ(saveTask(*copy), bytes);
    unit->releaseReservation();

    // The slot index is the record's last two bytes: 0xFFFF (or any index the building lacks)
    // loads without a reservation, which saves as no reservation.
    for (const char index : {'\xFF', '\x07'}) {
        // The low byte comes first, so the pairs read as 0xFFFF and as 7, and the workshop here
        // has only slots 0 and 1. The rest of the record stays intact, so the task itself must
        // still load.
        std::string damaged = bytes;
        damaged[damaged.size() - 2] = index;
        damaged[damaged.size() - 1] = index == '\xFF' ? '\xFF' : '\0';
        auto without = loadTask(damaged, unit);
        auto* bare = dynamic_cast<BanditLootBuildingTask*>(without.get());
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(bare->getLoot(), nullptr);
        EXPECT_EQ(unit->getReservation(), nullptr);
        EXPECT_FLOAT_EQ(wood->getUnreservedAmount(), 40.0f);
        // The new record is compared with its own reload, not with the damaged bytes, because
        // index 7 is not written back.
        const std::string again = saveTask(*bare);
        auto reloaded = loadTask(again, unit);
        EXPECT_EQ(saveTask(*reloaded), again);
    }
}

// Nothing is called by hand here: the controller chooses the task, and game updates carry the unit
// through the walk, the raid and the flight. The preset loot gives exact figures, 15 carried off
// and 40 - 15 = 25 left.
TEST_F(BanditFixture, ALooterWalksInWinsTheRaidAndFleesOffTheMap)
{
    Building* building = store(20, 20, 40.0f, 0.0f);
    Unit* unit = bandit(12, 20, BanditController::IntentionLoot);
    bandits(unit).setFleeTile(8, 20);
    bandits(unit).setLootAmount(15);
    ASSERT_TRUE(runGameUntil([&] { return RaidAction::findRaidAction(building) != nullptr; }, 0.1f));
    RaidAction* raid = RaidAction::findRaidAction(building);
    EXPECT_EQ(raid->getKind(), RaidAction::KindLoot);
    ASSERT_TRUE(
        runGameUntil([&] { return bandits(unit).getBanditState() == BanditController::RaidWon; }, 1.0f));
    EXPECT_FLOAT_EQ(unit->getCarried().amount, 15.0f);
    EXPECT_FLOAT_EQ(building->getResourceSlots()[0]->getStock()->getAmount(), 25.0f);
    // The flight ends with the unit off the map and deleted.
    ASSERT_TRUE(runGameUntil([&] { return map.getUnits().empty() && map.getReleaseQueue().empty(); }, 0.25f));
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(listener.heard[0].succeeded);
    EXPECT_EQ(listener.heard[0].side, "bandits");
}

TEST_F(BanditFixture, ABanditInALootRaidRoundTripsWithItsUnitAndACutRecordFailsCleanly)
{
    Building* building = store(14, 18, 40.0f, 0.0f);
    Unit* unit = bandit(4, 4, BanditController::IntentionLoot);
    bandits(unit).setLootAmount(20);
    BanditLootBuildingTask* task = joinLoot(unit, building);
    // Makes the loot task the unit's current one, so that the save covers a task in progress, not
    // one still waiting.
    unit->startNextTask();
    ASSERT_EQ(unit->getCurrentTask(), task);
    game::map::TileMapSerializingContext saving(&game, map.getObjects());
    std::unique_ptr<game::DataChunk> saved(unit->save(saving));
    ASSERT_NE(saved, nullptr);
    const std::string bytes = saved->getData();
    unit->releaseReservation();

    // Loads into a blank unit that is not on the map and returns whether the load succeeded. A
    // fresh context is built for each call, so nothing carries over between the many attempts
    // below.
    auto load = [this](const std::string& data, Unit& into) {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        chunk.getPayload().write(data.data(), static_cast<std::streamsize>(data.size()));
        game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        return into.load(chunk, loading);
    };
    {
        // The inner scope ends the copy's life on purpose: while it exists 20 of the 40 are
        // reserved, and its destruction has to bring the unreserved amount back to 40.
        Unit copy;
        ASSERT_TRUE(load(bytes, copy));
        ASSERT_NE(copy.getReservation(), nullptr) << "the loot is reserved again";
        EXPECT_FLOAT_EQ(building->getResourceSlots()[0]->getUnreservedAmount(), 20.0f);
        std::unique_ptr<game::DataChunk> again(copy.save(saving));
        EXPECT_EQ(again->getData(), bytes);
    }
    EXPECT_FLOAT_EQ(building->getResourceSlots()[0]->getUnreservedAmount(), 40.0f)
        << "the dropped unit gave its reservation back";
    // Tries every proper prefix, from the empty record to the one lacking just its last byte. Each
    // has to be refused, and the amount checked after the loop shows that no failed load left a
    // reservation behind.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Unit copy;
        EXPECT_FALSE(load(bytes.substr(0, cut), copy)) << "cut at " << cut;
    }
    EXPECT_FLOAT_EQ(building->getResourceSlots()[0]->getUnreservedAmount(), 40.0f);
}
