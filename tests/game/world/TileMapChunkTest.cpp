/*
 * Builds small maps, saves them as chunk trees, loads them back and checks what survives, with
 * current and older layouts and with damaged bytes. The chunks come either from saveTileMap on the
 * map of makeTown or by hand from groundChunk and buildingList, which must write their fields in
 * the order the loader reads them. load hands a chunk tree straight to the loader, while reload
 * first passes it through its encoded bytes. The fixture registers its classes with the game
 * before a test runs, because chunk entries name them by id. Where a test checks the damaged flag,
 * it presets the opposite value, so the loader has to write it.
 */
#include "UnitFixtures.h"
#include "WorldFixtures.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/AmbientObject.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace worldtest;
using game::DataChunk;
using game::eco::Resources;

namespace {

// A map effect: writes no chunk.
class Unsaved : public MapObject {
public:
    Unsaved() : MapObject("unsaved") {}
    int getUpdateCategory() override { return 0; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    // A null chunk means the object gets no child in the saved map and must not use up a number
    // either, or references to objects behind it would shift by one.
    DataChunk* save(TileMapSerializingContext&) override { return nullptr; }
    bool load(DataChunk&, TileMapDeSerializingContext&) override { return true; }
};

// A class whose construction sites and remains are buildings of two other classes.
class ListClass : public TestClass {
public:
    ListClass(const std::string& id, int width, int height, TestClass* site, TestClass* ruin)
        : TestClass(id, width, height), site(site), ruin(ruin)
    {
    }
    // Records the name it was asked for and hands out a building of the site class, so a test can
    // recognise a construction site by its building class alone.
    Building* createConstructionSite2(game::GameInstance* game, const std::string& name) override
    {
        siteNames.push_back(name);
        return site->createBuilding(game, "");
    }
    // Works like createConstructionSite2, but keeps the cause and returns a building of the ruin
    // class.
    Building* createRemains(Building* building, TileMap* map, const std::string& cause) override
    {
        remainsCauses.push_back(cause);
        return ruin->createBuilding(map->getGame(), "");
    }
    TestClass* site;
    TestClass* ruin;
    std::vector<std::string> siteNames;
    std::vector<std::string> remainsCauses;
};

struct RecordingPlaceable : Placeable {
    RecordingPlaceable() : Placeable("chunk_marker") {}
    bool canPlaceAt(TileMap*, int, int) const override { return true; }
    bool place(TileMap*, int x, int y) const override
    {
        placed.emplace_back(x, y);
        return true;
    }
    // Mutable because place is const in the interface and still has to record its calls.
    mutable std::vector<std::pair<int, int>> placed;
};

// Sets both ends of the initial range to zero, so a new building starts with empty stock and an
// amount found after loading must have come from the chunk.
ResourceSlotInfo emptySlot(const game::eco::Resource& resource, float capacity, std::uint32_t flags)
{
    ResourceSlotInfo info(capacity, &resource, flags);
    info.initialMin = info.initialMax = 0.0f;
    return info;
}

// Appends the bytes as they are. The length is passed explicitly, so zero bytes inside the string
// are written too, which the street tables and cut payloads depend on.
void appendRaw(DataChunk& chunk, const std::string& bytes)
{
    chunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The constructor takes kind, flags, tag and version. Tag 2 is what saveTileMap writes; the tests
// also load maps with tag 100, while tag 3 is refused.
std::shared_ptr<DataChunk> mapChunk(std::uint16_t tag = 2)
{
    return std::make_shared<DataChunk>(DataChunk::KindContainer, 1, tag, 0);
}

// A ground chunk of a w x h map with every vertex of the ground key at height 0.
std::shared_ptr<DataChunk> groundChunk(int version, int width, int height, char groundKey,
                                       const std::string& streets)
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 1, 1, version);
    chunk->write32(width);
    chunk->write32(height);
    // Vertices are the corners of the tiles, so there is one more per row and per column than
    // there are tiles: a 3 x 2 map has 4 * 3 = 12. Each takes three bytes in the order ground key,
    // level, height.
    for (int i = 0; i < (width + 1) * (height + 1); ++i) {
        chunk->write8(groundKey);
        chunk->write8(std::uint8_t(0));
        chunk->write8(std::uint8_t(0));
    }
    // In version 1 this is one key byte per tile, row by row; in version 0 it is one bit per tile,
    // packed into 32-bit words. The caller must supply the form that fits the version.
    appendRaw(*chunk, streets);
    return chunk;
}

// 40 * 40 = 1600 tiles, each with a zero byte that stands for no street.
std::shared_ptr<DataChunk> grassGround40()
{
    return groundChunk(1, 40, 40, 'g', std::string(1600, '\0'));
}

// The defaults describe an intact, unlocked first-level building without a name, so a test sets
// just the fields it is about. A field the chosen list version lacks is not written at all.
struct ListEntry {
    int x = 0;
    int y = 0;
    std::string id;
    std::uint16_t flags = 0;
    std::uint8_t condition = 100;
    std::string name;
    std::uint8_t level = 1;
    std::uint8_t locked = 0;
    std::array<std::uint16_t, 4> values{9, 9, 9, 9};
    std::vector<std::pair<std::string, std::int16_t>> resources;
};

// Writes the list in the layout of the given version. Later versions insert their fields before
// the resource count and leave that count last, so a reader that takes one field too many or too
// few misreads the rest of the entry and all entries behind it.
std::shared_ptr<DataChunk> buildingList(const std::vector<ListEntry>& entries, int version = 3)
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, 102, version);
    chunk->write32(static_cast<std::uint32_t>(entries.size()));
    for (const ListEntry& e : entries) {
        chunk->write16(e.x);
        chunk->write16(e.y);
        chunk->writeString(e.id);
        chunk->write16(e.flags);
        chunk->write8(e.condition);
        // The steps are cumulative: version 1 adds name and level, version 2 the locked byte and
        // version 3 the four values.
        if (version >= 1) {
            chunk->writeString(e.name);
            chunk->write8(e.level);
        }
        if (version >= 2) {
            chunk->write8(e.locked);
        }
        if (version >= 3) {
            for (std::uint16_t v : e.values) {
                chunk->write16(v);
            }
        }
        // The count is a signed byte, so an entry can carry at most 127 resources.
        chunk->write8(static_cast<std::int8_t>(e.resources.size()));
        for (const auto& [id, amount] : e.resources) {
            chunk->writeString(id);
            chunk->write16(amount);
        }
    }
    return chunk;
}

