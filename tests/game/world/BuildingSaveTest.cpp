/*
 * Checks that a building written to a chunk comes back the same, and which old, cut or damaged
 * chunks are still accepted. A test gets its payload by saving the building from makeFull or by
 * writing it field by field, then hands it to restore, which makes a building with createFromChunk
 * and fills it with load. Workers are stored as numbers taken from a list of map objects, so
 * saving and loading must see that list in the same order. Several tests cut or patch the payload
 * at computed offsets and so depend on the exact order and width of the fields.
 */
#include "UnitFixtures.h"
#include "WorldFixtures.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/AmbientObject.h"
#include "game/world/BuildingAction.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

using namespace worldtest;
using game::DataChunk;
using game::eco::Resources;

namespace {

// Saved as its remaining seconds.
class TimerAction : public BuildingAction {
public:
    // The name must equal the one given to registerType in the fixture, because a loaded action is
    // made from the name stored in the chunk.
    TimerAction() : BuildingAction("save_test_timer") {}
    bool isActive() override { return true; }
    std::string getIconName() override { return "alert_timer.png"; }
    void start() override { ++starts; }
    void attachToMap(TileMap* map) override {}
    void stop() override {}
    bool update(float dt) override { return false; }
    void write(DataChunk& chunk, TileMapSerializingContext& context) override
    {
        // The type name comes first: the loader needs it to choose a creator before there is an
        // action whose read can be called.
        writeTypeName(chunk);
        chunk.write32(remaining);
    }
    void read(DataChunk& chunk, TileMapDeSerializingContext& context) override { chunk.read32(remaining); }

    float remaining = 2.0f;
    int starts = 0;
};

// A class that keeps one byte of its own in the chunk.
class KeepingClass : public TestClass {
public:
    using TestClass::TestClass;
    void save(Building* building, DataChunk& chunk, TileMapSerializingContext& context) override
    {
        chunk.write8(kept);
    }
    void load(Building* building, DataChunk& chunk, TileMapDeSerializingContext& context) override
    {
        chunk.read8(loaded);
    }
    // Kept apart from loaded so that a load that never ran shows as 0 instead of 42. Both belong
    // to the class object, which a building and its copy share.
    std::uint8_t kept = 42;
    std::uint8_t loaded = 0;
};

// Vetoes every change of state, so a building keeps the state it had when this listener was added.
struct RefuseState : BuildingListener {
    bool canChangeState(int oldState, int newState) override { return false; }
};

// Both initial bounds are zero so that a new stock starts empty; amounts seen in a test then come
// from setClamped or from the chunk.
ResourceSlotInfo emptySlot(const game::eco::Resource& resource, float capacity, std::uint32_t flags)
{
    ResourceSlotInfo info(capacity, &resource, flags);
    info.initialMin = info.initialMax = 0.0f;
    return info;
}

// Wraps raw payload bytes in a chunk of a chosen version, without checking that the two fit. Empty
// bytes give a payload that the caller fills with the write methods.
std::shared_ptr<DataChunk> chunkOf(int version, const std::string& bytes)
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, Building::ChunkTag, version);
    chunk->getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return chunk;
}

struct BuildingSaveFixture : ::testing::Test {
    // The classes are declared before units, so they are destroyed after the world whose buildings
    // refer to them.
    KeepingClass store{"store", 2, 2};
    TestClass farm{"farm", 1, 1};
    unittest::UnitWorld units{40};
    game::GameInstance& game = units.world.game;
    TileMap& map = units.map;

    BuildingSaveFixture()
    {
        game::TypeFactory<std::string, BuildingAction>::registerType<TimerAction>("save_test_timer");
        // Two slots for the same resource that differ in their flag, so a saved amount cannot be
        // matched by resource alone.
        store.addResourceSlot(emptySlot(Resources::wood, 10.0f, ResourceSlotInfo::Input));
        store.addResourceSlot(emptySlot(Resources::wood, 10.0f, ResourceSlotInfo::Output));
        farm.addResourceSlot(emptySlot(Resources::planks, 5.0f, ResourceSlotInfo::Output));
        farm.addResourceSlot(emptySlot(Resources::stone, 5.0f, ResourceSlotInfo::Output));
        game.getTypes()->addPackage("test", game::TypesList::makeUnownedPackage("test", {&store, &farm}));
    }

