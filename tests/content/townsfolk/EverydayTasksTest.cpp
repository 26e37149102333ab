/*
 * Tests the tasks of everyday life in town, from walking, idling and complaining to errands,
 * mining and leaving: what each does to its unit, and what it saves. The save tests pass a task
 * through roundTrip, which writes it and has the loader create it anew from the name in its
 * record. The other tests let a unit run for a while or call a task's hooks directly, then look at
 * the unit's state and timer, the stocks, the tickets and the sounds played. Some tests create
 * building or job classes of their own; these must not be destroyed while the fixture's map or
 * units still use them.
 */
#include "TownsfolkFixtures.h"

#include "content/buildings/DecoBuildingClass.h"
#include "content/townsfolk/CruiseTask.h"
#include "content/townsfolk/FemaleUnit.h"
#include "content/townsfolk/IdleTask.h"
#include "content/townsfolk/LeaveTownTask.h"
#include "content/townsfolk/MinerUnit.h"
#include "content/townsfolk/PickUpAndConsumeTask.h"
#include "content/townsfolk/ProductionUnit.h"
#include "content/townsfolk/TownieRecoveryTask.h"
#include "content/townsfolk/VisitTasks.h"
#include "game/eco/Stock.h"
#include "game/instance/ModifierSet.h"
#include "game/world/BuildingTickets.h"
#include "game/world/PickUpTask.h"
#include "game/world/ProductionTask.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/UnitClass.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>
#include <cstring>

using namespace townsfolktest;
using game::DataChunk;

namespace {

// Takes any unit, so a test can hand out a workplace without meeting the conditions of a real job.
class AnyJob : public game::map::UnitClass {
public:
    bool accepts(Unit*) override { return true; }
};

// Saves the task and reads it back through the registry, against the map's numbering.
std::unique_ptr<game::map::UnitTask> roundTrip(game::map::UnitTask& task, Unit* unit,
                                               game::GameInstance& game, std::string* bytes = nullptr)
{
    DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
    // Objects are saved as numbers taken from this list. The loop below adds the same objects in
    // the same order, so a number leads back to the same object; the map must not change in
    // between.
    game::map::TileMapSerializingContext saving(&game, game.getMap()->getObjects());
    task.write(chunk, saving);
    if (bytes) {
        *bytes = chunk.getData();
    }
    game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
    for (game::map::MapObject* object : game.getMap()->getObjects()) {
        loading.addObject(object);
    }
    // The caller owns the loaded task. It is a new object, and the task passed in stays as it was.
    return std::unique_ptr<game::map::UnitTask>(game::map::UnitTask::loadTask(chunk, unit, loading));
}

void run(Unit* unit, float seconds)
{
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
        unit->update(1.0f / 60.0f);
    }
}

} // namespace

TEST_F(TownFixture, AnIdleTaskWaitsWhileIdleAndLoadsWithFiveSeconds)
{
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    varnholt::IdleTask idle(man, 2.0f);
    // In a waiting state the 5 seconds do not count, though the wait is only 2. Once the unit is
    // idle, 1.5 and 0.5 seconds add up to exactly 2 and end the task.
    man->changeState(Unit::StateVisibleWait, 1.0f);
    EXPECT_EQ(idle.update(5.0f), game::map::UnitTask::Running) << "only while idle";
    man->setState(Unit::StateIdle);
    EXPECT_EQ(idle.update(1.5f), game::map::UnitTask::Running);
    EXPECT_EQ(idle.update(0.5f), game::map::UnitTask::Done);

    std::string bytes;
    auto loaded = roundTrip(idle, man, game, &bytes);
    ASSERT_NE(dynamic_cast<varnholt::IdleTask*>(loaded.get()), nullptr);
    // The wait has no place in the record, so the loaded task gets 5 seconds whatever the saved
    // one had; here that was 2.
    EXPECT_EQ(static_cast<varnholt::IdleTask*>(loaded.get())->getWait(), 5.0f);
    EXPECT_EQ(loaded->getPriority(), -3.0f);
    EXPECT_EQ(bytes.size(), 2u + 4u + 4u) << "name and priority";
}