// Members are destroyed in reverse order, so the game, declared last, goes before the classes
// whose addresses its type package holds. Keep the classes above it, and keep ownedFlowers above
// flowers, which is initialised from it.
struct TileMapChunkFixture : ::testing::Test {
    TestClass ruin{"chunk_ruin", 2, 2};
    TestClass site{"chunk_site", 2, 2};
    ListClass house{"chunk_house", 2, 2, &site, &ruin};
    TestClass house2{"chunk_house_2", 2, 2};
    TestClass farm{"chunk_farm", 1, 1};
    unittest::TestJob* job = new unittest::TestJob();
    RecordingPlaceable marker;
    std::unique_ptr<AmbientObject> ownedFlowers =
        AmbientObjectBuilder().start("chunk_flowers", 2, 3).setFrame("flowers").finish();
    AmbientObject* flowers = ownedFlowers.get();
    gametest::TestGameInstance game;

    TileMapChunkFixture()
    {
        house.setDecayRate(0.01f);
        // Three wood slots differ only in their role, so a test can see which role the loader
        // picks for wood. The stone slot holds just 4, which lets an amount of 9 show the
        // clamping.
        house.addResourceSlot(emptySlot(Resources::wood, 10.0f, ResourceSlotInfo::Input));
        house.addResourceSlot(emptySlot(Resources::wood, 10.0f, ResourceSlotInfo::Output));
        house.addResourceSlot(emptySlot(Resources::wood, 10.0f, ResourceSlotInfo::Harvest));
        house.addResourceSlot(emptySlot(Resources::stone, 4.0f, ResourceSlotInfo::Input));
        // Makes house2 the second level of the house: a list entry for chunk_house with level 2
        // becomes a house2.
        house.getMemberClasses().push_back(&house2);
        farm.addResourceSlot(emptySlot(Resources::planks, 5.0f, ResourceSlotInfo::Output));
        farm.addJob(job);
        game.getTypes()->addPackage(
            "chunk_test", game::TypesList::makeUnownedPackage(
                              "chunk_test", {&ruin, &site, &house, &house2, &farm, &marker, flowers}));
    }