    // The building at (18, 17) with every field set, a worker and a running action.
    Building* makeFull()
    {
        Building* building = store.createBuilding(&game, "store_1");
        // The third slot comes from farm's second definition, so the save must also carry a slot
        // that store itself does not define.
        building->appendResourceSlot(&game, &farm.getResourceSlots()[1]);
        // The amounts stay within the capacities of 10, 10 and 5, so clamping changes nothing, and
        // they are exact in binary, so EXPECT_EQ can compare them.
        building->getResourceSlots()[0]->getStock()->setClamped(3.5f);
        building->getResourceSlots()[1]->getStock()->setClamped(6.0f);
        building->getResourceSlots()[2]->getStock()->setClamped(1.25f);
        building->setState(Building::StateWorking);
        building->setDurability(0.5f);
        building->setClassTimer(3.0f);
        building->setName("Old Mill");
        building->setFlags(Building::FlagLocked);
        building->getProperties().set("owner", std::string("guild"));
        auto* action = new TimerAction();
        action->remaining = 7.5f;
        building->addAction(action);
        EXPECT_TRUE(map.placeBuilding(18, 17, building));
        building->setOrientation(3);
        building->addWorker(units.addUnit(3.0f, 3.0f));
        return building;
    }

    // Loads a chunk against the map's current object numbering; null when nothing was made.
    std::unique_ptr<Building> restore(DataChunk& chunk, bool* loaded = nullptr,
                                      BuildingListener* listener = nullptr)
    {
        // Objects are numbered in the order of map.getObjects(); adding or removing one between
        // save and restore could shift the numbers by which workers are found.
        TileMapDeSerializingContext context(&game, chunk.getVersion());
        for (MapObject* object : map.getObjects()) {
            context.addObject(object);
        }
        std::unique_ptr<Building> building(Building::createFromChunk(chunk, &map));
        if (building) {
            // The listener has to be attached between creation and load, or it would miss the
            // state change that load asks for.
            if (listener) {
                building->addListener(listener);
            }
            const bool ok = building->load(chunk, context);
            // Written only when a building was made, so a caller must set it beforehand and also
            // check the result for null.
            if (loaded) {
                *loaded = ok;
            }
        }
        return building;
    }
};

} // namespace

