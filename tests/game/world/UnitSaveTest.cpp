/*
 * Checks that a unit written to a data chunk comes back equal and that a damaged chunk is refused.
 * The fixture puts a house with two jobs and a unit on a map; its save helper numbers a list of
 * objects and writes the unit, and its restore helper registers the map's objects and loads a
 * separate unit from the chunk. Both sides depend on the same object order. The tests either send
 * saved bytes back, whole or altered, or write an older payload field by field.
 */
#include "UnitFixtures.h"

#include "game/eco/Resource.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TypesList.h"
#include "game/world/VisitBuildingTask.h"
#include "game/world/WalkToTask.h"
#include "platform/chunks/DataChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace unittest;
using game::DataChunk;
using game::eco::Resources;

namespace {

// A job whose attributes carry a tag: older chunks merge them into the unit's.
class TaggedJob : public TestJob {
public:
    // A unit loaded with this job can show where its attributes came from: the overlay and the tag
    // are set nowhere but here.
    TaggedJob()
    {
        UnitAttributes worn("overlay", "apron");
        worn.setTags({"worker"});
        setAttributes(worn);
    }
};

struct UnitSaveFixture : ::testing::Test {
    // Declared before the world because members are destroyed in reverse order: the class must
    // outlive the map on which its house stands.
    worldtest::TestClass houseClass{"house", 2, 2};
    UnitWorld w;
    TaggedJob* job = new TaggedJob();
    Building* house = nullptr;
    Unit* unit = nullptr;

    void SetUp() override
    {
        // Loading creates the controller from its saved serial name, so this key has to equal the
        // name TestController passes to its base.
        UnitController::getFactoryRegistry()["test_controller"] = [] { return new TestController(); };
        // The plain job goes in first so that the tagged one has index 1, the number the
        // hand-written version 4 chunk stores.
        houseClass.addJob(new TestJob());
        houseClass.addJob(job);
        w.world.game.getTypes()->addPackage("test",
                                            game::TypesList::makeUnownedPackage("test", {&houseClass}));
        house = houseClass.createBuilding(&w.world.game);
        ASSERT_TRUE(w.map.placeBuilding(20, 20, house));
        unit = w.addUnit(14.5f, 16.25f);
    }

    // The object list is a parameter so that a test can put a restored copy in the unit's place
    // before saving again.
    std::unique_ptr<DataChunk> save(Unit* which, const std::vector<MapObject*>& objects)
    {
        TileMapSerializingContext context(&w.world.game, objects);
        return std::unique_ptr<DataChunk>(which->save(context));
    }

    // A fresh unit loaded from the chunk against the map's numbering.
    std::unique_ptr<Unit> restore(DataChunk& chunk, bool* loaded = nullptr)
    {
        TileMapDeSerializingContext context(&w.world.game, chunk.getVersion());
        for (MapObject* object : w.map.getObjects()) {
            context.addObject(object);
        }
        auto copy = std::make_unique<Unit>();
        const bool ok = copy->load(chunk, context);
        if (loaded) {
            *loaded = ok;
        }
        // Handed back after a failed load too, so a test can see which fields were taken before
        // the refusal.
        return copy;
    }
};

// Wraps bare payload bytes under a version the caller picks, so a test can cut or alter them
// without going through encode(). With an empty string the caller writes the payload itself.
std::shared_ptr<DataChunk> chunkOf(int version, const std::string& bytes)
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, Unit::ChunkTag, version);
    chunk->getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return chunk;
}

} // namespace