    // A level grass map of the game.
    std::unique_ptr<TileMap> makeMap(int width, int height)
    {
        auto map = std::make_unique<TileMap>(width, height, game.getMutex());
        map->resetGroundArea(width, height);
        map->setGame(&game);
        return map;
    }

    // Encodes and decodes the chunk, then loads it.
    std::unique_ptr<TileMap> reload(DataChunk& chunk, bool* damaged = nullptr)
    {
        const std::string bytes = chunk.encode();
        auto decoded = DataChunk::decode(bytes.data(), bytes.size());
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a map. The null check below covers the failed decode.
        EXPECT_TRUE(decoded);
        return decoded ? TileMap::loadTileMap(&game, *decoded, damaged) : nullptr;
    }

    std::unique_ptr<TileMap> load(DataChunk& chunk, bool* damaged = nullptr)
    {
        return TileMap::loadTileMap(&game, chunk, damaged);
    }

    // A 40 x 40 map with a street, an ambient object, two buildings and three units that refer
    // to them; the first unit stands before the buildings in the object list, and an effect that
    // is not saved stands between them.
    std::unique_ptr<TileMap> makeTown()
    {
        auto map = makeMap(40, 40);
        // 2.3 is chosen because it is no multiple of a quarter: it is saved as 9 quarters and
        // comes back as 2.25.
        map->getVertex(20, 20)->height = 2.3f;
        map->getVertex(21, 20)->level = 3;
        map->buildStreet({{15.0f, 19.0f}, {16.0f, 19.0f}, {17.0f, 19.0f}}, StreetType::getBuiltIn('s'));
        map->getTile(12, 25)->ambient = flowers;
        auto* early = new Unit();
        early->setPosition(14.5f, 18.0f);
        map->addObject(early);
        // Stands second in the object list, so a loader that numbered it would send every
        // reference to an object behind it to the wrong one.
        map->addObject(new Unsaved());
        Building* home = house.createBuilding(&game, "home_1");
        EXPECT_TRUE(map->placeBuilding(15, 20, home));
        home->getResourceSlots()[1]->getStock()->setClamped(4.0f);
        Building* work = farm.createBuilding(&game, "farm_1");
        EXPECT_TRUE(map->placeBuilding(18, 18, work));
        // Set only after the home is placed, while the unit itself was added first. Its saved
        // chunk therefore refers to a building whose chunk comes later, and the loader cannot
        // resolve the home while it reads the unit.
        early->setHome(home);
        for (int i = 0; i < 2; ++i) {
            auto* unit = new Unit();
            unit->setPosition(16.0f + i, 17.0f);
            map->addObject(unit);
            unit->setHome(home);
            unit->setJob(job, work);
        }
        return map;
    }
};

} // namespace

TEST_F(TileMapChunkFixture, ASavedMapReadsBackAndSavesTheSameBytes)
{
    auto map = makeTown();
    auto saved = map->saveTileMap();
    ASSERT_EQ(saved->getTag(), 2);
    ASSERT_EQ(saved->getChildren().size(), 3u);
    // The map holds six objects: a unit, the effect, two buildings and two more units. Five of
    // them write a chunk.
    EXPECT_EQ(saved->getChildren()[2]->getChildren().size(), 5u) << "the effect has no child";

    bool damaged = true;
    auto loaded = reload(*saved, &damaged);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(loaded->getGame(), &game);
    EXPECT_EQ(loaded->getWidth(), 40);
    EXPECT_FLOAT_EQ(loaded->getVertex(20, 20)->height, 2.25f);
    EXPECT_EQ(loaded->getVertex(21, 20)->level, 3);
    EXPECT_EQ(loaded->getTile(16, 19)->street, StreetType::getBuiltIn('s'));
    EXPECT_NE(loaded->getTile(16, 19)->streetConnections, 0) << "connections are computed";
    EXPECT_EQ(loaded->getStreetTiles().size(), 3u);
    EXPECT_EQ(loaded->getTile(12, 25)->ambient, flowers);
    ASSERT_EQ(loaded->getBuildings().size(), 2u);
    ASSERT_EQ(loaded->getUnits().size(), 3u);
    Building* home = loaded->getBuildings()[0];
    // The house is placed at (15, 20) and is 2 x 2, so (16, 21) is its far corner. The check shows
    // that the whole footprint was claimed again and not just the origin tile.
    EXPECT_EQ(loaded->getTile(16, 21)->building, home);
    EXPECT_FLOAT_EQ(home->getResourceSlots()[1]->getStock()->getAmount(), 4.0f);
    // The first unit names a building of a later child; the units behind the effect keep their
    // numbers because numbers count saved objects only.
    for (Unit* unit : loaded->getUnits()) {
        EXPECT_EQ(unit->getHome(), home);
    }
    EXPECT_EQ(loaded->getUnits()[1]->getWorkplace(), loaded->getBuildings()[1]);
    EXPECT_EQ(loaded->getUnits()[1]->getJob(), job);

    // Rounding happens once only: 2.3 became 2.25 in the first save, and 2.25 is exactly 9
    // quarters again, so a second save has to give identical bytes.
    EXPECT_EQ(loaded->saveTileMap()->encode(), saved->encode());
    // A chunk read before reads again from its start (a save game loaded twice).
    load(*saved);
    auto again = load(*saved);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getObjects().size(), 5u);
}

