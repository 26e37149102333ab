/*
 * Tests the controllers that steer townsfolk and animals: the bytes they save, how needs and
 * fatigue change, and which tasks they choose. The record tests build the expected bytes with
 * Bytes, compare them with the output of written, and load them again with readBack. The behaviour
 * tests put units on the fixture's map and call the controller directly, without running the whole
 * unit. Where a choice depends on chance, raw draws are queued first so that the outcome is fixed.
 * Gathered task candidates belong to the test, which has to delete them.
 */
#include "TownsfolkFixtures.h"

#include "content/townsfolk/CruiseTask.h"
#include "content/townsfolk/FemaleUnit.h"
#include "content/townsfolk/IdleTask.h"
#include "content/townsfolk/PickUpAndConsumeTask.h"
#include "content/townsfolk/ProductionUnit.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/ModifierSet.h"
#include "game/world/ConsumingVisitTasks.h"
#include "game/world/TileMapSerializing.h"
#include "platform/chunks/DataChunk.h"

#include <cstring>
#include <limits>

using namespace townsfolktest;
using game::DataChunk;
using varnholt::TaskCandidates;

namespace {

// Little-endian bytes of the save format.
struct Bytes {
    std::string data;
    // Writes the length as two bytes before the letters, so "townie" takes 8 bytes. A text longer
    // than 65535 would not fit the prefix.
    Bytes& text(const std::string& value)
    {
        u16(static_cast<std::uint16_t>(value.size()));
        data += value;
        return *this;
    }
    Bytes& u8(std::uint8_t value)
    {
        data += static_cast<char>(value);
        return *this;
    }
    // Puts the low byte first: 0x1234 becomes 34 12.
    Bytes& u16(std::uint16_t value)
    {
        data += static_cast<char>(value & 0xFF);
        data += static_cast<char>(value >> 8);
        return *this;
    }
    Bytes& u32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            data += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return *this;
    }
    // Copies the bit pattern instead of converting the value: 0.5f has the bits 0x3F000000 and is
    // stored as 00 00 00 3F.
    Bytes& f32(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return u32(bits);
    }
    // The empty attribute block: no values, no tags.
    Bytes& noAttributes() { return u32(0).u32(0); }
};

// Saves the controller without a unit, so the tests that compare bytes need no map or unit for it.
std::string written(game::map::UnitController& controller)
{
    DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
    game::map::TileMapSerializingContext context;
    controller.write(nullptr, chunk, context);
    return chunk.getData();
}

// Loads through loadController, as a saved unit would, and then checks that the result has the
// wanted type. The version goes into both the chunk and the context, so the two agree on the
// layout to read. Returns null if loading yields nothing or another type.
template <typename Controller> std::unique_ptr<Controller> readBack(const std::string& bytes, int version)
{
    DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, static_cast<std::uint8_t>(version));
    chunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    game::map::TileMapDeSerializingContext context(nullptr, static_cast<std::uint8_t>(version));
    std::unique_ptr<game::map::UnitController> loaded(
        game::map::UnitController::loadController(nullptr, chunk, context));
    auto* typed = dynamic_cast<Controller*>(loaded.get());
    // Ownership moves to the returned pointer only on a match. Without the release both pointers
    // would delete the same controller; on a mismatch loaded keeps the object and frees it.
    if (typed) {
        loaded.release();
    }
    return std::unique_ptr<Controller>(typed);
}

} // namespace

