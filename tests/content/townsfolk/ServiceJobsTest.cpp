// The firefighters, carpenters and medici: which fires and repairs they take on, what a water
// throw, a repair step and a treatment do, and the records of their tasks, damaged ones included.
#include "TownsfolkFixtures.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/Carpentry.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/FireFighting.h"
#include "content/townsfolk/MedicusCure.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "game/instance/ProfileProperties.h"
#include "game/world/BuildingTickets.h"
#include "game/world/PickUpTask.h"
#include "game/world/TileMapSerializing.h"
#include "platform/chunks/DataChunk.h"
#include "platform/chunks/GameExceptions.h"

namespace {

using namespace townsfolktest;
using game::DataChunk;
using varnholt::FireAction;

// Shared ground for the service job tests: three building types, one job object per trade, and
// helpers that place workers, light fires, fill the stores and pass a task through its saved form.
// The types and jobs are members because placed buildings and units point to them, so they have to
// live until the destructor has cleared the map.
struct JobsFixture : TownFixture {
    JobsFixture()
    {
        // Each type carries a "carpenter" slot, because the tests below use that one slot as the
        // target of fire tasks as well as of repairs. The slot's owner is filled in by hand before
        // the slot is added.
        for (BuildingClass* type : {&hut, &station, &yard}) {
            type->setDecayRate(0.001f);
            auto* slot = new game::map::VisitorSlotInfo("carpenter");
            slot->owner = type;
            type->addVisitorSlot(slot);
        }
        // With a range of 6, a station at (18,18) covers huts 4 or 5 tiles away, such as (22,18)
        // and (18,23), but not one 10 tiles away at (28,18).
        station.setInfluenceRange(6);
        // These costs are scaled by the durability a step restores: a step of 0.2 counts 0.2 of
        // the 10 wood and 0.2 of the 2 stone before rounding.
        hut.addRepairCost(game::eco::Resource::findByName("wood"), 10.0f);
        hut.addRepairCost(game::eco::Resource::findByName("stone"), 2.0f);
        game.getTypes()->addPackage("jobs",
                                    game::TypesList::makeUnownedPackage("jobs", {&hut, &station, &yard}));
    }
    // The units give up their jobs when the map goes: before the jobs do.
    ~JobsFixture() override { map.clear(); }

    // Puts a townie on the tile of his workplace and gives him the job, so a test that wants him
    // elsewhere moves him afterwards. The map keeps the unit; the pointer is only for use by the
    // test.
    Unit* worker(game::map::UnitClass& job, Building* workplace)
    {
        Unit* unit = addUnit<varnholt::TownieController>(static_cast<float>(workplace->getTileX()),
                                                         static_cast<float>(workplace->getTileY()));
        unit->setJob(&job, workplace);
        return unit;
    }
    // Gives the building a fire and then forces its state, which lets a test start at any stage
    // without running the fire's own progress. The building holds the action; the caller uses the
    // pointer to read or change it and must not delete it.
    FireAction* burn(Building* building, int state)
    {
        auto* fire = new FireAction(building);
        building->addAction(fire);
        fire->state = state;
        return fire;
    }
    // Takes the first slot without a check, so it suits only buildings that have one. The three
    // types of this fixture get theirs in the constructor.
    static game::map::VisitorSlot* repairSlot(Building* building)
    {
        return building->getVisitorSlots().front();
    }
    // The capacity is raised and recomputed before the amount is set, because the amount goes
    // through a clamped setter and needs the room.
    void stock(const char* name, float amount)
    {
        const auto yardStock = game.getGlobalStock()->getStockyard();
        yardStock->setBaseCapacity(1000.0f);
        yardStock->updateCapacity();
        game.getGlobalStock()->getStock(game::eco::Resource::findByName(name))->setClamped(amount);
    }
    float stockOf(const char* name)
    {
        return game.getGlobalStock()->getStock(game::eco::Resource::findByName(name))->getAmount();
    }
    // Writes the task and reads it back through the registry against the map's numbering.
    std::unique_ptr<game::map::UnitTask> roundTrip(game::map::UnitTask& task, Unit* unit, std::string* bytes)
    {
        // The chunk carries the tag and version of a unit's record, and load() reads with that
        // same version. The bytes are handed out through the pointer, which must not be null, so
        // that a test can compare or damage them.
        DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        game::map::TileMapSerializingContext saving(&game, map.getObjects());
        task.write(chunk, saving);
        *bytes = chunk.getData();
        return load(chunk, unit);
    }
    // Registers the map's objects in the same order in which roundTrip() hands them to the saving
    // context, so that object references in the record resolve to the same buildings. Objects must
    // therefore not be added or removed between writing and loading. The caller owns the task that
    // comes back.
    std::unique_ptr<game::map::UnitTask> load(DataChunk& chunk, Unit* unit)
    {
        game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        return std::unique_ptr<game::map::UnitTask>(game::map::UnitTask::loadTask(chunk, unit, loading));
    }