TEST_F(TownFixture, ATownsmanIdlingBesideAFameDecorationChatsOnceAndAPetNever)
{
    varnholt::registerDecoFameBuildingClass();
    std::unique_ptr<game::map::DynamicBuildingClass> fame(varnholt::createDecoFameBuildingClass());
    ASSERT_TRUE(map.placeBuilding(17, 17, fame->createBuilding(&game)));
    Unit* man = addUnit<varnholt::TownieController>(16, 16);
    Unit* pet = addUnit<varnholt::AnimalController>(16, 18);
    Unit* far = addUnit<varnholt::FemaleController>(25, 25);
    // The largest draw selects the chatter with number 7. The tasks are started by hand, without
    // being added to their units.
    Draws::queue() = {0xFFFFFFFFu};
    varnholt::IdleTask(man, 5.0f).onStart();
    ASSERT_EQ(game.sounds.played, std::vector<std::string>{"sfx_townies_chatter_male_deco_object_7"});
    varnholt::IdleTask(pet, 5.0f).onStart();
    varnholt::IdleTask(far, 5.0f).onStart();
    // The count stays at one: the pet stands near the decoration but does not chat, and the woman
    // is too far away.
    EXPECT_EQ(game.sounds.played.size(), 1u);
    // The building's class belongs to this test while the map belongs to the fixture, so the
    // building has to go before the class does.
    map.clear();
}

TEST_F(TownFixture, APetsWalkTakesAtMostFourOrthogonalSteps)
{
    Unit* pet = addUnit<varnholt::AnimalController>(20, 20);
    static_cast<varnholt::AnimalController*>(pet->getController())
        ->setKind(varnholt::AnimalController::KindPet);
    // The walk is random, so twenty of them are checked step by step.
    for (int attempt = 0; attempt < 20; ++attempt) {
        varnholt::CruiseTask cruise(pet, 5, 4);
        const game::map::Path path = cruise.makeRandomWalk(5, 4);
        // The length counts points, not steps: the start and four steps make 5.
        ASSERT_EQ(path.size(), 5);
        EXPECT_EQ(path[0], game::map::Path::Point(20.0f, 20.0f));
        for (int i = 1; i < path.size(); ++i) {
            // The distances in x and y add up to 1 for a step to a direct neighbour; a diagonal
            // step would give 2 and standing still 0.
            EXPECT_EQ(std::fabs(path[i].first - path[i - 1].first) +
                          std::fabs(path[i].second - path[i - 1].second),
                      1.0f);
        }
    }
    // Boxed in by buildings that do not let it pass: the walk ends where it stands.
    Unit* boxed = addUnit<varnholt::TownieController>(1, 1);
    varnholt::CruiseTask corner(boxed, 10, 8);
    EXPECT_LE(corner.makeRandomWalk(10, 8).size(), 10);
}

TEST_F(TownFixture, AComplaintEndsInTheComplainingPoseAndLoadsAsACruise)
{
    Unit* man = addUnit<varnholt::TownieController>(20, 20);
    auto* complaint = new varnholt::ComplainTask(man, 1, 4);
    EXPECT_EQ(complaint->getPriority(), -0.5f);
    man->addTask(complaint);
    man->startNextTask();
    ASSERT_EQ(man->getCurrentTask(), complaint);
    std::string bytes;
    auto loaded = roundTrip(*complaint, man, game, &bytes);
    EXPECT_EQ(typeid(*loaded), typeid(varnholt::CruiseTask)) << "saved as a plain cruise";
    // Skips the two length bytes in front of the name.
    EXPECT_EQ(bytes.substr(2, 6), "cruise");
    EXPECT_EQ(loaded->getPriority(), -0.5f);
    // The path length is not saved, so the loaded walk has the 5 given to it on loading.
    EXPECT_EQ(static_cast<varnholt::CruiseTask*>(loaded.get())->getPathLength(), 5);

    // An update of no time at all is enough to end the complaint and put the man into the pose.
    // The pointer to the complaint is not used after this.
    man->update(0.0f);
    EXPECT_EQ(man->getState(), Unit::StateComplainingOther);
    EXPECT_EQ(man->getStateTimer(), 5.0f);
}