TEST_F(UnitSaveFixture, ARestoredUnitSavesTheSameBytes)
{
    unit->setHome(house);
    unit->replaceJob(job);
    unit->setCarried({&Resources::wood, 2.5f});
    unit->getAttributes().set("body", "townie_a");
    unit->setDirection(3);
    unit->changeState(Unit::StateVisibleWork, 4.5f);
    unit->addTask(new WalkToTask("walk_to", unit, 30, 31));
    unit->addTask(new WalkToTask("walk_to", unit, 32, 33));
    std::unique_ptr<DataChunk> saved = save(unit, w.map.getObjects());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getTag(), 6);
    EXPECT_EQ(saved->getVersion(), 7);

    // Goes through the encoded form, so the chunk's own header is tested along with the payload.
    const std::string encoded = saved->encode();
    auto decoded = DataChunk::decode(encoded.data(), encoded.size());
    bool loaded = false;
    std::unique_ptr<Unit> copy = restore(*decoded, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(copy->getX(), 14.5f);
    EXPECT_EQ(copy->getY(), 16.25f);
    EXPECT_EQ(copy->getHome(), house);
    EXPECT_TRUE(house->getWorkers().empty()) << "stored directly, without the worker protocol";
    EXPECT_EQ(copy->getJob(), job);
    EXPECT_EQ(copy->getCarried(), (game::eco::ResourceAmount{&Resources::wood, 2.5f}));
    EXPECT_EQ(copy->getDirection(), 3);
    EXPECT_EQ(copy->getState(), Unit::StateVisibleWork);
    EXPECT_EQ(copy->getStateTimer(), 4.5f);
    ASSERT_NE(copy->getController(), nullptr);
    EXPECT_EQ(copy->getAttributes(), unit->getAttributes());
    // Current and queued tasks are counted together: a task may sit in either place, but none may
    // be lost or doubled.
    EXPECT_EQ((copy->getCurrentTask() ? 1u : 0u) + copy->getTaskQueue().size(),
              (unit->getCurrentTask() ? 1u : 0u) + unit->getTaskQueue().size());

    // The copy takes the unit's position in the list, which leaves the numbers of all other
    // objects as they were. Appending it instead could change stored references and spoil the byte
    // comparison.
    std::vector<MapObject*> objects = w.map.getObjects();
    std::replace(objects.begin(), objects.end(), static_cast<MapObject*>(unit),
                 static_cast<MapObject*>(copy.get()));
    EXPECT_EQ(save(copy.get(), objects)->getData(), saved->getData());
}

TEST_F(UnitSaveFixture, OnlyRestartableStatesKeepTheirTimer)
{
    for (int state = 0; state <= 18; ++state) {
        unit->changeState(state, 3.0f);
        // changeState may end in another state than the one asked for; such a number can't be
        // tested here.
        if (unit->getState() != state) {
            continue;
        }
        std::unique_ptr<Unit> copy = restore(*save(unit, w.map.getObjects()));
        // A kept state returns with its timer, so 4 with 3.0 loads as 4 with 3.0. A state outside
        // this set loads as idle with timer 0.
        const bool kept = state == 2 || state == 4 || state == 5 || (state >= 8 && state <= 11);
        EXPECT_EQ(copy->getState(), kept ? state : Unit::StateIdle) << "state " << state;
        EXPECT_EQ(copy->getStateTimer(), kept ? 3.0f : 0.0f) << "state " << state;
    }
}