    BuildingClass hut{"hut", 1, 1, BuildingClass::UserContextMenu};
    BuildingClass station{"building_firestation", 2, 2, BuildingClass::UserContextMenu};
    BuildingClass yard{"building_carpenter", 2, 2, BuildingClass::UserContextMenu};
    varnholt::FirefighterUnit firefighter;
    varnholt::CarpenterUnit carpenter;
    // A treatment uses 1 herb: in the medicus test a stock of 3 falls to 2, and a stock of 0.5 is
    // too little.
    varnholt::MedicusUnit medicus{{game::eco::Resource::findByName("herbs"), 1.0f}};
};

TEST_F(JobsFixture, FirefightersTakeTheFiresInRangeThatNobodyElseFights)
{
    varnholt::FirefighterUnit& job = firefighter;
    Building* base = place(station, 18, 18);
    Building* near = place(hut, 22, 18);
    Building* other = place(hut, 18, 23);
    Building* far = place(hut, 28, 18);
    Building* smouldering = place(hut, 16, 22);
    Unit* first = worker(job, base);
    // The second man is there to claim a fire later, so that the first man's list can be seen to
    // shrink.
    Unit* second = worker(job, base);
    for (Building* building : {near, other, far}) {
        burn(building, FireAction::Burning);
    }
    burn(smouldering, FireAction::Smouldering);
    EXPECT_EQ(
        varnholt::FirefighterUnit::findFireSlots(first),
        (std::vector<game::map::VisitorSlot*>{repairSlot(near), repairSlot(other), repairSlot(smouldering)}))
        << "any active fire in range, in map order";

    // The unit takes over the task, and startNextTask() makes it the current one. From then on the
    // hut at (22,18) drops out of the first man's list, while the other two fires stay.
    auto* fighting = new varnholt::VisitFireTask(second);
    fighting->setTargetSlot(repairSlot(near));
    second->addTask(fighting);
    second->startNextTask();
    EXPECT_EQ(varnholt::FirefighterUnit::findFireSlots(first),
              (std::vector<game::map::VisitorSlot*>{repairSlot(other), repairSlot(smouldering)}))
        << "a fire another firefighter targets";

    // A fire at the workplace replaces the list rather than heading it: the two remaining huts
    // still burn but are no longer returned.
    burn(base, FireAction::Burning);
    EXPECT_EQ(varnholt::FirefighterUnit::findFireSlots(first),
              std::vector<game::map::VisitorSlot*>{repairSlot(base)})
        << "the station's own fire first";
    // makeUrgentTask() hands over a task that the caller must delete, hence the unique_ptr.
    std::unique_ptr<game::map::UnitTask> urgent(job.makeUrgentTask(first));
    EXPECT_NE(dynamic_cast<varnholt::VisitFireTask*>(urgent.get()), nullptr);
    // The station still burns here, so the null result comes from the man's state alone.
    first->changeState(Unit::StateVisibleWork, 5.0f);
    EXPECT_EQ(job.makeUrgentTask(first), nullptr) << "never while working";
}

TEST_F(JobsFixture, AThrowLowersTheFireAndAFireOutEndsTheTask)
{
    varnholt::FirefighterUnit& job = firefighter;
    Building* base = place(station, 18, 18);
    Building* target = place(hut, 22, 18);
    FireAction* fire = burn(target, FireAction::Burning);
    fire->progress = 0.6f;
    Unit* man = worker(job, base);
    // He stands two tiles from the hut and starts in stage 4, the throwing stage, so the first
    // update throws at once without fetching water or walking.
    man->setPosition(20.0f, 18.0f);
    varnholt::VisitFireTask task(man);
    task.setTargetSlot(repairSlot(target));
    task.setFireStage(4);
    const game::eco::Resource* water = game::eco::Resource::findByName("water");
    man->setCarried({water, 1.0f});

    // One throw takes 0.5 off the progress, 0.6 to 0.1, and uses up the 1 water he carries. The
    // fire still burns, so the task falls back to stage 1.
    EXPECT_EQ(task.update(0.0f), game::map::UnitTask::Running);
    EXPECT_FLOAT_EQ(fire->progress, 0.1f);
    EXPECT_EQ(man->getState(), Unit::StateVisibleWork);
    EXPECT_EQ(man->getActionName(), "firefight");
    EXPECT_EQ(man->getDirection(), 7) << "left of the building's last column";
    EXPECT_EQ(task.getFireStage(), 1) << "out of water: fetch more";
    EXPECT_EQ(man->getCarried().resource, nullptr);

    // The working state is ended by hand, as only the task is updated here. Water and stage are
    // set again to skip the second trip.
    man->setState(Unit::StateIdle);
    man->setCarried({water, 1.0f});
    task.setFireStage(4);
    // Only 0.1 is left and a throw takes 0.5, so this one puts the fire out and moves the task to
    // stage 5.
    task.update(0.0f);
    EXPECT_EQ(fire->state, FireAction::Extinguished);
    EXPECT_EQ(task.getFireStage(), 5);
    man->setState(Unit::StateIdle);
    // The throw that ends the fire does not end the task: that takes one more update, once the man
    // is idle again.
    EXPECT_EQ(task.update(0.0f), game::map::UnitTask::Done);
}

TEST_F(JobsFixture, AFireTaskRecordRoundTripsAndASlotThatLeftItsBuildingLoadsAsNoTarget)
{
    varnholt::FirefighterUnit& job = firefighter;
    Building* base = place(station, 18, 18);
    Building* target = place(hut, 22, 18);
    Unit* man = worker(job, base);
    varnholt::VisitFireTask task(man);
    task.setTargetSlot(repairSlot(target));
    task.setFireStage(3);
    std::string bytes;
    std::unique_ptr<game::map::UnitTask> copy = roundTrip(task, man, &bytes);
    auto* loaded = dynamic_cast<varnholt::VisitFireTask*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getFireStage(), 3);
    EXPECT_EQ(loaded->getTargetSlot(), repairSlot(target));
    // Writing the loaded task again must give the same bytes, which would show a field that is
    // written but not restored, even one without a getter checked above.
    std::string again;
    roundTrip(*loaded, man, &again);
    EXPECT_EQ(again, bytes);