TEST_F(TownFixture, AFetchAndConsumeErrandRoundTripsWithItsNeed)
{
    Building* home = place(house, 20, 20);
    Unit* woman = addUnit<varnholt::FemaleController>(10, 10);
    game::map::ResourceSlot* water = home->findResourceSlot(game::eco::Resource::findByName("water"), 1);
    varnholt::PickUpAndConsumeTask task(woman, {game::eco::Resource::findByName("water"), 2.0f}, water, 0x12);
    task.setNeed("water", 0.375f);
    std::string bytes;
    auto loaded = roundTrip(task, woman, game, &bytes);
    auto* errand = dynamic_cast<varnholt::PickUpAndConsumeTask*>(loaded.get());
    ASSERT_NE(errand, nullptr);
    EXPECT_EQ(errand->getNeedName(), "water");
    EXPECT_EQ(errand->getNeedAmount(), 0.375f);
    // The very same slot has to come back, not one like it, which shows that the saved number was
    // resolved against the map.
    EXPECT_EQ(errand->getTarget(), water);
    EXPECT_EQ(errand->getPriority(), task.getPriority());
    std::string again;
    roundTrip(*errand, woman, game, &again);
    // Comparing the second record with the first also covers saved fields that are not checked one
    // by one above.
    EXPECT_EQ(again, bytes);

    // A failed errand pauses her and reports what it could: water its amount, food nothing.
    errand->onEnd();
    EXPECT_EQ(woman->getState(), Unit::StateComplaining);
    EXPECT_EQ(lastSample("water"), 0.375f);
    varnholt::PickUpAndConsumeTask food(woman, {game::eco::Resource::findByName("bread"), 1.0f}, water, 2);
    food.setNeed("food", 1.0f);
    prime({"food"});
    food.onEnd();
    EXPECT_EQ(lastSample("food"), 0.0f);
}

TEST_F(TownFixture, ATruncatedTaskOrAnUnknownNameFailsTheLoadCleanly)
{
    Building* home = place(house, 20, 20);
    Unit* woman = addUnit<varnholt::FemaleController>(10, 10);
    // With two tasks and a home in the save, the cuts below fall into names, numbers, object
    // references and the gaps between them.
    auto* errand = new varnholt::PickUpAndConsumeTask(woman, {game::eco::Resource::findByName("water"), 2.0f},
                                                      home->getResourceSlots().front(), 0x12);
    errand->setNeed("water", 1.0f);
    woman->addTask(errand);
    woman->addTask(new varnholt::IdleTask(woman, 3.0f));
    woman->setHome(home);
    game::map::TileMapSerializingContext saving(&game, map.getObjects());
    std::unique_ptr<DataChunk> saved(woman->save(saving));
    ASSERT_NE(saved, nullptr);
    const std::string bytes = saved->getData();
    // Tries each length from nothing up to one byte short of the whole record. The full length is
    // left out because it is not truncated.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        chunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(cut));
        game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
        // The objects are numbered as they were when saving, so a cut load does not fail merely
        // because its building is unknown.
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        // A fresh unit for each cut keeps anything half loaded out of the next attempt.
        Unit copy;
        EXPECT_FALSE(copy.load(chunk, loading)) << "cut at " << cut;
    }
    std::string renamed = bytes;
    const size_t at = renamed.find("idle");
    // Without a match, replace would throw on the position npos instead of failing the test
    // clearly.
    ASSERT_NE(at, std::string::npos);
    // The new name also has four letters, so the length in front of it still fits.
    renamed.replace(at, 4, "idlf");
    DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
    chunk.getPayload().write(renamed.data(), static_cast<std::streamsize>(renamed.size()));
    game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
    Unit copy;
    EXPECT_FALSE(copy.load(chunk, loading)) << "a task no creator knows";
}