TEST_F(TileMapChunkFixture, TheGroundChunkHoldsVerticesThenStreetsInQuarterHeights)
{
    auto map = makeMap(3, 2);
    map->getVertex(0, 0)->height = 2.3f;
    map->getVertex(1, 0)->height = 0.1f;
    map->getVertex(2, 0)->height = 100.0f;
    map->getVertex(3, 2)->level = 0x1FF;
    auto saved = map->saveTileMap();
    DataChunk& ground = *saved->getChildren()[0];
    EXPECT_EQ(ground.getFlags(), 1);
    EXPECT_EQ(ground.getVersion(), 1);
    const std::string payload = ground.getData();
    // 8 bytes of width and height, 12 vertices of 3 bytes and 6 street bytes make 50.
    ASSERT_EQ(payload.size(), 8u + 12 * 3 + 6);
    EXPECT_EQ(payload[8], 'g');
    EXPECT_EQ(payload[10], 9) << "2.3 is stored as 9 quarters";
    // Vertex n starts at 8 + 3 * n and its height is the third byte, so vertex 1 has its height at
    // 13 and vertex 2 at 16. 0.1 is 0.4 quarters and rounds down, while 100 would be 400 quarters
    // and stops at 255.
    EXPECT_EQ(payload[11 + 2], 0) << "0.1 rounds to 0";
    EXPECT_EQ(static_cast<unsigned char>(payload[14 + 2]), 255) << "heights beyond the byte are clamped";
    EXPECT_EQ(static_cast<unsigned char>(payload[8 + 11 * 3 + 1]), 0xFF) << "the low 8 bits of the level";
}

TEST_F(TileMapChunkFixture, UnknownGroundKeysBecomeGrassAndUnknownStreetKeysNoStreet)
{
    auto chunk = mapChunk();
    // The length 6 is needed because the literal contains zero bytes, at which the string would
    // otherwise end after two characters. The key z names no street type here, so only tile (0, 0)
    // gets a street.
    chunk->addChild(groundChunk(1, 3, 2, 'Q', std::string("sz\0\0\0\0", 6)));
    auto map = load(*chunk);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getVertex(3, 2)->ground, GroundType::getBuiltIn('g'));
    EXPECT_EQ(map->getTile(0, 0)->street, StreetType::getBuiltIn('s'));
    EXPECT_EQ(map->getTile(1, 0)->street, nullptr);
    EXPECT_EQ(map->getStreetTiles().size(), 1u);
}