    // A slot no longer among its building's slots is written as 0xFFFF.
    game::map::VisitorSlotInfo strayInfo("carpenter");
    // The stray slot names the hut as its building but was not added to the hut's slots, so
    // looking it up there finds no index. Its info is declared first because the slot points to
    // it.
    game::map::VisitorSlot stray(&strayInfo, target);
    task.setTargetSlot(&stray);
    std::unique_ptr<game::map::UnitTask> orphan = roundTrip(task, man, &bytes);
    ASSERT_NE(orphan, nullptr);
    // The slot index is the last field of the record, two bytes long. The damaged record below
    // relies on that position.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\xFF\xFF", 2));
    EXPECT_EQ(static_cast<varnholt::VisitFireTask*>(orphan.get())->getTargetSlot(), nullptr);

    // Any other index beyond the building's slots is a damaged record, refused as a save's
    // record is refused, which the map loader catches.
    std::string damaged = bytes;
    // Index 5, low byte first. The hut has one slot, so 0 is the only index that names one.
    damaged[damaged.size() - 2] = 5;
    damaged[damaged.size() - 1] = 0;
    DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
    chunk.getPayload().write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    EXPECT_THROW(load(chunk, man), game::SerializationException);
}

// Candidates come back in map order, which is why the huts are placed and the expected slots
// collected in the same loop.
TEST_F(JobsFixture, CarpentersChooseDamagedBuildingsThatDoNotBurn)
{
    varnholt::CarpenterUnit& job = carpenter;
    Building* workshop = place(yard, 18, 18);
    Unit* man = worker(job, workshop);
    struct Case {
        float durability;
        int fire;
        bool candidate;
    };
    // A fire of -1 means none. The first two rows put the limit between 0.8 and 0.9 durability;
    // the other three keep the damage at 0.3 and vary only the fire, where smouldering still
    // allows a repair and the two later states rule it out.
    const Case cases[] = {{0.9f, -1, false},
                          {0.8f, -1, true},
                          {0.3f, FireAction::Smouldering, true},
                          {0.3f, FireAction::Burning, false},
                          {0.3f, FireAction::Spreading, false}};
    std::vector<game::map::VisitorSlot*> expected;
    int x = 22;
    for (const Case& c : cases) {
        Building* building = place(hut, x++, 18);
        building->setDurability(c.durability);
        if (c.fire >= 0) {
            burn(building, c.fire);
        }
        if (c.candidate) {
            expected.push_back(repairSlot(building));
        }
    }
    EXPECT_EQ(varnholt::CarpenterUnit::findCandidates(man), expected);
    std::unique_ptr<game::map::UnitTask> task(job.makeTask(man));
    EXPECT_NE(dynamic_cast<varnholt::VisitCarpenterTask*>(task.get()), nullptr);

    // The workshop's durability was not lowered, so the fire alone makes it a candidate. As with
    // the firefighters' station, the damaged huts are left out of the list, not merely moved down.
    burn(workshop, FireAction::Smouldering);
    EXPECT_EQ(varnholt::CarpenterUnit::findCandidates(man),
              std::vector<game::map::VisitorSlot*>{repairSlot(workshop)})
        << "a smouldering workplace comes first";
}