TEST_F(TownFixture, AMansRecordIsByteExactAndOlderVersionsKeepTheLaterFields)
{
    varnholt::TownieController man;
    man.fatigue = 0.5f;
    man.willingToWork = false;
    man.tavernNeed = 0.25f;
    man.entertainmentNeed = -0.5f;
    man.religionNeed = 0.75f;
    man.homeNeed = 0.125f;
    man.decorationNeed = 0.0f;
    man.setIllnessTimer(700.0f);
    man.setRecoveryCounter(12.0f);
    // These saved fields take 21 bytes: fatigue, one byte for the willingness, then the tavern,
    // entertainment, religion and home needs. The decoration need is set above but has no place in
    // the record.
    const std::string fields = Bytes().f32(0.5f).u8(0).f32(0.25f).f32(-0.5f).f32(0.75f).f32(0.125f).data;
    const std::string record = written(man);
    // The first 16 bytes are the two length bytes, the six letters of the name and the eight bytes
    // of the empty attribute block.
    ASSERT_EQ(record.substr(0, 16), Bytes().text("townie").noAttributes().data);
    EXPECT_EQ(record.substr(16, fields.size()), fields);
    // The tail is the illness stage, its timer and the recovery counter. The stage is still 0,
    // since setting the timer does not change it.
    EXPECT_EQ(record.substr(16 + fields.size()), Bytes().u32(0).f32(700.0f).f32(12.0f).data);

    // The older records have no attribute block, so their fields start right after the name, at
    // byte 8 instead of 16.
    const std::string head = Bytes().text("townie").data;
    struct Case {
        int version;
        std::string bytes;
        std::int32_t stage;
        float timer;
        float recovery;
    };
    const std::string illness = Bytes().u32(1).f32(650.0f).data;
    // Each version reads only what it had: 0 stops after the needs, 1 adds the illness stage and
    // timer, 3 adds the recovery counter. Fields a record lacks have to come out as 0, not as
    // leftover bytes.
    for (const Case& c :
         {Case{0, head + fields, 0, 0.0f, 0.0f}, Case{1, head + fields + illness, 1, 650.0f, 0.0f},
          Case{3, head + fields + illness + Bytes().f32(8.0f).data, 1, 650.0f, 8.0f}}) {
        auto loaded = readBack<varnholt::TownieController>(c.bytes, c.version);
        ASSERT_NE(loaded, nullptr) << c.version;
        EXPECT_EQ(loaded->fatigue, 0.5f);
        EXPECT_FALSE(loaded->willingToWork);
        EXPECT_EQ(loaded->entertainmentNeed, -0.5f);
        EXPECT_EQ(loaded->homeNeed, 0.125f);
        // The saved man had 0 here, so 1 can only be the value a fresh controller starts with.
        EXPECT_EQ(loaded->decorationNeed, 1.0f) << "not saved";
        EXPECT_EQ(loaded->getComplainTimer(), 30.0f) << "not saved";
        EXPECT_EQ(loaded->getIllnessStage(), c.stage) << c.version;
        EXPECT_EQ(loaded->getIllnessTimer(), c.timer);
        EXPECT_EQ(loaded->getRecoveryCounter(), c.recovery);
    }
    auto current = readBack<varnholt::TownieController>(record, 5);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(written(*current), record) << "round trip";
}