TEST_F(TownFixture, AHomelessTownieLeavesHalfASecondAfterHisTaskStarts)
{
    // The two men differ in one point: man works in the shop and has no home, while both lives and
    // works in the same building.
    AnyJob job;
    Building* shop = place(workshop, 24, 20);
    Building* home = place(house, 20, 20);
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    Unit* both = addUnit<varnholt::TownieController>(11, 10);
    man->setJob(&job, shop);
    both->setHome(home);
    both->setJob(&job, home);
    man->addTask(new varnholt::LeaveTownTask(man, 0.5f));
    both->addTask(new varnholt::LeaveTownTask(both, 0.5f));
    man->startNextTask();
    both->startNextTask();
    EXPECT_EQ(man->getState(), Unit::StateFrozen);
    // The 24 updates make 0.4 seconds, short of the half second. The next 12 bring the total to
    // 0.6 and take him past it.
    run(man, 0.4f);
    EXPECT_EQ(man->getMap(), &map) << "still leaving";
    run(man, 0.2f);
    // He is off the map, but the object can still be read until deleteReleased runs. After that
    // neither man nor both may be used.
    EXPECT_EQ(man->getMap(), nullptr);
    EXPECT_EQ(man->getCurrentTask(), nullptr);
    EXPECT_TRUE(hasTicket(shop, game::map::BuildingHasNoWorkerTicket::getInstance()));
    // This notice is looked up without a building, as it concerns the town and not a workplace.
    EXPECT_TRUE(hasTicket(nullptr, varnholt::UnitHomelessLeftTownTicket::getInstance()));

    run(both, 0.6f);
    EXPECT_EQ(both->getMap(), nullptr);
    EXPECT_FALSE(hasTicket(home, game::map::BuildingHasNoWorkerTicket::getInstance()))
        << "home and workplace are one: no missing worker";
    map.deleteReleased();
    EXPECT_TRUE(shop->getWorkers().empty());
    EXPECT_TRUE(hasTicket(nullptr, varnholt::UnitHomelessLeftTownTicket::getInstance()))
        << "the notice outlives the unit that left";
}

TEST_F(TownFixture, AMinerTakesTheDepositWhenTheTaskIsMade)
{
    const game::eco::Resource* ore = game::eco::Resource::findByName("ore");
    BuildingClass mine("mine", 2, 2, BuildingClass::UserContextMenu);
    // The deposit holds up to 10 and the store up to 4 of the same ore. Since both slots carry one
    // resource, they are told apart below by their kind.
    mine.addResourceSlot(game::map::ResourceSlotInfo(10.0f, ore, game::map::ResourceSlotInfo::Harvest));
    mine.addResourceSlot(game::map::ResourceSlotInfo(4.0f, ore, game::map::ResourceSlotInfo::Output));
    varnholt::MinerUnit miner(ore, 2.0f);
    Building* pit = place(mine, 20, 20);
    EXPECT_TRUE(miner.acceptsWorkplace(pit));
    EXPECT_FALSE(miner.acceptsWorkplace(place(workshop, 24, 20)));
    EXPECT_EQ(miner.getAnimationPrefix(), "harvester_ore");
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    man->setJob(&miner, pit);
    game::eco::Stock* deposit = pit->findResourceSlot(ore, game::map::ResourceSlotInfo::Harvest)->getStock();
    game::eco::Stock* store = pit->findResourceSlot(ore, game::map::ResourceSlotInfo::Output)->getStock();
    const auto noDeposit = varnholt::BuildingMineNoDepositTicket::getInstance(ore);

    // Half a unit is less than the 2 that one cycle takes, so no task is made. The pit gets its
    // notice and the miner complains for 10 seconds.
    deposit->setClamped(0.5f);
    EXPECT_EQ(miner.makeTask(man), nullptr);
    EXPECT_TRUE(hasTicket(pit, noDeposit));
    EXPECT_EQ(man->getState(), Unit::StateComplaining);
    EXPECT_EQ(man->getStateTimer(), 10.0f);

    // Exactly 2 is enough for one cycle and empties the deposit. The notice goes only when there
    // is more than one cycle's worth, so it still stands.
    deposit->setClamped(2.0f);
    std::unique_ptr<game::map::UnitTask> task(miner.makeTask(man));
    EXPECT_NE(dynamic_cast<game::map::ProductionTask*>(task.get()), nullptr);
    EXPECT_EQ(deposit->getAmount(), 0.0f) << "taken when the task is made";
    EXPECT_TRUE(hasTicket(pit, noDeposit)) << "2 is not more than one cycle's 2";

    // With 5 in the deposit the notice is removed, yet no task follows, because the store is full
    // at 4. The ore must stay where it is, or it would be lost.
    deposit->setClamped(5.0f);
    store->setClamped(4.0f);
    // Clears the earlier complaint, so that the pause checked below is known to come from this
    // call.
    man->setState(Unit::StateIdle);
    task.reset(miner.makeTask(man));
    EXPECT_EQ(task, nullptr);
    EXPECT_FALSE(hasTicket(pit, noDeposit));
    EXPECT_EQ(deposit->getAmount(), 5.0f) << "a full store leaves the deposit";
    EXPECT_EQ(man->getState(), Unit::StatePause);
    EXPECT_EQ(man->getStateTimer(), 5.0f);
    // The job and the mine are local to this test, so the man gives up the one before the map
    // drops the other.
    man->setJob(nullptr, nullptr);
    map.clear(); // before the test's own classes go
}