// A step restores up to 0.2 durability and takes the matching share of each cost from the town's
// stock, either the whole list or nothing. It also decides whether the man stays or goes home.
TEST_F(JobsFixture, ARepairStepPaysAtLeastOneOfEachCostAndNothingForAPartialList)
{
    varnholt::CarpenterUnit& job = carpenter;
    Building* workshop = place(yard, 18, 18);
    Building* damaged = place(hut, 22, 18);
    damaged->setDurability(0.7f);
    Unit* man = worker(job, workshop);
    varnholt::VisitCarpenterTask task(man);
    task.setTarget(repairSlot(damaged));
    stock("wood", 100.0f);
    stock("stone", 100.0f);

    // 10 wood x 0.2 + 0.99 = 2; 2 stone x 0.2 + 0.99 = 1.39, so 1.
    task.repairStep();
    EXPECT_FLOAT_EQ(damaged->getDurability(), 0.9f);
    EXPECT_FLOAT_EQ(stockOf("wood"), 98.0f);
    EXPECT_FLOAT_EQ(stockOf("stone"), 99.0f);
    EXPECT_EQ(man->getState(), Unit::StateHiddenAction);
    // 10 wood x 0.1 + 0.99 = 1; 2 stone x 0.1 + 0.99 = 1.19: each at least 1.
    man->setState(Unit::StateIdle);
    // Queued after the first step, so that the second one, which makes the building whole, gets
    // this draw.
    Draws::queue() = {0u};
    task.repairStep();
    // Only 0.1 was missing, so the step is cut from 0.2 to 0.1 and the costs follow: one wood and
    // one stone.
    EXPECT_FLOAT_EQ(damaged->getDurability(), 1.0f);
    EXPECT_FLOAT_EQ(stockOf("wood"), 97.0f);
    EXPECT_FLOAT_EQ(stockOf("stone"), 98.0f);
    EXPECT_TRUE(task.isGoingHomeRepaired()) << "a draw of 0 of five sends him home";

    varnholt::VisitCarpenterTask shortTask(man);
    Building* other = place(hut, 24, 18);
    other->setDurability(0.5f);
    shortTask.setTarget(repairSlot(other));
    // The step at 0.5 would need 2 wood and 1 stone. Wood is there and stone is not, so neither
    // the stock of wood nor the durability may change.
    stock("stone", 0.0f);
    shortTask.repairStep();
    EXPECT_FLOAT_EQ(other->getDurability(), 0.5f);
    EXPECT_FLOAT_EQ(stockOf("wood"), 97.0f) << "nothing paid for a partial list";
    EXPECT_TRUE(shortTask.isGoingHomeShort());
    // The notice goes to the carpenter's workplace, not to the damaged building, and names the
    // resource that was short.
    EXPECT_TRUE(hasTicket(workshop, game::map::BuildingRequiresResourceTicket::getInstance(
                                        game::eco::Resource::findByName("stone"))));
}