TEST_F(TileMapChunkFixture, VersionZeroGroundKeepsStreetsAsBitsOfTheFirstStreetType)
{
    // 5 x 7 = 35 tiles: two words; tiles 0, 6 and 34 carry streets.
    std::string words(8, '\0');
    // Tile n is bit n % 32 of word n / 32, lowest byte first, and n = x + 5 * y. 0x41 sets bits 0
    // and 6, which are the tiles (0, 0) and (1, 1). Byte 4 opens the second word, where 0x04 sets
    // bit 2: 32 + 2 = 34 is tile (4, 6).
    words[0] = 0x41;
    words[4] = 0x04;
    auto chunk = mapChunk(100);
    chunk->addChild(groundChunk(0, 5, 7, 'g', words));
    auto map = load(*chunk);
    ASSERT_TRUE(map);
    const StreetType* first = StreetType::getAll().front();
    EXPECT_EQ(map->getTile(0, 0)->street, first);
    EXPECT_EQ(map->getTile(1, 1)->street, first);
    EXPECT_EQ(map->getTile(4, 6)->street, first);
    EXPECT_EQ(map->getStreetTiles().size(), 3u);

    auto shortWords = mapChunk();
    shortWords->addChild(groundChunk(0, 5, 7, 'g', words.substr(0, 4)));
    EXPECT_FALSE(load(*shortWords)) << "one word is too few for 35 tiles";
}

TEST_F(TileMapChunkFixture, MapsWithoutAUsableGroundAreRefused)
{
    auto wrongTag = mapChunk(3);
    wrongTag->addChild(groundChunk(1, 3, 2, 'g', std::string(6, '\0')));
    auto zero = mapChunk();
    zero->addChild(groundChunk(1, 0, 2, 'g', ""));
    auto huge = mapChunk();
    auto hugeGround = std::make_shared<DataChunk>(DataChunk::KindData, 1, 1, 1);
    // Only the two sizes are written. Together they ask for 2^40 tiles, more than a 32-bit count
    // can hold, and the map must be refused.
    hugeGround->write32(1 << 20);
    hugeGround->write32(1 << 20);
    huge->addChild(hugeGround);
    auto twice = mapChunk();
    twice->addChild(groundChunk(1, 3, 2, 'g', std::string(6, '\0')));
    twice->addChild(groundChunk(1, 3, 2, 'g', std::string(6, '\0')));
    auto onlyNewer = mapChunk();
    // Version 2 is unknown to the loader, so the map counts as having no ground, although the
    // payload has the layout of version 1.
    onlyNewer->addChild(groundChunk(2, 3, 2, 'g', std::string(6, '\0')));
    const std::vector<std::pair<const char*, std::shared_ptr<DataChunk>>> cases = {
        {"wrong container tag", wrongTag},
        {"no ground", mapChunk()},
        {"zero width", zero},
        {"beyond the size limit", huge},
        {"a second ground", twice},
        {"only an unknown ground version", onlyNewer}};
    for (const auto& [what, chunk] : cases) {
        bool damaged = false;
        EXPECT_FALSE(load(*chunk, &damaged)) << what;
        EXPECT_TRUE(damaged) << what;
    }
}

TEST_F(TileMapChunkFixture, AmbientEntriesAreKeptInsideThePlayAreaAndOldOnesNameTheFarCorner)
{
    auto chunk = mapChunk();
    chunk->addChild(grassGround40());
    auto current = std::make_shared<DataChunk>(DataChunk::KindData, 1, 14, 1);
    current->write32(3u);
    for (const auto& [x, y, id] : std::vector<std::tuple<int, int, std::string>>{
             {20, 21, "chunk_flowers"}, {1, 1, "chunk_flowers"}, {22, 22, "no_such_ambient"}}) {
        current->write16(x);
        current->write16(y);
        current->writeString(id);
    }
    auto old = std::make_shared<DataChunk>(DataChunk::KindData, 1, 14, 0);
    old->write32(1u);
    // Version 0 stores the last tile and not the first. For the 2 x 3 flowers, (21, 24) gives the
    // origin (21 - 2 + 1, 24 - 3 + 1) = (20, 22).
    old->write16(21);
    old->write16(24);
    old->writeString("chunk_flowers");
    chunk->addChild(current);
    chunk->addChild(old);
    bool damaged = true;
    auto map = load(*chunk, &damaged);
    ASSERT_TRUE(map);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(map->getTile(20, 21)->ambient, flowers);
    EXPECT_EQ(map->getTile(1, 1)->ambient, nullptr) << "outside the play area";
    EXPECT_EQ(map->getTile(22, 22)->ambient, nullptr);
    EXPECT_EQ(map->getTile(20, 22)->ambient, flowers) << "the far corner (21, 24) of a 2 x 3 object";
}