TEST_F(BuildingSaveFixture, ARestoredBuildingSavesTheSameBytes)
{
    Building* original = makeFull();
    TileMapSerializingContext context(&game, map.getObjects());
    std::unique_ptr<DataChunk> saved(original->save(context));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getTag(), 5);
    EXPECT_EQ(saved->getVersion(), 4);
    const std::string bytes = saved->getData();

    const std::string encoded = saved->encode();
    auto decoded = DataChunk::decode(encoded.data(), encoded.size());
    ASSERT_NE(decoded, nullptr);
    bool loaded = false;
    std::unique_ptr<Building> copy = restore(*decoded, &loaded);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(copy->getObjectName(), "store_1");
    EXPECT_EQ(copy->getX(), 18.0f);
    EXPECT_EQ(copy->getY(), 17.0f);
    EXPECT_EQ(copy->getOrientation(), 3);
    EXPECT_EQ(copy->getState(), Building::StateWorking);
    EXPECT_EQ(copy->getDurability(), 0.5f);
    EXPECT_EQ(copy->getName(), "Old Mill");
    EXPECT_EQ(copy->getFlags(), Building::FlagLocked);
    EXPECT_EQ(copy->getProperties().get<std::string>("owner", ""), "guild");
    EXPECT_EQ(store.loaded, 42);
    ASSERT_EQ(copy->getResourceSlots().size(), 3u);
    EXPECT_EQ(copy->getResourceSlots()[2]->getDefinition(), &farm.getResourceSlots()[1]);
    EXPECT_EQ(copy->getResourceSlots()[0]->getStock()->getAmount(), 3.5f);
    EXPECT_EQ(copy->getResourceSlots()[1]->getStock()->getAmount(), 6.0f);
    EXPECT_EQ(copy->getResourceSlots()[2]->getStock()->getAmount(), 1.25f);
    EXPECT_EQ(copy->getWorkers(), original->getWorkers());
    ASSERT_EQ(copy->getActions().size(), 1u);
    auto* action = static_cast<TimerAction*>(copy->getActions()[0]);
    EXPECT_EQ(action->remaining, 7.5f);
    EXPECT_EQ(action->starts, 1);
    EXPECT_EQ(action->getBuilding(), copy.get());

    // The copy stands where the original stood in the numbering.
    std::vector<MapObject*> objects = map.getObjects();
    // std::replace leaves the other objects at their indexes, so the worker keeps the number it
    // had in the first save; a shifted number would change the bytes.
    std::replace(objects.begin(), objects.end(), static_cast<MapObject*>(original),
                 static_cast<MapObject*>(copy.get()));
    TileMapSerializingContext again(&game, objects);
    std::unique_ptr<DataChunk> resaved(copy->save(again));
    EXPECT_EQ(resaved->getData(), bytes);
}

TEST_F(BuildingSaveFixture, AWorkerWithoutANumberIsWrittenAsNoneAndNotRestored)
{
    Building* original = makeFull();
    // Only the building is listed, so 0xFFFF is written for its worker. That number finds no
    // object on loading, although restore numbers the whole map, and the worker is dropped.
    TileMapSerializingContext context(&game, {original});
    std::unique_ptr<DataChunk> saved(original->save(context));
    const std::string bytes = saved->getData();
    const std::string marker("\x01\xFF\xFF", 3);
    EXPECT_NE(bytes.find(marker), std::string::npos) << "one worker, numbered 0xFFFF";
    std::unique_ptr<Building> copy = restore(*saved);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getWorkers().empty());
}

TEST_F(BuildingSaveFixture, AnAmountGoesToTheFirstSlotSharingAFlag)
{
    // One record for the output slot only: the input slot, listed first, stays empty.
    auto chunk = chunkOf(0, "");
    chunk->writeString("s");
    chunk->writeString("store");
    chunk->write8(std::uint8_t(2));
    chunk->write8(std::uint8_t(2));
    chunk->write16(std::uint16_t(4));
    chunk->write16(std::uint16_t(5));
    chunk->write8(std::uint8_t(7));
    chunk->write8(std::uint8_t(Building::StateConstructed));
    chunk->write32(1.0f);
    chunk->write32(0.0f);
    chunk->write8(std::uint8_t(0));
    // Three records follow, each with a resource index, 16-bit flags and an amount. An ignored
    // record must still be read in full, or the class byte at the end would be taken from the
    // wrong place.
    chunk->write8(std::uint8_t(3));
    chunk->write8(Resources::wood.getIndex());
    chunk->write16(std::uint16_t(ResourceSlotInfo::Output));
    chunk->write32(4.0f);
    // A resource no slot holds and an index that names no resource change nothing.
    chunk->write8(Resources::stone.getIndex());
    // With every flag bit set the flags would fit either slot, so only the resource keeps this
    // record out.
    chunk->write16(std::uint16_t(0xFFFF));
    chunk->write32(2.0f);
    chunk->write8(std::uint8_t(255));
    chunk->write16(std::uint16_t(0xFFFF));
    chunk->write32(2.0f);
    chunk->write8(std::uint8_t(0));
    chunk->write8(std::uint8_t(42));
    bool loaded = false;
    std::unique_ptr<Building> copy = restore(*chunk, &loaded);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(loaded) << "version 0 has no actions, name, flags or properties";
    EXPECT_EQ(copy->getResourceSlots()[0]->getStock()->getAmount(), 0.0f);
    EXPECT_EQ(copy->getResourceSlots()[1]->getStock()->getAmount(), 4.0f);
    EXPECT_EQ(copy->getX(), 4.0f);
    EXPECT_EQ(copy->getY(), 5.0f);
}