TEST_F(JobsFixture, ACarpenterSavedOnHisWayHomeFromAFullRepairPaysNothingMoreOnceLoaded)
{
    Building* workshop = place(yard, 18, 18);
    Building* damaged = place(hut, 22, 18);
    damaged->setDurability(0.8f);
    Unit* man = worker(carpenter, workshop);
    varnholt::VisitCarpenterTask task(man);
    task.setTarget(repairSlot(damaged));
    stock("wood", 100.0f);
    stock("stone", 100.0f);
    // From 0.8 a single step of 0.2 makes the building whole, and the draw of 0 then sends the man
    // home: 2 wood and 1 stone are paid.
    Draws::queue() = {0u};
    task.repairStep();
    ASSERT_TRUE(task.isGoingHomeRepaired());
    ASSERT_FLOAT_EQ(stockOf("wood"), 98.0f);

    // The record keeps the target but not the walk home: the loaded task goes back to the
    // building, whole now.
    std::string bytes;
    std::unique_ptr<game::map::UnitTask> copy = roundTrip(task, man, &bytes);
    auto* loaded = dynamic_cast<varnholt::VisitCarpenterTask*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    // The loaded task works through the same unit, which the first step left in its hidden action.
    man->setState(Unit::StateIdle);
    // Nothing is missing any more, so the step pays neither wood nor stone, although a step that
    // repairs pays at least one of each. It still has to end with the man going home, or he would
    // stay at a building that needs nothing.
    loaded->repairStep();
    EXPECT_FLOAT_EQ(stockOf("wood"), 98.0f);
    EXPECT_FLOAT_EQ(stockOf("stone"), 99.0f);
    EXPECT_TRUE(loaded->isGoingHomeRepaired());
}

TEST_F(JobsFixture, ACarpenterRecordNamingASlotTheBuildingLacksLoadsWithoutATarget)
{
    varnholt::CarpenterUnit& job = carpenter;
    Building* workshop = place(yard, 18, 18);
    Building* damaged = place(hut, 22, 18);
    Unit* man = worker(job, workshop);
    varnholt::VisitCarpenterTask task(man);
    task.setTarget(repairSlot(damaged));
    std::string bytes;
    std::unique_ptr<game::map::UnitTask> copy = roundTrip(task, man, &bytes);
    auto* loaded = dynamic_cast<varnholt::VisitCarpenterTask*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getTarget(), repairSlot(damaged));
    // The loaded task counts its search as done, since the target came from the record.
    EXPECT_TRUE(loaded->isSearched());

    // The hut has only slot 0, so 1 is the first index past the end. A carpenter's record with
    // such an index loads with a null target, whereas a fire task's record with index 5 is refused
    // with an exception.
    for (const std::uint16_t index : {std::uint16_t{1}, std::uint16_t{0xFFFF}}) {
        std::string damagedBytes = bytes;
        // The index sits in the last two bytes, low byte first, as in the fire task's record.
        damagedBytes[damagedBytes.size() - 2] = static_cast<char>(index & 0xFF);
        damagedBytes[damagedBytes.size() - 1] = static_cast<char>(index >> 8);
        DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        chunk.getPayload().write(damagedBytes.data(), static_cast<std::streamsize>(damagedBytes.size()));
        std::unique_ptr<game::map::UnitTask> read = load(chunk, man);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(static_cast<varnholt::VisitCarpenterTask*>(read.get())->getTarget(), nullptr) << index;
    }
}