TEST_F(TileMapChunkFixture, BuildingListEntriesMakeTheirBuildings)
{
    auto chunk = mapChunk(100);
    chunk->addChild(grassGround40());
    ListEntry plain;
    plain.x = 10;
    plain.y = 20;
    plain.id = "chunk_house";
    plain.condition = 40;
    plain.name = "Old Farm";
    plain.locked = 1;
    plain.values = {1, 9, 9, 9};
    // Covers the cases a resource can meet: wood fits a slot, stone exceeds its slot's 4, one id
    // is unknown and planks exist but have no slot in the house.
    plain.resources = {{"wood", 7}, {"stone", 9}, {"no_such_resource", 3}, {"planks", 2}};
    ListEntry upgraded = plain;
    upgraded.x = 14;
    upgraded.level = 2;
    upgraded.name.clear();
    upgraded.locked = 0;
    upgraded.values = {5, 5, 5, 5};
    upgraded.resources.clear();
    // Above the range of 0 to 100. The loader has to leave the building intact and must not set a
    // durability of 2.0.
    upgraded.condition = 200;
    // The chain ends at level 2, since the house has a single member class. Level 3 therefore
    // yields no building, which the count of four below relies on.
    ListEntry beyondChain = upgraded;
    beyondChain.x = 24;
    beyondChain.level = 3;
    ListEntry construction = upgraded;
    construction.x = 17;
    construction.level = 1;
    // Flag value 1 asks for a construction site and value 2, set on the next entry, for remains.
    // Both go through the hooks of ListClass.
    construction.flags = 1;
    ListEntry remains = construction;
    remains.x = 20;
    remains.flags = 2;
    ListEntry placeable;
    placeable.x = 22;
    placeable.y = 23;
    placeable.id = "chunk_marker";
    ListEntry blocked = upgraded;
    // Covers x 11 to 12 and so overlaps the first house, which covers 10 to 11. The order matters:
    // the first house must already stand when this entry is read. With these zero values a placed
    // building would get an entry in the game's building values.
    blocked.x = 11;
    blocked.level = 1;
    blocked.values = {0, 0, 0, 0};
    chunk->addChild(buildingList({plain, upgraded, beyondChain, construction, remains, placeable, blocked}));

    bool damaged = true;
    auto map = load(*chunk, &damaged);
    ASSERT_TRUE(map);
    EXPECT_FALSE(damaged);
    const auto& buildings = map->getBuildings();
    // Seven entries leave four buildings: the level 3 entry has no class, the placeable is not a
    // building and the last entry is blocked. None of this counts as damage.
    ASSERT_EQ(buildings.size(), 4u);
    Building* farmhouse = buildings[0];
    EXPECT_EQ(farmhouse->getBuildingClass(), &house);
    EXPECT_EQ(farmhouse->getName(), "Old Farm");
    EXPECT_EQ(farmhouse->getFlags() & Building::FlagLocked, Building::FlagLocked);
    EXPECT_FLOAT_EQ(farmhouse->getDurability(), 0.4f);
    // Wood goes to the harvest slot, stone to its input slot (clamped), planks have no slot.
    const auto& slots = farmhouse->getResourceSlots();
    EXPECT_FLOAT_EQ(slots[0]->getStock()->getAmount(), 0.0f);
    EXPECT_FLOAT_EQ(slots[1]->getStock()->getAmount(), 0.0f);
    EXPECT_FLOAT_EQ(slots[2]->getStock()->getAmount(), 7.0f);
    EXPECT_FLOAT_EQ(slots[3]->getStock()->getAmount(), 4.0f);
    // The values {1, 9, 9, 9} leave an entry, while the {5, 5, 5, 5} of the three other placed
    // buildings do not, as the size check at the end confirms.
    ASSERT_EQ(game.getBuildingValues().count(farmhouse), 1u);
    EXPECT_EQ(game.getBuildingValues()[farmhouse], (std::array<std::uint32_t, 4>{1, 9, 9, 9}));

    EXPECT_EQ(buildings[1]->getBuildingClass(), &house2) << "level 2 is the first member class";
    EXPECT_FLOAT_EQ(buildings[1]->getDurability(), 1.0f) << "a condition above 100 keeps it intact";
    EXPECT_EQ(buildings[2]->getBuildingClass(), &site);
    // The hook gets chunk_house although the entry's own name was cleared.
    EXPECT_EQ(house.siteNames, std::vector<std::string>{"chunk_house"});
    EXPECT_EQ(buildings[3]->getBuildingClass(), &ruin);
    EXPECT_EQ(house.remainsCauses, std::vector<std::string>{"other"});
    EXPECT_EQ(marker.placed, (std::vector<std::pair<int, int>>{{22, 23}}));
    EXPECT_EQ(game.getBuildingValues().size(), 1u) << "the unplaced building left no entry";
    // The entries are keyed by building pointers, and the game outlives this map, so no key may
    // stay behind once its building is deleted.
    game.getBuildingValues().clear();
}