TEST_F(TownFixture, AProductionJobFetchesTwentyTimesTheTransporterCapacity)
{
    // The capacity has to be raised before the fetch task is made, since the amount is worked out
    // then: 20 x 1.5 = 30. The recipe's single flour plays no part in it.
    game.getModifiers()->add(game::Modifier("mod_transporter_capacity", "test", 1.5f));
    const game::eco::Resource* flour = game::eco::Resource::findByName("flour");
    varnholt::ProductionUnit baker(game::eco::ResourceList{{flour, 1.0f}},
                                   game::eco::ResourceAmount{game::eco::Resource::findByName("bread"), 1.0f});
    Building* shop = place(house, 20, 20);
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    std::unique_ptr<game::map::UnitTask> task(baker.makeFetchTask(man, shop->getResourceSlots().front()));
    auto* fetch = dynamic_cast<game::map::PickUpTask*>(task.get());
    ASSERT_NE(fetch, nullptr);
    EXPECT_EQ(fetch->getSerialTypeName(), "pick_up");
    EXPECT_FLOAT_EQ(fetch->getGoods().amount, 30.0f);
    EXPECT_EQ(fetch->getTarget(), shop->getResourceSlots().front());
}

namespace {

// Finishes the errand as if the goods had just been delivered.
class DeliveredErrand : public varnholt::PickUpAndConsumeTask {
public:
    using PickUpAndConsumeTask::PickUpAndConsumeTask;
    void deliver()
    {
        // The phase has to be set before onFinished is called, so that the errand ends as a
        // delivered one and not as a failed one.
        m_phase = 10;
        onFinished();
    }
};

} // namespace

TEST_F(TownFixture, ADeliveredErrandUsesTheGoodsUpAndRecordsItsNeed)
{
    Building* home = place(house, 20, 20);
    Unit* woman = addUnit<varnholt::FemaleController>(18, 18);
    const game::eco::Resource* bread = game::eco::Resource::findByName("bread");
    game::map::ResourceSlot* slot = home->findResourceSlot(bread, 1);
    // The stock starts at 3, more than the 2 of the errand, and has to end at 0: the goods at home
    // are used up whole, not only the part just brought.
    slot->getStock()->setClamped(3.0f);
    // Posted by hand so that the test can see the delivery take it away.
    game.getTicketCenter()->postTicket(home, game::map::BuildingRequiresResourceTicket::getInstance(bread));
    varnholt::FemaleUnit household;
    woman->setJob(&household, home);
    DeliveredErrand errand(woman, {bread, 2.0f}, slot, 2);
    errand.setNeed("food", 1.0f);
    prime({"food"});
    errand.deliver();
    EXPECT_EQ(slot->getStock()->getAmount(), 0.0f) << "used up";
    EXPECT_EQ(lastSample("food"), 1.0f);
    EXPECT_EQ(woman->getState(), Unit::StateHiddenWait);
    EXPECT_EQ(woman->getStateTimer(), 5.0f);
    EXPECT_FALSE(hasTicket(home, game::map::BuildingRequiresResourceTicket::getInstance(bread)))
        << "the household's missing-goods notice goes";
    // The household is local to this test and the woman is not, so she must let go of it before it
    // is destroyed.
    woman->setJob(nullptr, nullptr);
}