TEST_F(BuildingSaveFixture, OlderVersionsStopAtTheirLastField)
{
    Building* original = makeFull();
    TileMapSerializingContext context(&game, map.getObjects());
    std::unique_ptr<DataChunk> saved(original->save(context));
    const std::string bytes = saved->getData();
    // Version 1 ends after the class data: display name, flags and properties are not read.
    std::ostringstream properties;
    original->getProperties().write(properties);
    // After the class data come a 2-byte length, the 8 characters of the name, 4 bytes of flags
    // and the properties, so version 1 loses 14 bytes plus the properties.
    const std::size_t v1Size = bytes.size() - (2 + std::strlen("Old Mill") + 4 + properties.str().size());
    auto v1 = chunkOf(1, bytes.substr(0, v1Size));
    bool loaded = false;
    std::unique_ptr<Building> copy = restore(*v1, &loaded);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(copy->getActions().size(), 1u);
    EXPECT_EQ(copy->getName(), "");
    EXPECT_EQ(copy->getFlags(), 0);
    EXPECT_TRUE(copy->getProperties().values().empty());

    auto v3 = chunkOf(3, bytes.substr(0, bytes.size() - properties.str().size()));
    copy = restore(*v3, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(copy->getName(), "Old Mill");
    EXPECT_EQ(copy->getFlags(), Building::FlagLocked);
    EXPECT_TRUE(copy->getProperties().values().empty());
}

TEST_F(BuildingSaveFixture, ARefusedStateKeepsTheConstructorsState)
{
    Building* original = makeFull();
    TileMapSerializingContext context(&game, map.getObjects());
    std::unique_ptr<DataChunk> saved(original->save(context));
    RefuseState refuse;
    bool loaded = false;
    // The saved state is Working; load asks for it, is refused and still reports success, so a
    // veto does not count as damage.
    std::unique_ptr<Building> copy = restore(*saved, &loaded, &refuse);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(copy->getState(), Building::StateIdle);
}

TEST_F(BuildingSaveFixture, UnknownIdsMakeNothingAndOldAmbientFormsArePlaced)
{
    auto chunk = chunkOf(4, "");
    chunk->writeString("x");
    chunk->writeString("no_such_class");
    EXPECT_EQ(restore(*chunk), nullptr);

    auto* stones = new AmbientObject("stones", 1, 1);
    game.getTypes()->addPackage("ambient", game::TypesList::makePackage("ambient", {stones}));
    auto old = chunkOf(0, "");
    old->writeString("x");
    old->writeString("stones");
    old->write8(std::uint8_t(1));
    old->write8(std::uint8_t(1));
    old->write16(std::uint16_t(20));
    old->write16(std::uint16_t(21));
    // The id names an ambient object, not a building class, so createFromChunk puts it on tile
    // (20, 21) itself and returns null. Null here does not mean that nothing happened.
    EXPECT_EQ(restore(*old), nullptr);
    EXPECT_EQ(map.getTile(20, 21)->ambient, stones);
}

namespace {

// Gives the float's bytes in the machine's own order, to be pasted over a payload field; this
// works only while the chunk stores floats in that order too.
std::string bytesOf(float value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

} // namespace

// Every cut of a chunk and every damaged field is refused, never read beyond the payload.
TEST_F(BuildingSaveFixture, DamagedChunksAreRefused)
{
    Building* original = makeFull();
    original->getProperties() = glimmerix::Properties();
    TileMapSerializingContext context(&game, map.getObjects());
    std::unique_ptr<DataChunk> saved(original->save(context));
    const std::string bytes = saved->getData();
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        auto cut = chunkOf(4, bytes.substr(0, size));
        // Starts as true so that only load can turn it false. The shortest cuts make no building
        // and leave it true, hence the null check below.
        bool loaded = true;
        std::unique_ptr<Building> copy = restore(*cut, &loaded);
        EXPECT_TRUE(copy == nullptr || !loaded) << "cut at " << size;
    }

    const std::size_t header = 2 + 7 + 2 + 5; // name, class id
    // The strings take 16 bytes; two size bytes, two 16-bit coordinates and two single bytes then
    // put the durability at 24. The state is the byte before it, at 23, and the class timer
    // follows at 28.
    const std::size_t durabilityAt = header + 2 + 4 + 2;
    struct Case {
        const char* what;
        std::size_t at;
        std::string bytes;
        int version;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string nanBytes(4, '\0');
    std::memcpy(nanBytes.data(), &nan, 4);
    const float inf = std::numeric_limits<float>::infinity();
    std::string infBytes(4, '\0');
    std::memcpy(infBytes.data(), &inf, 4);
    // The last case replaces nothing, so only the version number 5 causes its refusal. 1.0e30 is
    // finite, so the timer needs an upper limit besides the NaN check.
    const Case cases[] = {
        {"NaN durability", durabilityAt, nanBytes, 4},
        {"infinite durability", durabilityAt, infBytes, 4},
        {"NaN class timer", durabilityAt + 4, nanBytes, 4},
        {"class timer beyond any game", durabilityAt + 4, bytesOf(1.0e30f), 4},
        {"state out of range", durabilityAt - 1, std::string(1, '\x09'), 4},
        {"newer version", 0, "", 5},
    };
    for (const Case& c : cases) {
        std::string damaged = bytes;
        // Each replacement is as long as what it covers, so later fields stay at their offsets.
        damaged.replace(c.at, c.bytes.size(), c.bytes);
        auto chunk = chunkOf(c.version, damaged);
        bool loaded = true;
        std::unique_ptr<Building> copy = restore(*chunk, &loaded);
        ASSERT_NE(copy, nullptr) << c.what;
        EXPECT_FALSE(loaded) << c.what;
        // The saved durability is 0.5, so 1.0 shows that a refused load left the constructor's
        // value, even when the damaged field is the timer stored behind it.
        EXPECT_EQ(copy->getDurability(), 1.0f) << c.what;
    }

    // A durability beyond its range of 0 to 1 is taken to the nearer end.
    for (const auto& [saved, kept] : {std::pair{1.5f, 1.0f}, std::pair{-0.25f, 0.0f}}) {
        std::string out = bytes;
        // Here saved is the float of the pair and hides the chunk of the same name.
        out.replace(durabilityAt, 4, bytesOf(saved));
        auto chunk = chunkOf(4, out);
        bool loaded = false;
        std::unique_ptr<Building> copy = restore(*chunk, &loaded);
        EXPECT_TRUE(loaded) << saved;
        EXPECT_EQ(copy->getDurability(), kept) << saved;
    }

    // An action no creator knows: the slots and workers read before it stay, no action is added.
    const std::string name("save_test_timer");
    std::string unknown = bytes;
    // Both names have 15 characters, so the stored length still fits and only the search for a
    // creator fails.
    unknown.replace(unknown.find(name), name.size(), "save_test_timeX");
    auto chunk = chunkOf(4, unknown);
    bool loaded = true;
    std::unique_ptr<Building> copy = restore(*chunk, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(copy->getActions().empty());
    EXPECT_EQ(copy->getResourceSlots()[1]->getStock()->getAmount(), 6.0f);
    EXPECT_EQ(copy->getWorkers().size(), 1u);
    // Load stops at the action, so the display name stored after it is not reached.
    EXPECT_EQ(copy->getName(), "");
}