TEST_F(TileMapChunkFixture, OlderBuildingListsStopAtTheirLastField)
{
    ListEntry entry;
    entry.x = 15;
    entry.y = 20;
    entry.id = "chunk_house";
    entry.name = "Kept";
    entry.level = 2;
    entry.locked = 1;
    entry.values = {0, 0, 0, 0};
    entry.resources = {{"stone", 3}};
    // The same entry is written in every layout. The expected class, name, lock and values change
    // at the version that first carries the field: below version 1 there is no level, so the entry
    // stays a plain house.
    for (int version = 0; version <= 3; ++version) {
        auto chunk = mapChunk(100);
        chunk->addChild(grassGround40());
        chunk->addChild(buildingList({entry}, version));
        bool damaged = true;
        auto map = load(*chunk, &damaged);
        ASSERT_TRUE(map);
        EXPECT_FALSE(damaged) << version;
        ASSERT_EQ(map->getBuildings().size(), 1u) << version;
        Building* building = map->getBuildings()[0];
        EXPECT_EQ(building->getBuildingClass(), version >= 1 ? &house2 : &house) << version;
        EXPECT_EQ(building->getName(), version >= 1 ? "Kept" : "") << version;
        EXPECT_EQ(building->getFlags() & Building::FlagLocked, version >= 2 ? Building::FlagLocked : 0);
        EXPECT_EQ(game.getBuildingValues().count(building), version >= 3 ? 1u : 0u) << version;
        // The map of this round is deleted before the next one is loaded, and a new building may
        // get the address of an old one. A leftover entry would then be counted for it.
        game.getBuildingValues().clear();
    }
}

TEST_F(TileMapChunkFixture, ASavedBuildingThatCannotBePlacedAgainIsLeftOut)
{
    auto map = makeTown();
    auto saved = map->saveTileMap();
    // A connected street under the house's footprint blocks it.
    std::string payload = saved->getChildren()[0]->getData();
    // The street bytes begin behind the 8 size bytes and the 41 * 41 vertices of 3 bytes, at 5051.
    // Tile (15, 21) is 15 + 21 * 40 = 855 further on, at 5906. It and its neighbour (16, 21) form
    // the lower row of the house's footprint.
    payload[8 + 41 * 41 * 3 + 15 + 21 * 40] = 's';
    payload[8 + 41 * 41 * 3 + 16 + 21 * 40] = 's';
    auto blocked = std::make_shared<DataChunk>(DataChunk::KindData, 1, 1, 1);
    appendRaw(*blocked, payload);
    auto chunk = mapChunk();
    chunk->addChild(blocked);
    chunk->addChild(saved->getChildren()[1]);
    chunk->addChild(saved->getChildren()[2]);
    bool damaged = false;
    auto loaded = reload(*chunk, &damaged);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(damaged);
    ASSERT_EQ(loaded->getBuildings().size(), 1u);
    EXPECT_EQ(loaded->getBuildings()[0]->getBuildingClass(), &farm);
    for (Unit* unit : loaded->getUnits()) {
        EXPECT_EQ(unit->getHome(), nullptr) << "no unit keeps the dropped home";
    }
}