// Follows the medicus through the cases in order: nobody waiting, a patient with and without
// herbs, a treatment that fails and one that succeeds. The steps share the centre's herb slot and
// its notices, so their order matters.
TEST_F(JobsFixture, TheMedicusTreatsOnlyWithPatientsAndAHerb)
{
    const game::eco::Resource* herbs = game::eco::Resource::findByName("herbs");
    varnholt::MedicusUnit& job = medicus;
    // The slot is added to the type, with the medicus as an accepted unit class, before a centre
    // of that type is placed.
    auto* doctorPlace = new game::map::VisitorSlotInfo("medicus");
    doctorPlace->owner = &medical;
    doctorPlace->unitClasses.push_back(&job);
    medical.addVisitorSlot(doctorPlace);
    Building* centre = place(medical, 18, 18);
    Unit* doctor = worker(job, centre);
    game::map::ResourceSlot* herbSlot = centre->findResourceSlot(herbs, game::map::ResourceSlotInfo::Input);

    EXPECT_EQ(job.makeUrgentTask(doctor), nullptr) << "nobody waits";
    // With no patient the ordinary task is to fill the herb slot, and once that holds 10 there is
    // nothing left to do.
    std::unique_ptr<game::map::UnitTask> fetch(job.makeTask(doctor));
    EXPECT_NE(dynamic_cast<game::map::PickUpTask*>(fetch.get()), nullptr);
    herbSlot->getStock()->setClamped(10.0f);
    EXPECT_EQ(job.makeTask(doctor), nullptr) << "the herb slot is full";

    Unit* patient = addUnit<varnholt::TownieController>(30.0f, 30.0f);
    static_cast<varnholt::BasicTownieController*>(patient->getController())->infect(patient);
    game::map::VisitorSlot* waiting = centre->chooseVisitorSlot(std::string("infected1"));
    patient->setVisitorSlot(waiting);
    // The patient must have been taken on either as the slot's visitor or in its queue; otherwise
    // the urgent task below would have nobody to treat.
    ASSERT_FALSE(waiting->getQueue().empty() && !waiting->getVisitor());
    std::unique_ptr<game::map::UnitTask> urgent(job.makeUrgentTask(doctor));
    EXPECT_NE(dynamic_cast<varnholt::MedicusCureTheSickTask*>(urgent.get()), nullptr);
    // Half a herb is below the 1 a treatment takes, so the urgent task turns from the cure into a
    // trip for herbs.
    herbSlot->getStock()->setClamped(0.5f);
    std::unique_ptr<game::map::UnitTask> refill(job.makeUrgentTask(doctor));
    EXPECT_NE(dynamic_cast<game::map::PickUpTask*>(refill.get()), nullptr) << "fetch herbs first";

    // No herb at the centre nor in the town: the notice, and no cure.
    varnholt::MedicusCureTheSickTask treatment(doctor);
    // Standing on the centre's tile, he can treat on the first update without a walk.
    doctor->setPosition(static_cast<float>(centre->getTileX()), static_cast<float>(centre->getTileY()));
    EXPECT_EQ(treatment.update(0.0f), game::map::UnitTask::Done);
    const auto missing = game::map::BuildingRequiresResourceTicket::getInstance(herbs);
    EXPECT_TRUE(hasTicket(centre, missing));

    herbSlot->getStock()->setClamped(3.0f);
    // The failed treatment has ended, so a new task is needed. Its first update takes the herb,
    // clears the notice and starts 30 seconds of hidden action; the second one heals the patient
    // and ends the task.
    varnholt::MedicusCureTheSickTask cure(doctor);
    doctor->setState(Unit::StateIdle);
    EXPECT_EQ(cure.update(0.0f), game::map::UnitTask::Running);
    EXPECT_TRUE(cure.isTreated());
    EXPECT_FLOAT_EQ(herbSlot->getStock()->getAmount(), 2.0f);
    EXPECT_EQ(doctor->getState(), Unit::StateHiddenAction);
    EXPECT_FLOAT_EQ(doctor->getStateTimer(), 30.0f);
    EXPECT_FALSE(hasTicket(centre, missing));
    doctor->setState(Unit::StateIdle);
    const auto cured = [] {
        return game::getProfileProperties().get<long long>("achievement.plagueCured", 0);
    };
    // The counter is compared with its earlier value, since it need not start at 0. Read after the
    // first update, it ties the increase to the one that finishes the cure.
    const long long before = cured();
    EXPECT_EQ(cure.update(0.0f), game::map::UnitTask::Done);
    EXPECT_FALSE(static_cast<varnholt::BasicTownieController*>(patient->getController())->isIll());
    EXPECT_EQ(cured(), before + 1) << "the achievement sink hears of the cure";
    EXPECT_EQ(game.sounds.played.back(), "sfx_plague_doctor_calling");
}

} // namespace