TEST_F(TownFixture, AMansRecordWithAFloatThatIsNoNumberFailsItsReading)
{
    varnholt::TownieController man;
    man.setIllnessTimer(700.0f);
    man.setRecoveryCounter(12.0f);
    // The offsets tried below leave out 20 and 37, where the willing byte and the integer illness
    // stage lie; not-a-number and infinity exist only for the float fields.
    const std::string record = written(man);
    // After the name and attributes (16 bytes): fatigue, the willing byte, four needs, the
    // illness stage, its timer and the recovery counter.
    for (std::size_t at : {16u, 21u, 25u, 29u, 33u, 41u, 45u}) {
        for (float value :
             {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
            std::string damaged = record;
            // Four bytes replace four, so the record keeps its length and a failed reading cannot
            // come from missing data.
            damaged.replace(at, 4, reinterpret_cast<const char*>(&value), 4);
            DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
            chunk.getPayload().write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
            game::map::TileMapDeSerializingContext context(nullptr, Unit::ChunkVersion);
            std::unique_ptr<game::map::UnitController> loaded(
                game::map::UnitController::loadController(nullptr, chunk, context));
            // The failure is read from the chunk, not from the returned pointer. That pointer is
            // held only so that whatever was loaded is freed.
            EXPECT_TRUE(game::eco::payloadReadFailed(chunk)) << "at " << at << ": " << value;
        }
    }
}

TEST_F(TownFixture, AWomansAndAPetsRecordsAreByteExact)
{
    // Eight different values make a swapped pair of fields show up in the byte comparison.
    varnholt::FemaleController woman;
    woman.homeNeed = 0.1f;
    woman.foodNeed = 0.2f;
    woman.waterNeed = 0.3f;
    woman.marketNeed = 0.4f;
    woman.entertainmentNeed = 0.5f;
    woman.religionNeed = 0.6f;
    woman.clothesNeed = 0.7f;
    woman.jewelsNeed = 0.8f;
    const std::string expected = Bytes()
                                     .text("female")
                                     .noAttributes()
                                     .f32(0.1f)
                                     .f32(0.2f)
                                     .f32(0.3f)
                                     .f32(0.4f)
                                     .f32(0.5f)
                                     .f32(0.6f)
                                     .f32(0.7f)
                                     .f32(0.8f)
                                     .u32(0)
                                     .f32(0.0f)
                                     .f32(0.0f)
                                     .data;
    EXPECT_EQ(written(woman), expected);
    auto loaded = readBack<varnholt::FemaleController>(expected, 5);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->clothesNeed, 0.7f);
    EXPECT_EQ(written(*loaded), expected);

    varnholt::AnimalController pet("animal", varnholt::AnimalController::KindPet);
    // A pet's record ends with its kind in a single byte, 17 bytes in all. The version 4 record
    // below drops the eight attribute bytes and is 9 long.
    const std::string petRecord = Bytes().text("animal").noAttributes().u8(1).data;
    EXPECT_EQ(written(pet), petRecord);
    auto loadedPet = readBack<varnholt::AnimalController>(petRecord, 5);
    ASSERT_NE(loadedPet, nullptr);
    EXPECT_EQ(loadedPet->getKind(), varnholt::AnimalController::KindPet);
    EXPECT_EQ(readBack<varnholt::AnimalController>(Bytes().text("animal").u8(1).data, 4)->getKind(), 1)
        << "no attributes before version 5";
}