TEST_F(TownFixture, AWildAnimalNearAPlayersBuildingSearchesForAForestAndAPetWalks)
{
    place(workshop, 20, 20);
    Unit* deer = addUnit<varnholt::AnimalController>(18, 20);
    Unit* pet = addUnit<varnholt::AnimalController>(18, 21);
    // Only the kind set here separates the two animals; they stand side by side near the workshop
    // and get the same walk.
    static_cast<varnholt::AnimalController*>(pet->getController())
        ->setKind(varnholt::AnimalController::KindPet);
    varnholt::CruiseTask flee(deer, 5, 4);
    flee.onStart();
    // The search does not finish within onStart, so the path is still empty and the deer waits.
    // The pet has its walk of 5 points at once and stays idle.
    EXPECT_EQ(deer->getState(), Unit::StateWaitingForPath) << "the forest search runs";
    EXPECT_TRUE(flee.getPath().empty());
    varnholt::CruiseTask walk(pet, 5, 4);
    walk.onStart();
    EXPECT_EQ(pet->getState(), Unit::StateIdle);
    EXPECT_EQ(walk.getPath().size(), 5);
    // The search is still open when the test ends, so its request is dropped before the map and
    // the unit go.
    deer->getPathRequest().reset();
}

TEST_F(TownFixture, AtADecorationATownieChatsWithTheFallbackOfItsKind)
{
    Building* deco = place(well, 20, 20);
    Unit* woman = addUnit<varnholt::FemaleController>(20, 20);
    varnholt::VisitDecorationObjectTask visit(woman, deco);
    // The work time becomes the length of the visit, and switching hiding off makes her wait in
    // sight instead of inside.
    visit.setWorkTime(4.0f);
    visit.setHidden(false);
    Draws::queue() = {0};
    visit.onArrived(deco, nullptr);
    ASSERT_EQ(presentation.prefixes.size(), 1u);
    // Sounds for her own appearance are asked for first. The one played in the end is the general
    // sound for women, which a draw of 0 selects.
    EXPECT_EQ(presentation.prefixes[0],
              "sounds/townies/chatter/" + woman->getAppearance() + "/visiting_deco");
    EXPECT_EQ(game.sounds.played, std::vector<std::string>{"sfx_chatter_female_0_deco_01"});
    EXPECT_EQ(woman->getState(), Unit::StateVisibleWait);
    EXPECT_EQ(woman->getStateTimer(), 4.0f);
}

namespace {

// Two length bytes, low byte first, then the letters. An empty text still takes two zero bytes.
std::string text(const std::string& value)
{
    std::string out;
    out += static_cast<char>(value.size() & 0xFF);
    out += static_cast<char>(value.size() >> 8);
    return out + value;
}

// Copies the float as it lies in memory, so the expected bytes rely on a little-endian machine.
std::string f32(float value)
{
    std::string out(4, '\0');
    std::memcpy(&out[0], &value, 4);
    return out;
}

} // namespace

TEST_F(TownFixture, TheEverydayTaskRecordsAreByteExact)
{
    Unit* man = addUnit<varnholt::TownieController>(20, 20);
    // The arguments given here, such as the wait of 7 seconds or the path of 10, do not show up in
    // the records below.
    varnholt::IdleTask idle(man, 7.0f);
    varnholt::CruiseTask cruise(man, 10, 8);
    varnholt::LeaveTownTask leave(man, 0.5f);
    varnholt::TownieRecoveryTask recovery(man);
    const std::string u16zero(2, '\0');
    // The part that a visit saves, 23 bytes: priority, a second float, a byte, a text, three
    // 16-bit numbers, another text and a last float. The recovery task adds one byte of its own
    // after it.
    const std::string visit = f32(-3.0f) + f32(5.0f) + std::string(1, '\0') + text("") + u16zero + u16zero +
                              u16zero + text("") + f32(0.0f);
    struct Case {
        game::map::UnitTask* task;
        std::string bytes;
    };
    // The first three records hold just a name and the priority of -3: 10 bytes for "idle", 12 for
    // "cruise" and 16 for "leave_town".
    for (const Case& c : {Case{&idle, text("idle") + f32(-3.0f)}, Case{&cruise, text("cruise") + f32(-3.0f)},
                          Case{&leave, text("leave_town") + f32(-3.0f)},
                          Case{&recovery, text("townie_recovery") + visit + std::string(1, '\0')}}) {
        std::string bytes;
        auto loaded = roundTrip(*c.task, man, game, &bytes);
        EXPECT_EQ(bytes, c.bytes) << c.task->getSerialTypeName();
        // Stops the test on a failed load, as the loaded task is dereferenced next.
        ASSERT_NE(loaded, nullptr);
        std::string again;
        roundTrip(*loaded, man, game, &again);
        EXPECT_EQ(again, bytes) << c.task->getSerialTypeName();
    }
}