TEST_F(TileMapChunkFixture, DamagedObjectChunksLeaveTheirObjectOut)
{
    auto map = makeTown();
    auto saved = map->saveTileMap();
    const auto& children = saved->getChildren()[2]->getChildren();
    // Every object's chunk cut at a few lengths: that object is left out, the others stay.
    for (std::size_t victim = 0; victim < children.size(); ++victim) {
        const std::string original = children[victim]->getData();
        // The cuts take nothing, a few bytes, half and all but the last byte. The last one shows
        // that even a single missing byte is noticed.
        for (std::size_t cut : {std::size_t(0), std::size_t(3), original.size() / 2, original.size() - 1}) {
            auto objects = std::make_shared<DataChunk>(DataChunk::KindContainer, 0, 4, 0);
            for (std::size_t i = 0; i < children.size(); ++i) {
                auto copy = std::make_shared<DataChunk>(DataChunk::KindData, 0, children[i]->getTag(),
                                                        children[i]->getVersion());
                const std::string bytes = children[i]->getData();
                appendRaw(*copy, i == victim ? bytes.substr(0, cut) : bytes);
                objects->addChild(copy);
            }
            auto chunk = mapChunk();
            chunk->addChild(saved->getChildren()[0]);
            chunk->addChild(objects);
            bool damaged = false;
            auto loaded = reload(*chunk, &damaged);
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(damaged) << victim << " cut at " << cut;
            EXPECT_EQ(loaded->getObjects().size(), children.size() - 1) << victim << " cut at " << cut;
            // The house comes before the farm in the list, so if the first building is not a
            // house, the house was the victim. Every remaining unit must then have lost its home
            // and otherwise still have it.
            const bool homeLost =
                loaded->getBuildings().empty() || loaded->getBuildings()[0]->getBuildingClass() != &house;
            for (Unit* unit : loaded->getUnits()) {
                EXPECT_EQ(unit->getHome(), homeLost ? nullptr : loaded->getBuildings()[0])
                    << victim << " cut at " << cut;
            }
        }
    }
}

TEST_F(TileMapChunkFixture, TruncatedAndMutatedMapsNeverCrashOrHang)
{
    auto map = makeTown();
    auto saved = map->saveTileMap();
    const std::string bytes = saved->encode();
    // A cut may or may not still decode. There is nothing to compare here; the loads only have to
    // return.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        if (auto decoded = DataChunk::decode(bytes.data(), cut)) {
            TileMap::loadTileMap(&game, *decoded);
        }
    }
    // The plain payloads of every chunk, with bytes changed and object chunks cut short.
    std::uint32_t seed = 12345;
    // A linear congruential generator whose unsigned arithmetic wraps at 2^32. The fixed seed
    // gives the same damaged bytes on every run, so a failure can be repeated.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    auto mutate = [&](const DataChunk& source) {
        // Tag and version are kept, so the damaged bytes still reach the reader they were written
        // for.
        auto copy = std::make_shared<DataChunk>(DataChunk::KindData, 0, source.getTag(), source.getVersion());
        std::string payload = source.getData();
        for (int flips = 0; flips < 3 && !payload.empty(); ++flips) {
            next();
            // The position comes from the bits above the lowest 8 and the new value from the top
            // 8. The loop stops for an empty payload, which would otherwise mean a division by
            // zero.
            payload[(seed >> 8) % payload.size()] = static_cast<char>(seed >> 24);
        }
        // True when bits 2 and 3 are both zero, which holds for a quarter of all values. The + 1
        // below allows the full length as a result and keeps the divisor above zero for an empty
        // payload.
        if ((next() & 12) == 0) {
            payload.resize((seed >> 16) % (payload.size() + 1));
        }
        appendRaw(*copy, payload);
        return copy;
    };
    for (int round = 0; round < 200; ++round) {
        auto chunk = mapChunk();
        for (const auto& child : saved->getChildren()) {
            if (child->getKind() == DataChunk::KindData) {
                // Even rounds keep the map's own data chunks whole, so the load gets as far as the
                // damaged objects. Odd rounds damage the data chunks as well.
                chunk->addChild(round % 2 ? mutate(*child) : child);
                continue;
            }
            auto objects = std::make_shared<DataChunk>(DataChunk::KindContainer, 0, 4, 0);
            for (const auto& object : child->getChildren()) {
                objects->addChild(mutate(*object));
            }
            chunk->addChild(objects);
        }
        if (auto loaded = TileMap::loadTileMap(&game, *chunk)) {
            // Damage may drop objects but must not create any beyond the five that were saved.
            EXPECT_LE(loaded->getObjects().size(), 5u);
            for (Building* building : loaded->getBuildings()) {
                EXPECT_TRUE(std::isfinite(building->getDurability()));
            }
        }
    }
}