TEST_F(TownFixture, WritingFoldsTheGatheredNeedsTimeIn)
{
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    // The controller gathers elapsed time on a clock before it lowers the needs. Six seconds count
    // as 0.1 here, so the home need falls by 0.2 x 0.1 to 0.98, but the test looks for that only
    // after writing.
    townie.update(man, 6.0f);
    DataChunk chunk(DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
    game::map::TileMapSerializingContext context;
    townie.write(man, chunk, context);
    EXPECT_FLOAT_EQ(townie.homeNeed, 1.0f - 0.2f * 0.1f);
    // The clock has to be back at zero, or the same seconds would be counted again later.
    EXPECT_EQ(townie.getNeedsClock(), 0.0f);
}

TEST(TownieWillingness, SwitchesWithHysteresisOnTheFatigue)
{
    struct Case {
        float fatigue;
        bool willing;
        double r;
        bool after;
    };
    // The last two cases share a fatigue of 0.8 and differ only in the draw: 0.5 lies above the
    // limit of 0.4 and 0.3 below it.
    const Case cases[] = {
        {1.5f, false, 0.0, false},    // d = 0: never takes up work again
        {-0.5f, false, 0.9999, true}, // d = 1: 2 x 0.5 beats every draw
        {0.0f, true, 0.9999, true},   // rested: stays willing
        {0.8f, true, 0.5, false},     // d = 0.2: a draw above 0.4 makes him unwilling
        {0.8f, true, 0.3, true},
    };
    // This test has no fixture, so it installs the queued draws itself. The source is shared by
    // the whole program and has to be taken out again at the end, or later tests would draw from
    // this queue.
    game::map::setRandomSource(&Draws::next);
    for (const Case& c : cases) {
        varnholt::TownieController man;
        man.fatigue = c.fatigue;
        man.willingToWork = c.willing;
        Draws::queue() = {Draws::of(c.r)};
        man.updateWillingness();
        // Drops a draw that the case did not use, so that it cannot reach the next one.
        Draws::queue().clear();
        EXPECT_EQ(man.willingToWork, c.after) << c.fatigue << " " << c.r;
    }
    game::map::setRandomSource(nullptr);
}

TEST_F(TownFixture, FatigueGrowsWithWorkAndStaysWithinItsBounds)
{
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    // The raw pointer is kept to change the priority later, which works only while the unit still
    // holds the task. The long wait of 1000 seconds serves that.
    auto* work = new varnholt::IdleTask(man, 1000.0f);
    work->setPriority(1.0f);
    man->addTask(work);
    man->startNextTask();
    for (int i = 0; i < 300; ++i) {
        townie.update(man, 1.0f);
    }
    // The 300 additions gather rounding errors, hence the tolerance. The bounds further down are
    // compared exactly because the value stops on them.
    EXPECT_NEAR(townie.fatigue, 1.0f, 1e-4);
    for (int i = 0; i < 600; ++i) {
        townie.update(man, 1.0f);
    }
    // At 1 per 300 seconds another 600 would lead to 3, so this shows the upper bound.
    EXPECT_EQ(townie.fatigue, 2.0f);
    // A negative priority turns the task into rest, and the fatigue falls until it meets the lower
    // bound.
    work->setPriority(-3.0f);
    for (int i = 0; i < 600; ++i) {
        townie.update(man, 1.0f);
    }
    EXPECT_EQ(townie.fatigue, -1.0f);
}

TEST_F(TownFixture, AWomanFetchesFoodAndWaterForHerHousehold)
{
    Building* home = place(house3, 20, 20);
    place(well, 26, 20);
    varnholt::FemaleUnit household;
    Unit* woman = addUnit<varnholt::FemaleController>(10, 10);
    woman->setHome(home);
    woman->setJob(&household, home);
    auto& female = controllerOf<varnholt::FemaleController>(woman);
    // Needs at 0 are due, so both kinds of errand are expected from one call.
    female.foodNeed = female.waterNeed = 0.0f;
    TaskCandidates candidates = female.gatherWorkTasks(woman, 1.0f, 1.0f);
    ASSERT_EQ(candidates.size(), 4u) << "no food in town: all three, then water";
    for (size_t i = 0; i < 3; ++i) {
        auto* fetch = dynamic_cast<varnholt::PickUpAndConsumeTask*>(candidates[i].second);
        ASSERT_NE(fetch, nullptr);
        EXPECT_EQ(candidates[i].first, 1.0f);
        EXPECT_EQ(fetch->getGoods().amount, 4.0f) << "a level-3 household";
        EXPECT_EQ(fetch->getNeedName(), "food");
        ASSERT_NE(fetch->getTarget(), nullptr);
        EXPECT_EQ(fetch->getTarget()->getStock()->getResource(), fetch->getGoods().resource);
    }
    // The cast is unchecked; it relies on the order asserted above, with water after the three
    // foods.
    auto* water = static_cast<varnholt::PickUpAndConsumeTask*>(candidates[3].second);
    EXPECT_EQ(water->getNeedName(), "water");
    EXPECT_FLOAT_EQ(water->getNeedAmount(), 1.0f) << "one well for one inhabitant";
    // Gathering the tasks already refills the need, before any errand has run, so the next call
    // does not offer the same errands again.
    EXPECT_EQ(female.foodNeed, 1.0f);
    varnholt::deleteCandidates(candidates);

    // Without the household job she gets no errands. The unmet food need is recorded as 0 and she
    // waits for 5 seconds.
    woman->setJob(nullptr, nullptr);
    female.foodNeed = 0.0f;
    prime({"food"});
    candidates = female.gatherWorkTasks(woman, 1.0f, 1.0f);
    EXPECT_TRUE(candidates.empty());
    EXPECT_EQ(lastSample("food"), 0.0f);
    EXPECT_EQ(woman->getState(), Unit::StateVisibleWait);
    EXPECT_EQ(woman->getStateTimer(), 5.0f);
}

TEST_F(TownFixture, AWomanRunsOneMarketErrandAndNeverOneInsideAMarket)
{
    place(market, 20, 20);
    Unit* woman = addUnit<varnholt::FemaleController>(10, 10);
    auto& female = controllerOf<varnholt::FemaleController>(woman);
    // All three needs are due at once, yet one visit may come out. It settles the jewels and the
    // market need, while the clothes stay due for a later call.
    female.jewelsNeed = female.clothesNeed = female.marketNeed = 0.0f;
    female.tavernNeed = -1.0f;
    TaskCandidates candidates = female.gatherNeedTasks(woman, 1.0f, 1.0f);
    EXPECT_EQ(female.tavernNeed, 1.0f) << "women never go to the tavern";
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_NE(dynamic_cast<game::map::VisitBuildingAndConsumeTask*>(candidates[0].second), nullptr);
    EXPECT_EQ(female.jewelsNeed, 1.0f);
    EXPECT_EQ(female.marketNeed, 1.0f);
    EXPECT_LE(female.clothesNeed, 0.0f) << "one errand at a time";
    EXPECT_EQ(game.marketCapacity, 10);
    varnholt::deleteCandidates(candidates);

    woman->setPosition(20, 20);
    candidates = female.gatherNeedTasks(woman, 1.0f, 1.0f);
    EXPECT_TRUE(candidates.empty()) << "standing in the market";
    // The need is not refilled when no errand is made, so it is still due once she has left the
    // market.
    EXPECT_LE(female.clothesNeed, 0.0f);
}

TEST_F(TownFixture, TownsfolkJobsTakeMenAndTheHouseholdTakesWomen)
{
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    Unit* woman = addUnit<varnholt::FemaleController>(11, 10);
    Unit* pet = addUnit<varnholt::AnimalController>(12, 10);
    varnholt::CarpenterUnit carpenter;
    // Empty inputs and an empty product are enough, as the checks below only ask whom the job
    // takes.
    varnholt::ProductionUnit baker(game::eco::ResourceList{}, game::eco::ResourceAmount{});
    varnholt::FemaleUnit household;
    // The list type is spelled out because pointers to two different classes would not give one
    // deducible element type.
    for (game::map::UnitClass* job : std::initializer_list<game::map::UnitClass*>{&carpenter, &baker}) {
        EXPECT_TRUE(job->accepts(man));
        EXPECT_FALSE(job->accepts(woman));
        EXPECT_FALSE(job->accepts(pet));
        EXPECT_TRUE(job->isRegularJob());
    }
    EXPECT_FALSE(household.accepts(man));
    EXPECT_TRUE(household.accepts(woman));
    EXPECT_FALSE(household.isRegularJob());
    EXPECT_EQ(household.getAnimationPrefix(), "townie");
    EXPECT_TRUE(varnholt::isMaleTownie(man));
    EXPECT_FALSE(varnholt::isMaleTownie(woman));
    EXPECT_TRUE(varnholt::AnimalController::isAnimal(pet));
}

TEST_F(TownFixture, APetWalksOrIdles)
{
    Unit* pet = addUnit<varnholt::AnimalController>(20, 20);
    auto& animal = controllerOf<varnholt::AnimalController>(pet);
    // The two first draws lie on either side of the middle: 0x80000000 leads to a walk and
    // 0x7FFFFFFF, one less, to idling. The second draw of the idle case sets the wait.
    Draws::queue() = {0x80000000u};
    std::unique_ptr<game::map::UnitTask> task(animal.chooseTask(pet));
    auto* cruise = dynamic_cast<varnholt::CruiseTask*>(task.get());
    ASSERT_NE(cruise, nullptr);
    EXPECT_EQ(cruise->getPathLength(), 5);
    EXPECT_EQ(cruise->getNeighbourhood(), 4);
    Draws::queue() = {0x7FFFFFFFu, 0xFFFFFFFFu};
    // The reset deletes the first task, so cruise must not be used from here on.
    task.reset(animal.chooseTask(pet));
    auto* idle = dynamic_cast<varnholt::IdleTask*>(task.get());
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getWait(), 9.0f) << "4 to 8 s, 9 only for the largest draw";
    EXPECT_FALSE(animal.isInhabitant());
    EXPECT_FALSE(animal.isUnavailable(pet));
}