TEST_F(UnitSaveFixture, AVersionFourChunkWearsItsBodyAndTheTaggedJob)
{
    // The order and width of these writes are the version 4 layout; changing one shifts each field
    // read after it.
    auto chunk = chunkOf(4, "");
    chunk->write32(5.0f);
    chunk->write32(6.0f);
    chunk->write16(std::uint16_t(0xFFFF));
    chunk->write16(std::uint16_t(0xFFFF));
    chunk->writeString(""); // no controller
    chunk->writeString("house");
    chunk->write8(std::uint8_t(1));
    chunk->writeString("");
    chunk->write8(std::uint8_t(0));
    chunk->write8(std::uint8_t(0));
    chunk->write32(0.0f);
    chunk->writeString("townie_b");
    chunk->write8(std::uint8_t(5));
    chunk->write8(std::uint8_t(Unit::StateHiddenWait));
    chunk->write32(1.5f);
    chunk->write8(std::uint8_t(0));
    chunk->write16(std::uint16_t(0));
    bool loaded = false;
    std::unique_ptr<Unit> copy = restore(*chunk, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(copy->getJob(), job);
    EXPECT_EQ(copy->getAttributes().get("body"), std::optional<std::string>("townie_b"));
    // The chunk names only the body. The overlay and the tag below reach the unit through its job.
    EXPECT_EQ(copy->getAttributes().get("overlay"), std::optional<std::string>("apron"));
    EXPECT_EQ(copy->getAttributes().getTags(), std::vector<std::string>{"worker"});
    EXPECT_EQ(copy->getState(), Unit::StateHiddenWait);
    EXPECT_EQ(copy->getDirection(), 5);
}

// Every cut, a NaN and a task no creator knows are refused without reading past the payload.
TEST_F(UnitSaveFixture, DamagedChunksAreRefused)
{
    unit->setCarried({&Resources::wood, 1.0f});
    unit->addTask(new WalkToTask("walk_to", unit, 30, 31));
    const std::string bytes = save(unit, w.map.getObjects())->getData();
    // Stops one byte short of the full payload, since the whole one is valid.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        bool loaded = true;
        restore(*chunkOf(5, bytes.substr(0, size)), &loaded);
        EXPECT_FALSE(loaded) << "cut at " << size;
    }
    bool loaded = true;
    std::unique_ptr<Unit> copy;
    for (float value : {std::numeric_limits<float>::quiet_NaN(), -1.2e32f}) {
        std::string damaged = bytes;
        // The payload starts with the x position, so the first four bytes are the ones to spoil.
        damaged.replace(0, 4, reinterpret_cast<const char*>(&value), 4);
        copy = restore(*chunkOf(5, damaged), &loaded);
        EXPECT_FALSE(loaded) << value;
        EXPECT_EQ(copy->getX(), -1000.0f) << "the position is not taken";
    }

    std::string unknown = bytes;
    // The replacement is as long as the original, so no later byte moves and only the name is
    // wrong.
    unknown.replace(unknown.find("walk_to"), 7, "walk_tX");
    copy = restore(*chunkOf(5, unknown), &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(copy->getCurrentTask(), nullptr);
    EXPECT_TRUE(copy->getTaskQueue().empty());
    EXPECT_EQ(copy->getCarried().amount, 1.0f) << "what came before the task stays";
}

// A float that is no number, or beyond any game, refuses the unit: the carried amount, the state
// timer and a task's work time alike.
TEST_F(UnitSaveFixture, FloatsThatAreNoNumbersOrBeyondAnyGameAreRefused)
{
    // The three marker values differ from each other so that a byte search can tell their fields
    // apart.
    unit->setCarried({&Resources::wood, 7.375f});
    unit->setState(Unit::StateHiddenWait);
    unit->setStateTimer(123.25f);
    auto* visit = new VisitBuildingTask(unit, house, nullptr);
    visit->setWorkTime(4.625f);
    unit->addTask(visit);
    const std::string bytes = save(unit, w.map.getObjects())->getData();
    // The untouched payload must load as version 5; otherwise the refusals below would prove
    // nothing.
    bool loaded = false;
    restore(*chunkOf(5, bytes), &loaded);
    ASSERT_TRUE(loaded);
    for (float marker : {7.375f, 123.25f, 4.625f}) {
        const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&marker), 4));
        ASSERT_NE(at, std::string::npos) << marker;
        // 1.0e30 is finite, so a check for NaN and infinity alone would let it through.
        for (float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e30f}) {
            std::string damaged = bytes;
            damaged.replace(at, 4, reinterpret_cast<const char*>(&value), 4);
            loaded = true;
            restore(*chunkOf(5, damaged), &loaded);
            EXPECT_FALSE(loaded) << marker << " made " << value;
        }
    }
}
